#pragma once

#include "core/tables/MemTableModel.h"
#include "core/ui/RegisterWindow.h"
#include "plan_of_use/PlanOfUseRegister.h"

#include <QKeySequence>
#include <QStringList>

#include <functional>

class ButtonEdit;
class MemGrid;
class QAction;
class QLineEdit;
class QMenu;
class QToolButton;

// What the plan of use register and its change register share as windows:
// the code field cxKekvb with its name panel pnKekvbName, the grid cxGrid1
// of the loaded rows with the deleted-row image and the footer sums, and
// the commands of the tool bar and keys (load, the add button's two kinds,
// change, delete, export, the print button's forms, exit). Each register
// names its captions, its grid's own columns and its commands beyond these,
// and opens its row forms. The load and the two adds, which read the code,
// first leave the code field when it is being typed, by a key or a tool
// button alike, so that a code the field refuses starts nothing.
class PlanRegisterWindow : public RegisterWindow {
    Q_OBJECT
public:
    void done(int result) override;

protected:
    struct Design {
        QString addAnnual;       // the add button's first kind (acInsertItem)
        QString addMonthly;      // its second kind (acInsertItem1)
        QString updateHint;      // acUpdateItem
        const char* exportName;  // acSavePvdb or acSaveZmPv
        QString exportHint;
        QStringList printItems;      // the print button's forms, in order
        QKeySequence firstPrintKey;  // the key of the first form
        QString checkCaption;        // acCheckPv, for a register that has the check
        QString checkHint;
        QList<MemTableModel::Column> documentColumns;  // after "Рів.розп."
    };

    explicit PlanRegisterWindow(QWidget* parent);

    // Binds the window, laid out already, to its register.
    void bindRegister(PlanOfUseRegister& reg, MemTable& buffer, const Design& design);
    // The row form a command asks for.
    virtual void openForm(const PlanRowForm& form) = 0;
    // The register's fields besides the code, filled when the window shows.
    virtual void registerOpened() {}
    // Wires the print button's form at `index` (of Design::printItems) to
    // `print` and enables it; forms not wired stay disabled.
    void enablePrintItem(int index, const std::function<void()>& print);

    void FormShow() override;

    QAction* acExec = nullptr;
    QAction* acInsertItem = nullptr;
    QAction* acInsertItem1 = nullptr;
    QAction* acUpdateItem = nullptr;
    QAction* acDelete = nullptr;
    QAction* acCheckPv = nullptr;  // null in a register without the check
    QAction* acSave = nullptr;     // the exchange file
    QAction* acExit = nullptr;
    QMenu* PopupMenu1 = nullptr;  // the add button's kinds
    QMenu* PopupMenu2 = nullptr;  // the print button's forms
    MemGrid* cxGrid1 = nullptr;
    ButtonEdit* cxKekvb = nullptr;

private:
    void createActions(const Design& design);
    void createToolBar(const Design& design);
    void setUpGrid(const Design& design);
    void showKekvb();
    void acInsert(const PlanRowForm& form);
    void formClosed();

    PlanOfUseRegister* m_register = nullptr;
    MemTable* m_buffer = nullptr;
    QLineEdit* m_kekvbName = nullptr;
    QToolButton* m_printButton = nullptr;
};
