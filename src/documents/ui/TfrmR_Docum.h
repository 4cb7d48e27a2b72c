#pragma once

#include "core/ui/RegisterWindow.h"
#include "documents/DocumentRegister.h"
#include "documents/RegisterWindows.h"

#include <array>
#include <memory>

class MemGrid;
class QAction;
class QMenu;
class QToolButton;

namespace Ui {
class TfrmR_Docum;
}

// The payment documents register, "Платіжні документи": the legal
// commitments, financial commitments and payment orders of one payer
// account, fund and period on three tabs, with the load, marks, deletion,
// the print of the current order and the entry dialogs. The window binds its
// controls and commands to DocumentRegister, which holds the logic. A
// command started while the fund or the account is being typed, by a key, a
// tool button or a menu, first leaves that field as Tab would.
//
// While the register is open, frmR_Docum points to it. Entry dialogs read
// the register's parameters and call its save routines through
// frmR_Docum->documents() (see DocumentRegister.h for the contract); a
// dialog joins the register by its case in openDialog().
class TfrmR_Docum : public RegisterWindow {
    Q_OBJECT
public:
    explicit TfrmR_Docum(QWidget* parent = nullptr, RegisterCommitmentWindows commitments = {});
    ~TfrmR_Docum() override;

    DocumentRegister& documents() { return m_register; }

    void done(int result) override;

private:
    void createActions();
    void createToolBar();
    void createMenus();
    void setUpGrids();
    void FormShow() override;

    void cbPeriodChange(int index);
    void cbSelChange(int index);
    void showPeriod(const PeriodView& view);
    void showDates();
    void cbSKChange(const QString& text);
    void cbSKExit();
    void aAccountChange(const QString& text);
    void cxGrid1ActiveTabChanged(int index);
    void applyMenus();

    void acExecExecute();
    void acInsertItemUFExecute();
    void newOrder(DocumentKind kind);
    void acUpdateExecute();
    void acPrintPdExecute();
    void acHelpExecute();

    void openDialog(RegisterDialog dialog);

    MemGrid* gridOf(DocumentTable table) const;

    std::unique_ptr<Ui::TfrmR_Docum> ui;
    DocumentRegister m_register;
    RegisterCommitmentWindows m_commitments;
    QToolButton* m_addButton = nullptr;
    QAction* m_printButton = nullptr;  // the toolbar's print, on the payment orders tab only

    QAction* acExec = nullptr;
    QAction* acInsertItemUF = nullptr;
    QAction* acInsertItem = nullptr;
    QAction* acInsertItem2 = nullptr;
    QAction* acInsertItem1 = nullptr;
    QAction* acInsertItem3 = nullptr;
    QAction* acUpdate = nullptr;
    QAction* acEnable = nullptr;
    QAction* acEnableAll = nullptr;
    QAction* acRecallAll = nullptr;
    QAction* acDelete = nullptr;
    QAction* acPrintPd = nullptr;
    QAction* acExcel = nullptr;
    QAction* acZal = nullptr;
    QAction* acHelp = nullptr;
    QAction* acExit = nullptr;
    QAction* acSaveP = nullptr;

    QMenu* PopupMenu1 = nullptr;
    QMenu* PopupMenu5 = nullptr;
    std::array<QAction*, 10> m_popup1{};
    std::array<QAction*, 5> m_popup5{};
};

// The open register, or null.
extern TfrmR_Docum* frmR_Docum;

// Opens the register modally, with the commitments' windows, and frees it
// when it closes.
void ShowDocumentRegister(const RegisterCommitmentWindows& commitments);
