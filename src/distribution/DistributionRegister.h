#pragma once

#include "core/exchange/ExchangeFileWriter.h"
#include "db/MemTable.h"
#include "distribution/DistributionDocument.h"
#include "distribution/DistributionSources.h"
#include "distribution/DistributionTables.h"

#include <QDate>
#include <QList>
#include <QString>


// The kind of a distribution document (cxDk): by its lines' DK, 0
// allocation, 30 inter-budget transfer, any other code crediting.
enum class DistributionKind { Allocation = 0, Credit = 1, Transfer = 2 };
DistributionKind KindOfLine(const QVariant& dk);

// The entry form that adds lines to the current document.
enum class DistributionEntryForm {
    None,
    SpendingUnits,  // TfrmDistrib, network levels 2 and 3
    MainManager,    // TfrmDistribR, network level 1
    Transfer,       // TfrmDistribT, main fund managers
};

// The register opens only once the own regional department is set
// (cxObl); otherwise "В налаштуванні не задано код УОР !" is shown.
bool DistributionRegisterAllowed();
// The window's caption by the classification kind: "Розподіл відкритих
// асигнувань" for the state budget, "Розподіл виділених бюджетних
// асигнувань" for local budgets.
QString DistributionRegisterCaption(const QString& vidB);

// The logic of the distribution register TfrmR_Distrib: one distribution
// document at a time, its lines in Vdd.dbf and in its buffer dxMemR_DR,
// earlier documents in the archive VddArh.dbf. The window
// writes its header fields into the parameters below and runs the commands;
// everything here works without a screen.
//
// The remembered number and date are those the stored lines carry: set when
// a document is opened, started, loaded or renumbered (the date when it is
// opened, loaded or redated). Leaving the number or the date field changes
// the stored lines only when the field differs from them. Before a document
// is replaced or renumbered it is archived, unless its number is 0 or is in
// the archive already.
//
// A Vdd.dbf that cannot be read (a damaged header, a count of records the
// file does not hold) holds a document nobody can see: it is left as it is
// for the database service to repair, and every command that would
// archive, replace, renumber, redate or add to it is refused with the
// message of the failed load, until the document reads again ("Завантажити").
// A missing Vdd.dbf holds nothing, and "Новий розподіл" makes it anew.
//
// For the entry forms, while the register is open (frmR_Distrib): the
// number(), date(), account(), budget() and fundText() (its first character
// is the fund code SK) of the document, the source account found in the
// copy of source accounts, and saveRow(), which stores the buffer's current
// row as a new line.
class DistributionRegister : public DistributionDocument {
public:
    // Over the sources the window hands in (connections and copies).
    explicit DistributionRegister(const DistributionSources& sources);
    const DistributionSources& sources() const override { return m_sources; }

    // The lines of the current document: the window's grid shows them, the
    // entry forms append to them and the prints and files read them.
    MemTable dxMemR_DR;

    // ---- The header ------------------------------------------------------------
    QString account() const override { return m_account; }  // cxAccount, as typed
    void setAccount(const QString& text) { m_account = text; }
    QString fundText() const override { return m_fundText; }  // cxSk: code "-" name
    QString budget() const override { return m_budget; }      // cxBudget
    DistributionKind kind() const { return m_kind; }          // cxDk
    void setKind(DistributionKind kind) { m_kind = kind; }
    int number() const override { return m_number; }  // BaseNum
    void setNumber(int number) { m_number = number < 0 ? 0 : number; }
    QDate date() const override { return m_date; }  // cxDagl
    void setDate(const QDate& date) { m_date = date; }
    int rememberedNumber() const { return m_rememberedNumber; }
    QDate rememberedDate() const { return m_rememberedDate; }
    // The account and the kind can be changed only after "Новий розподіл".
    bool headerEditable() const { return m_headerEditable; }
    // Vdd.dbf exists but could not be read at the last load.
    bool currentUnreadable() const { return !m_unreadable.isEmpty(); }

    // The archive list ("Розподіл з архіву"), in ascending order of number;
    // after a failure to build it the button shows no list until the
    // register is opened again (archiveListShown() false).
    const QList<DistributionTables::TNumDate>& archiveList() const { return m_archive; }
    bool archiveListShown() const { return m_archiveListShown; }
    // An item's caption: "№" + number + " від " + date.
    static QString ArchiveCaption(const DistributionTables::TNumDate& item);

    // ---- Opening and closing -------------------------------------------------
    // The source accounts, the current document with its header, the archive
    // list, the district departments (network levels 2 and 3) and the units
    // of the network of the own region. A document without a date gets
    // today's.
    void open(const QDate& today);
    // The buffer and the copies loaded for the register emptied.
    void close();

    // ---- Commands --------------------------------------------------------------
    // "Завантажити" (F9): the current document read again from Vdd.dbf, as
    // on opening. False (with a message) when it cannot be read.
    bool load(const QDate& today);
    // An item of the archive list: the current document archived (when it is
    // not yet), Vdd.dbf replaced by the item's lines of mark 0 in one step,
    // and loaded. False (with a message) when a step fails; Vdd.dbf then
    // holds the document it held.
    bool loadFromArchive(int item);
    // "Новий розподіл": the header opened for a new document of today, the
    // current one archived, and an empty Vdd.dbf under the largest archived
    // number plus one. False (with a message) when a step fails; the current
    // document then stays as it was.
    bool startNew(const QDate& today);

    // The account field's value changed: the account is looked up among the
    // source accounts (a missing one is reported), its fund shown, and the
    // recipient accounts of its programme code and fund loaded.
    void accountChanged();
    // The number field left. False when the number is refused (0, or the
    // number of an archived document) or the renumbering failed; the
    // remembered number is then back in the field, and the focus goes back.
    bool numberLeft();
    // The date field left: a date other than the remembered one goes onto
    // the stored lines. A failure is reported and the remembered date comes
    // back into the field.
    void dateLeft();

    // Marks of the buffer (Kvkd 4), never stored.
    void toggleMark();
    void markAll();
    void unmarkAll();
    // The current line, with mark 0, deleted after the user's consent.
    // A failure is reported; the line keeps its mark.
    void deleteCurrent();
    // "Заміна реквізитів": the signatories of the settings onto every line
    // of Vdd.dbf and of the buffer, after the user's consent.
    void replaceSignatories();
    // "Додати": the entry form to open for a new line, or None after a
    // message.
    DistributionEntryForm prepareNewLine();

    // "Записати": the lines marked for export written into the distribution
    // exchange file (DistributionExchangeFile.h), in the layout of the
    // document's kind, onto the place the chooser gives; the current line
    // stays current.
    ExchangeWriteResult writeExchangeFile(ExchangeSaveChooser& chooser);

    // The save routine of the entry forms: the buffer's current row as a
    // new line of Vdd.dbf, reported with "Запис внесено в базу розподілів !".
    // False when the write failed; the failure has been shown (a refused
    // value by the form's caption in `labels`) and the row stays as the form
    // left it.
    bool saveRow(const FieldLabels& labels = {}) override;

private:
    bool loadCurrent(bool todayWhenEmpty, const QDate& today);
    bool refusedWhileUnreadable();
    void showFirstLine();
    void showFund(const QVariant& sk);
    void fillArchiveMenu();
    bool archiveStep(int number);

    DistributionSources m_sources;
    QString m_account;
    QString m_fundText;
    QString m_budget;
    DistributionKind m_kind = DistributionKind::Allocation;
    int m_number = 0;
    QDate m_date;
    int m_rememberedNumber = 0;
    QDate m_rememberedDate;
    bool m_headerEditable = false;
    // Why Vdd.dbf could not be read; empty when it could (or is missing).
    QString m_unreadable;
    QList<DistributionTables::TNumDate> m_archive;
    bool m_archiveListShown = true;
};
