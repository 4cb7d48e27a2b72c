#pragma once

#include "core/ui/RegisterWindow.h"
#include "distribution/DistributionCorrections.h"
#include "distribution/DistributionRegister.h"

#include <memory>

class QAction;
class QMenu;
class QToolButton;

namespace Ui {
class TfrmR_Distrib;
}

// The distribution register, "Розподіл відкритих асигнувань" ("Розподіл
// виділених бюджетних асигнувань" for local budgets): the current
// distribution document with its number, date and source account, its lines
// in a grid over the register's dxMemR_DR where stored lines are corrected cell by
// cell, new documents, the archive, marks, deletion and the signatories.
// The window binds its controls and commands to DistributionRegister and
// DistributionCorrections, which hold the logic.
//
// While the register is open, frmR_Distrib points to it. The entry forms
// read the document through frmR_Distrib->distribution() and store each new
// line, appended and posted in the register's dxMemR_DR, with its saveRow() (see
// DistributionRegister.h). "Додати" (acInsert) runs
// DistributionRegister::prepareNewLine and opens the form it names
// (ShowDistribEntry); "Записати" (acSaveVdd) writes the marked lines into the
// exchange file through the save dialog; "Друк" (acPrintDistr) prints a
// distribution file the user picks (DistributionPrints.h).
class TfrmR_Distrib : public RegisterWindow {
    Q_OBJECT
public:
    explicit TfrmR_Distrib(QWidget* parent = nullptr);
    ~TfrmR_Distrib() override;

    DistributionRegister& distribution() { return m_register; }

    // The save routine of the entry forms: the current row of
    // the register's dxMemR_DR as a new line of Vdd.dbf. False when it failed (shown).
    bool acSaveDExecute();

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createActions();
    void createToolBar();
    void createMenus();
    void setUpGrid();
    void FormShow() override;

    void showHeader();
    void FillArchiveMenu();

    void acNewExecute();
    void acExecExecute();
    void archiveChosen(int item);
    void accountLeft();
    void pickSourceAccount();
    bool numberLeft();
    bool takeHeaderField();
    void acInsertExecute();
    void acSaveVddExecute();
    void acPrintDistrExecute();
    void dateLeft();
    void acDeleteExecute();

    std::unique_ptr<Ui::TfrmR_Distrib> ui;
    DistributionRegister m_register;
    DistributionCorrections m_corrections;
    bool m_leaving = false;  // a field's leave handler is running (its message takes the focus)
    QToolButton* m_archiveButton = nullptr;
    QMenu* m_archiveMenu = nullptr;
    QMenu* PopupMenu1 = nullptr;

    QAction* acNew = nullptr;
    QAction* acInsert = nullptr;
    QAction* acRekv = nullptr;
    QAction* acDelete = nullptr;
    QAction* acEnabled = nullptr;
    QAction* acEnableAll = nullptr;
    QAction* acRecallAll = nullptr;
    QAction* acSaveVdd = nullptr;
    QAction* acPrintDistr = nullptr;
    QAction* acHelp = nullptr;
    QAction* acExit = nullptr;
    QAction* acExec = nullptr;
    QAction* acSaveD = nullptr;
};

// The open register, or null.
extern TfrmR_Distrib* frmR_Distrib;

// Opens the register modally and frees it when it closes; without the own
// regional department in the settings it opens nothing (the message says so).
void ShowDistributionRegister();
// The register's help window TfrmR_DistrHlp.
void ShowDistribHelp();
