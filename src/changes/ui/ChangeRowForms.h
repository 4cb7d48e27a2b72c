#pragma once

#include "changes/AnnualChangeEntry.h"
#include "changes/MonthlyChangeEntry.h"
#include "core/registers/EditMode.h"
#include "reference/ui/RowCodesDialog.h"

#include <memory>

class QDateEdit;
class QLineEdit;
class QSpinBox;

namespace Ui {
class TfrmKoshtZmf;
class TfrmPlanZmf;
}  // namespace Ui

// What the two change row dialogs share as windows: the code fields (through
// RowCodesDialog), the row code, the certificate fields "№ реєстру змін",
// "№ довідки" and "від" (with its button for today) and their checks on
// leaving, the save, the clearing and the caption of the mode. Each dialog
// adds its amounts and totals.
class ChangeRowDialog : public RowCodesDialog {
    Q_OBJECT
public:
    // Fills the dialog for EditMode 1, 0, 11 or 12 over the buffer's current
    // row. Throws DataError when the change table cannot be read.
    void prepare(EditMode editMode);

protected:
    explicit ChangeRowDialog(QWidget* parent);
    void bindChange(ChangeEntry& entry);

    QWidget* widgetOf(RowField field) const override;

    void readCertificate();
    void showCertificate();
    // The dialog's own part of the opening (the fund, the other receipts).
    virtual void prepared() {}

private:
    ChangeEntry* m_entry = nullptr;
    QLineEdit* m_sk = nullptr;
    QSpinBox* m_nr = nullptr;
    QLineEdit* m_nom = nullptr;
    QDateEdit* m_dat = nullptr;
};

// "Зміни кошторису": the annual change row, binding AnnualChangeEntry.
class TfrmKoshtZmf : public ChangeRowDialog {
    Q_OBJECT
public:
    TfrmKoshtZmf(const RowCodeSources& sources, SqlConnection& database, ChangeRowStore& store, MemTable& buffer,
                 QWidget* parent = nullptr);
    ~TfrmKoshtZmf() override;

    AnnualChangeEntry& entry() { return m_entry; }

private:
    void readFields() override;
    void showFields() override;
    void prepared() override;
    QWidget* widgetOf(RowField field) const override;
    void showTotals();
    void SpeedButton1Click();

    std::unique_ptr<Ui::TfrmKoshtZmf> ui;
    AnnualChangeEntry m_entry;
};

// "Зміни плану асигнувань": the monthly change row, binding MonthlyChangeEntry.
class TfrmPlanZmf : public ChangeRowDialog {
    Q_OBJECT
public:
    TfrmPlanZmf(const RowCodeSources& sources, SqlConnection& database, ChangeRowStore& store, MemTable& buffer,
                QWidget* parent = nullptr);
    ~TfrmPlanZmf() override;

    MonthlyChangeEntry& entry() { return m_entry; }

private:
    void readFields() override;
    void showFields() override;
    void prepared() override;
    QWidget* widgetOf(RowField field) const override;
    void cxRadioGroup1PropertiesChange();

    std::unique_ptr<Ui::TfrmPlanZmf> ui;
    MonthlyChangeEntry m_entry;
};

// OpenChangeRowForm and OpenPlanChangeRowForm: the dialog over the register's
// buffer (dxMemZminv_gg) in EditMode 1 or 11 (add) or 0 or 12 (change), shown
// modally and freed. A change table that
// cannot be read is shown and the dialog does not open.
void OpenChangeRowForm(ChangeRowStore& store, MemTable& rowBuffer, EditMode editMode);
void OpenPlanChangeRowForm(ChangeRowStore& store, MemTable& rowBuffer, EditMode editMode);
