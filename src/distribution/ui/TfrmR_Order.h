#pragma once

#include "core/ui/RegisterWindow.h"
#include "distribution/orders/OrderCorrections.h"
#include "distribution/orders/OrderRegister.h"

#include <memory>

class QAction;
class QMenu;
class QToolButton;

namespace Ui {
class TfrmR_Order;
}

// The orders register, "Розпорядження на здійснення видатків": the order of
// the number field with its source account, territory and date, its lines in
// a grid over the register's dxMemR_OR where stored lines are corrected cell by cell,
// new orders, marks, deletion, the order file and the printed order. The
// window binds its controls and commands to OrderRegister and
// OrderCorrections, which hold the logic.
//
// While the register is open, frmR_Order points to it. The line form reads
// the order through frmR_Order->orders() and stores each new line, appended
// and posted in the register's dxMemR_OR, with its saveRow().
class TfrmR_Order : public RegisterWindow {
    Q_OBJECT
public:
    explicit TfrmR_Order(QWidget* parent = nullptr);
    ~TfrmR_Order() override;

    OrderRegister& orders() { return m_register; }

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
    void fillNumberList();

    void acNewExecute();
    void acExecExecute();
    void accountLeft();
    void pickSourceAccount();
    void numberChosen(int index);
    void dateLeft();
    void territoryLeft();
    void takeHeaderField();
    void acInsertExecute();
    void acDeleteExecute();
    void acSaveVddExecute();
    void acPrintDistrExecute();

    std::unique_ptr<Ui::TfrmR_Order> ui;
    OrderRegister m_register;
    OrderCorrections m_corrections;
    bool m_leaving = false;  // a field's leave handler is running, or the window closes
    QToolButton* m_loadButton = nullptr;
    QMenu* PopupMenu1 = nullptr;

    QAction* acNew = nullptr;
    QAction* acExec = nullptr;
    QAction* acInsert = nullptr;
    QAction* acDelete = nullptr;
    QAction* acEnabled = nullptr;
    QAction* acEnableAll = nullptr;
    QAction* acRecallAll = nullptr;
    QAction* acSaveVdd = nullptr;
    QAction* acPrintDistr = nullptr;
    QAction* acHelp = nullptr;
    QAction* acExit = nullptr;
    QAction* acSaveD = nullptr;
};

// The open register, or null.
extern TfrmR_Order* frmR_Order;

// Opens the register modally and frees it when it closes; without the own
// regional department in the settings it opens nothing (the message says so).
void ShowOrdersRegister();
// The register's help window TfrmR_OrderHlp.
void ShowOrdersHelp();
