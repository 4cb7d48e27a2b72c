#pragma once

#include "core/ui/RegisterWindow.h"
#include "estimates/EstimateRegister.h"
#include "estimates/prints/EstimatePrintActions.h"

#include <memory>

class QAction;
class QMenu;
class QToolButton;

namespace Ui {
class TfrmR_Kosht;
}

// The estimates register, "Розпис, кошторис та план асигнувань видатків,
// надання і повернення кредитів": the annual schedule (tab 1, view only) and
// the estimate and plan rows (tab 2) of the kind chosen in "Вид розпису" and
// of this year, with the load, the row dialogs, deletion, the workbook and
// the drop-downs of checks and prints. The window binds its controls to
// EstimateRegister, which holds the logic.
//
// While the register is open, frmR_Kosht points to it; the row dialogs write
// through estimates() (EstimateRowStore.h).
class TfrmR_Kosht : public RegisterWindow {
    Q_OBJECT
public:
    explicit TfrmR_Kosht(QWidget* parent = nullptr);
    ~TfrmR_Kosht() override;

    EstimateRegister& estimates() { return m_register; }

    void done(int result) override;

private:
    void createActions();
    void createToolBar();
    void setUpGrids();
    void FormShow() override;

    void cxNrglPropertiesEditValueChanged();
    void cxGrid1ActiveTabChanged(int index);
    void PopupMenu2Popup();
    void updateFooterFormats();
    // What the print commands read of the register and the settings; nothing
    // before a kind is chosen.
    std::optional<EstimatePrintRequest> printRequest() const;

    void acExecExecute();
    void acInsertItemExecute();
    void acInsertItem1Execute();
    void acUpdateItemExecute();
    // The row dialog the register prepared, in the mode it gave.
    void openRowForm(const EstimateRegister::RowOpening& opening);
    void acExcelExecute();
    void acCheckZfExecute();
    void acCheckSfExecute();
    void acCheckRvExecute();
    void acSaveZvdbExecute();
    void acAddllAllExecute();
    void acPartAllExecute();
    void acPrintKoshtExecute();
    void acPrintPlanExecute(const QString& fund);  // "ZF" or "SF"
    void N2Click();
    void N3Click();
    void acPrintKoshtI2Execute();
    void acPrintPlanI2Execute(int sk);  // 11 or 12
    void N11Click();
    void N21Click();

    std::unique_ptr<Ui::TfrmR_Kosht> ui;
    EstimateRegister m_register;
    // The toolbar's buttons that tab 1 hides.
    QList<QAction*> m_estimateButtons;
    // The commands of the drop-downs among them, whose keys work only
    // where their buttons are shown.
    QList<QAction*> m_estimateCommands;

    QAction* acExec = nullptr;
    QAction* acInsertItem = nullptr;   // an annual row, Ins
    QAction* acInsertItem1 = nullptr;  // a monthly row, Ctrl+V
    QAction* acUpdateItem = nullptr;   // change, Ctrl+Ins
    QAction* acDelete = nullptr;       // Ctrl+Del
    QAction* acCheckZf = nullptr;
    QAction* acCheckSf = nullptr;
    QAction* acCheckRv = nullptr;
    QAction* acAddllAll = nullptr;    // import
    QAction* acSaveZvdb = nullptr;    // export
    QAction* acPartAll = nullptr;     // individual file
    QAction* acPrintKosht = nullptr;  // Ctrl+P
    QAction* acPrintPlanZF = nullptr;
    QAction* acPrintPlanSF = nullptr;
    QAction* acPrintKoshtI2 = nullptr;
    QAction* acPrintPlanI2ZF = nullptr;
    QAction* acPrintPlanI2SF = nullptr;
    QAction* acExcel = nullptr;
    QAction* acHelp = nullptr;
    QAction* acExit = nullptr;

    QMenu* PopupMenu1 = nullptr;  // "Додати запис "
    QMenu* PopupMenu3 = nullptr;  // "Перевірка кошторису"
    QMenu* PopupMenu2 = nullptr;  // "Друк кошторису"
    QList<QAction*> m_individualPrints;
};

// The open register, or null.
extern TfrmR_Kosht* frmR_Kosht;

// Opens the register modally and frees it when it closes.
void ShowEstimateRegister();

// The register's connection and code lists in the data module.
EstimateRegisterSources EstimateDataModuleSources();
