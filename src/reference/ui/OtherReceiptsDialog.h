#pragma once

#include "reference/OtherReceipts.h"

#include <QDialog>

#include <memory>
#include <optional>

class QAction;

namespace Ui {
class OtherReceiptsDialog;
}

// The other receipts dialog "Інші надходження ( доходи, фінансування )" of
// an annual estimate row (TfrmSutvf: one amount per code, "OK") and of an
// annual change row (TfrmSutvfZm: twelve months per code and their sum,
// "Зберегти"): the radio group of the kind of receipts, the tool bar and
// context menu "Додати запис" (Ins) and "Вилучити запис" (Ctrl+Del), the
// help, the grid whose code cells take a code typed or chosen with
// SelectRevenueCode, and the buttons. It binds them to OtherReceiptsEditor.
class OtherReceiptsDialog : public QDialog {
    Q_OBJECT
public:
    OtherReceiptsDialog(const OtherReceiptsSources& sources, const OtherReceiptsTable& table,
                        const OtherReceiptsKey& key, Money otherReceipts, QWidget* parent = nullptr);
    ~OtherReceiptsDialog() override;

    OtherReceiptsEditor& editor() { return m_editor; }
    // The other receipts of the row after the dialog raised them to its
    // largest item; nothing when it never did.
    std::optional<Money> raisedTo() const { return m_raised; }

protected:
    bool event(QEvent* event) override;

private:
    void setUpGrid();
    void acInsertItem4Click();
    void acDeleteItem1Click();
    void BitBtn2Click();
    void cxRadioGroup1PropertiesChange();

    std::unique_ptr<Ui::OtherReceiptsDialog> ui;
    OtherReceiptsEditor m_editor;
    Money m_otherReceipts;
    std::optional<Money> m_raised;
    QAction* acInsertItem4 = nullptr;
    QAction* acDeleteItem1 = nullptr;
};

// The dialog over the data module's tables for the row `key` whose other
// receipts stand at `otherReceipts`: opened with the revenue items, shown
// modally and freed. Returns the other receipts raised by the dialog.
// Throws DataError when the year table or a code table cannot be read; the
// dialog is not shown then.
std::optional<Money> ShowOtherReceiptsDialog(const OtherReceiptsTable& table, const OtherReceiptsKey& key,
                                             Money otherReceipts);
