#pragma once

#include "core/exchange/ExchangeFileWriter.h"
#include "db/MemTable.h"
#include "distribution/DistributionDocument.h"
#include "distribution/DistributionSources.h"
#include "distribution/orders/OrderTables.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>


// The register opens only once the own regional department is set (cxObl);
// otherwise "В налаштуванні не задано код ГУОРУ !" is shown.
bool OrdersRegisterReady();

// The logic of the orders register TfrmR_Order ("Розпорядження на здійснення
// видатків"): the lines of one order of Order.dbf in its buffer dxMemR_OR,
// new orders, the source account and its recipients, marks, deletion, the
// order file and the territory. The window writes its
// header fields into the setters and runs the commands; everything here
// works without a screen.
//
// The remembered date is the one last put into the date field by opening
// the register or choosing a number: leaving the date field with another
// date writes it onto the order's lines.
//
// For the line form (TfrmOrder) it answers DistributionDocument: number(),
// date(), account() and budget() of the header, fundText() the fund code of
// the source account, and saveRow(), which stores the buffer's
// current row as a new line.
class OrderRegister : public DistributionDocument {
public:
    // Over the sources the window hands in (connections and copies) and the
    // territory of the settings (NameTer).
    OrderRegister(const DistributionSources& sources, const QString& savedTerritory);
    const DistributionSources& sources() const override { return m_sources; }

    // The lines of the loaded order: the window's grid shows them, the line
    // form appends to them and the order file reads them.
    MemTable dxMemR_OR;

    // ---- The header ------------------------------------------------------------
    QString account() const override { return m_account; }  // cxAccount, as typed
    void setAccount(const QString& text) { m_account = text; }
    QString territory() const { return m_territory; }  // cxTer
    void setTerritory(const QString& text) { m_territory = text; }
    QString budget() const override { return m_budget; }  // cxBudget
    QDate date() const override { return m_date; }        // cxDagl
    void setDate(const QDate& date) { m_date = date; }
    QDate rememberedDate() const { return m_rememberedDate; }
    QString numberText() const { return m_numberText; }  // cxNrgl, as typed
    void setNumberText(const QString& text) { m_numberText = text; }
    // The number of the number field (OrderTables::OrderNumberOf); 0 when it
    // holds no order number.
    int number() const override;
    QString fundText() const override;
    // The account, territory and date fields can be changed only after New.
    bool headerEditable() const { return m_headerEditable; }
    // The number list of the number field: one entry per number and date.
    const QList<OrderTables::NumberDate>& numbers() const { return m_numbers; }
    // Lines cannot be added while the chosen budget's network code does not
    // fit the column KOKPOR of the lines: the reason, or nothing.
    const std::optional<QString>& linesRefused() const { return m_linesRefused; }

    // ---- Opening and closing -------------------------------------------------
    // The number list, the number and date of the physically last line, and
    // the source accounts of orders.
    void open();
    // The copies the register loaded and the buffer emptied.
    void close();

    // ---- Commands --------------------------------------------------------------
    // "Завантажити" (F9): the order of the number field into the buffer and
    // its first line into the header. False when there is no number, or it
    // is no order number, or the load failed (each shown).
    bool load();
    // "Новий": the header opened for a new order of today with the largest
    // stored number plus one; the buffer emptied, nothing written.
    void startNew(const QDate& today);
    // An entry of the number list chosen: its date into the date field and
    // remembered.
    void numberChosen(int index);
    // The date field left: a date other than the remembered one goes onto
    // the stored lines of the order (and of the buffer). A failure, or a
    // number field that holds no number, is shown and the remembered date
    // comes back.
    void dateLeft();
    // The account field's value changed: the account looked up among the
    // source accounts (a missing one reported), the recipient accounts and
    // the departmental codes loaded.
    void accountChanged();
    // The territory field left: what it holds is the territory that New and
    // Load offer from now on; the window writes it to the settings (NameTer).
    void territoryLeft();

    // Marks of the buffer (Kvkd 4), never stored.
    void toggleMark();
    void markAll();
    void unmarkAll();
    // The current line, with mark 0, deleted after the user's consent.
    void deleteCurrent();
    // "Додати": whether the line form may open, to add a line; false
    // after a message without an account, without an order number, or while
    // lines are refused.
    bool prepareNewLine();
    // "Записати": the marked lines written into the order file frDDMMYY.dbf
    // (OrderFile.h), the current line staying current.
    ExchangeWriteResult writeExchangeFile(ExchangeSaveChooser& chooser);

    // The save routine of the line form: the buffer's current row as a new
    // line of Order.dbf, reported with "Запис внесено в базу розпоряджень !".
    // False when the write failed (shown, a refused value by the form's
    // caption in `labels`).
    bool saveRow(const FieldLabels& labels = {}) override;

private:
    void checkNetworkCode();

    DistributionSources m_sources;
    QString m_account;
    QString m_territory;
    QString m_savedTerritory;
    QString m_budget;
    QString m_numberText;
    QDate m_date;
    QDate m_rememberedDate;
    bool m_headerEditable = false;
    QList<OrderTables::NumberDate> m_numbers;
    std::optional<QString> m_linesRefused;
};
