#pragma once

#include "core/ui/RegisterWindow.h"
#include "estimates/RefinedEstimateRegister.h"
#include "estimates/prints/RefinedPrints.h"

#include <memory>

class QAction;
class QMenu;

namespace Ui {
class TfrmR_KoshtUz;
}

// The refined estimate register, "Уточнений кошторис (з урахуванням змін)":
// the refined table of the kind chosen or typed in "Вид розпису" and of this
// year, built from the estimate and both change registers, loaded into the
// grid over dxMemZvdb_gg, printed by the drop-down of six forms and saved as
// a workbook. The window binds its controls to RefinedEstimateRegister, which
// holds the logic; the prints get the kind from it.
class TfrmR_KoshtUz : public RegisterWindow {
    Q_OBJECT
public:
    explicit TfrmR_KoshtUz(QWidget* parent = nullptr);
    ~TfrmR_KoshtUz() override;

    RefinedEstimateRegister& refined() { return m_register; }

    void done(int result) override;

private:
    void createActions();
    void createToolBar();
    void FormShow() override;
    void cxNrglPropertiesChange();

    void acExecExecute();
    void acSumAllExecute();
    void print(RefinedPrintItem item);
    void Excel_Export_1Execute();

    std::unique_ptr<Ui::TfrmR_KoshtUz> ui;
    RefinedEstimateRegister m_register;

    QAction* acExec = nullptr;
    QAction* acSumAll = nullptr;
    QAction* acPrintKoshtZmF = nullptr;  // "Річний кошторис", Ctrl+P
    QAction* acPrintPlanZmZf = nullptr;  // "Помісячний план ЗФ"
    QAction* acPrintPlanZmSf = nullptr;  // "Помісячний план СФ"
    QAction* Excel_Export_1 = nullptr;
    QAction* acHelp = nullptr;
    QAction* acExit = nullptr;
    QMenu* PopupMenu1 = nullptr;  // "Друк уточненого кошторису та помісячного плану"
};

// The open register, or null.
extern TfrmR_KoshtUz* frmR_KoshtUz;

// Opens the register modally and frees it when it closes.
void ShowRefinedEstimateRegister();
