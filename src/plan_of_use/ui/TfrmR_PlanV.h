#pragma once

#include "core/ui/EntryDialog.h"
#include "plan_of_use/PlanOfUseRegister.h"

#include <memory>

class QAction;
class QMenu;
class QStatusBar;

namespace Ui {
class TfrmR_PlanV;
}

// The plan of use register "План використання бюджетних коштів": the code
// KEKVB with its name, the grid of the loaded rows with their footer sums,
// and the commands of its tool bar and keys. The window binds them to
// PlanOfUseRegister, which holds the logic; the row forms store their rows
// through it. While the register is open, frmR_PlanV points to it.
class TfrmR_PlanV : public EntryDialog {
    Q_OBJECT
public:
    TfrmR_PlanV(const PlanOfUseSources& sources, MemTable& buffer, const QDate& today = QDate::currentDate(),
                QWidget* parent = nullptr);
    ~TfrmR_PlanV() override;

    PlanOfUseRegister& planRegister() { return m_register; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void createActions();
    void createToolBar();
    void setUpGrid();
    void showKekvb();

    void acInsert(const PlanRowForm& form);
    void openForm(const PlanRowForm& form);

    std::unique_ptr<Ui::TfrmR_PlanV> ui;
    PlanOfUseSources m_sources;
    MemTable& m_buffer;
    PlanOfUseRegister m_register;
    bool m_shown = false;
    QStatusBar* m_status = nullptr;

    QAction* acExec = nullptr;
    QAction* acInsertItem = nullptr;
    QAction* acInsertItem1 = nullptr;
    QAction* acUpdateItem = nullptr;
    QAction* acDelete = nullptr;
    QAction* acCheckPv = nullptr;
    QAction* acSavePvdb = nullptr;
    QAction* acPrintPlanVr = nullptr;
    QAction* acExit = nullptr;
    QMenu* PopupMenu1 = nullptr;  // the add button's kinds
    QMenu* PopupMenu2 = nullptr;  // the print button's forms
};

// The open register, or null.
extern TfrmR_PlanV* frmR_PlanV;
