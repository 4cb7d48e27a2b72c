#include "documents/ui/TfrmR_Docum.h"

#include "ui_TfrmR_Docum.h"

#include "core/ui/CommandBar.h"
#include "core/ui/Commands.h"
#include "core/ui/MemGrid.h"
#include "documents/ui/DocumentDataModuleSources.h"
#include "documents/ui/PaymentOrderForms.h"
#include "documents/ui/RegisterColumns.h"
#include "excel/RegisterWorkbook.h"
#include "print/payments/PaymentOrderPrint.h"
#include "reference/ui/Pickers.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>

#include <functional>

TfrmR_Docum* frmR_Docum = nullptr;


TfrmR_Docum::TfrmR_Docum(QWidget* parent, RegisterCommitmentWindows commitments)
    : RegisterWindow(parent),
      ui(std::make_unique<Ui::TfrmR_Docum>()),
      m_register(DocumentDataModuleSources()),
      m_commitments(std::move(commitments))
{
    ui->setupUi(this);
    ui->cbPeriod->addItems(PeriodKindNames());
    ui->aAccount->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[\\p{L}\\d]{0,2}\\d{0,12}[\\d+-]{0,15}")), ui->aAccount));

    createActions();
    createToolBar();
    createMenus();
    setUpGrids();
    addHintBar(ui->mainLayout);
    moveOnWithEnter({ui->cbPeriod, ui->cbSel, ui->stDa, ui->FinDA, ui->cbSK, ui->aAccount});

    connect(ui->cbPeriod, &QComboBox::currentIndexChanged, this, &TfrmR_Docum::cbPeriodChange);
    connect(ui->cbSel, &QComboBox::currentIndexChanged, this, &TfrmR_Docum::cbSelChange);
    connect(ui->stDa, &QDateEdit::dateChanged, this, [this](const QDate& d) { m_register.period().setStart(d); });
    connect(ui->FinDA, &QDateEdit::dateChanged, this, [this](const QDate& d) { m_register.period().setEnd(d); });
    // The fund and the account are checked when the focus leaves them for
    // another control of the window, or when a command starts meanwhile
    // (leavingFirst); leaving for a dialog or a message checks nothing.
    connect(ui->cbSK, &QLineEdit::textChanged, this, &TfrmR_Docum::cbSKChange);
    onLeave(ui->cbSK, [this] { cbSKExit(); });
    connect(ui->cbSK, &ButtonEdit::buttonClicked, this, [this] { ui->cbSK->setText(SelectFund(ui->cbSK->text())); });
    connect(ui->aAccount, &QLineEdit::textChanged, this, &TfrmR_Docum::aAccountChange);
    onLeave(ui->aAccount, [this] { m_register.accountLeft(); });
    connect(ui->aAccount, &ButtonEdit::buttonClicked, this, [this] {
        // The account list is the fund's: a fund being typed is left first.
        if (focusWidget() == ui->cbSK && !leaveFocusedField())
            return;
        ui->aAccount->setText(SelectAccount(ui->aAccount->text()));
    });
    connect(ui->cxGrid1, &QTabWidget::currentChanged, this, &TfrmR_Docum::cxGrid1ActiveTabChanged);
}

TfrmR_Docum::~TfrmR_Docum()
{
    if (frmR_Docum == this)
        frmR_Docum = nullptr;
}

// ---- Building the window -----------------------------------------------------

void TfrmR_Docum::createActions()
{
    // The tool buttons take no focus, and a key or a menu item leaves the
    // focus where it is: every command but Вихід first leaves the fund or
    // the account being typed, as Tab would, so that it works on the value
    // checked and shown, and its own message follows the field's.
    const auto leavingFirst = [this](std::function<void()> run) {
        return [this, run = std::move(run)] {
            if (leaveFocusedField())
                run();
        };
    };
    addCommands({
        {&acExec,
         "acExec",
         QString(),
         QStringLiteral("Завантажити"),
         {},
         QStyle::SP_BrowserReload,
         leavingFirst([this] { acExecExecute(); })},
        {&acInsertItemUF, "acInsertItemUF", QStringLiteral("Додати запис до реєстру "),
         QStringLiteral("Додати запис до реєстру"), QKeySequence(Qt::CTRL | Qt::Key_Insert), QStyle::SP_CustomBase,
         leavingFirst([this] { acInsertItemUFExecute(); })},
        {&acInsertItem, "acInsertItem", QStringLiteral("за видатками"), QStringLiteral("Додати ПД за видатками"),
         QKeySequence(Qt::Key_Insert), QStyle::SP_CustomBase,
         leavingFirst([this] { newOrder(DocumentKind::ExpenditureOrder); })},
        {&acInsertItem2, "acInsertItem2", QStringLiteral("за рахунками інших клієнтів"),
         QStringLiteral("Додати ПД за рахунками інших клієнтів"), QKeySequence(Qt::CTRL | Qt::Key_V),
         QStyle::SP_CustomBase, leavingFirst([this] { newOrder(DocumentKind::OtherClientsOrder); })},
        {&acInsertItem1, "acInsertItem1", QStringLiteral("за виплатою готівки"),
         QStringLiteral("Додати ПД виплатою готівки"), QKeySequence(Qt::CTRL | Qt::Key_W), QStyle::SP_CustomBase,
         leavingFirst([this] { newOrder(DocumentKind::CashOrder); })},
        {&acInsertItem3, "acInsertItem3", QStringLiteral("за міжбюджетними трансфертами"),
         QStringLiteral("Додати ПД за міжбюджетними трансфертами"), QKeySequence(Qt::CTRL | Qt::Key_H),
         QStyle::SP_CustomBase, leavingFirst([this] { newOrder(DocumentKind::TransferOrder); })},
        {&acUpdate, "acUpdate", QStringLiteral("&Змінити"), QStringLiteral("Змінити"),
         QKeySequence(Qt::CTRL | Qt::Key_Return), QStyle::SP_FileDialogDetailedView,
         leavingFirst([this] { acUpdateExecute(); })},
        {&acEnable,
         "acEnable",
         QStringLiteral("&Відмітити"),
         QStringLiteral("Відмітити"),
         {},
         QStyle::SP_DialogApplyButton,
         leavingFirst([this] { m_register.toggleMark(); })},
        {&acEnableAll,
         "acEnableAll",
         QStringLiteral("Відмітити всі записи "),
         QStringLiteral("Відмітити всі записи "),
         {},
         QStyle::SP_DialogYesButton,
         leavingFirst([this] { m_register.markAll(); })},
        {&acRecallAll,
         "acRecallAll",
         QStringLiteral("Зняти відмітку з записів "),
         QStringLiteral("Зняти відмітку з записів "),
         {},
         QStyle::SP_DialogResetButton,
         leavingFirst([this] { m_register.unmarkAll(); })},
        {&acDelete, "acDelete", QStringLiteral("&Вилучити"), QStringLiteral("Вилучити"),
         QKeySequence(Qt::CTRL | Qt::Key_Delete), QStyle::SP_TrashIcon,
         leavingFirst([this] { m_register.deleteMarkedOrCurrent(); })},
        {&acPrintPd, "acPrintPd", QStringLiteral("Друк ПД"), QStringLiteral("Друк платіжного документу"),
         QKeySequence(Qt::CTRL | Qt::Key_P), QStyle::SP_CustomBase, leavingFirst([this] { acPrintPdExecute(); })},
        {&acExcel,
         "acExcel",
         QString(),
         QStringLiteral("Записати документи в таблицю Excel"),
         {},
         QStyle::SP_DialogSaveButton,
         leavingFirst([this] {
             Excel_Export_3(this, m_register.bufferOf(DocumentTable::LegalCommitments),
                            m_register.bufferOf(DocumentTable::FinCommitments),
                            m_register.bufferOf(DocumentTable::PaymentOrders));
         })},
        {&acZal,
         "acZal",
         QStringLiteral("Залишки"),
         QStringLiteral("Залишки зобов\"язань/фінансових зобов\"язань"),
         {},
         QStyle::SP_CustomBase,
         leavingFirst([this] {
             const int kind = m_register.prepareBalances();
             showDates();
             if (kind != 0 && m_commitments.showBalances)
                 m_commitments.showBalances(m_register, kind);
         })},
        {&acHelp,
         "acHelp",
         QStringLiteral("Допомога"),
         QString(),
         {},
         QStyle::SP_DialogHelpButton,
         leavingFirst([this] { acHelpExecute(); })},
        {&acExit, "acExit", QString(), QStringLiteral("Вихід"), {}, QStyle::SP_DialogCloseButton, [this] { reject(); }},
        // The name of the payment order save. Only the order dialogs store
        // an order, each through DocumentRegister::savePaymentOrder with the
        // number the order had when it opened, which the register does not
        // know: no button, menu or key offers the command and it starts
        // nothing.
        {&acSaveP, "acSaveP", QStringLiteral("&Зберегти зміни"), QStringLiteral("Зберегти всі зміни")},
    });
    // Ctrl+Enter on the keypad as well.
    acUpdate->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
}

void TfrmR_Docum::createToolBar()
{
    CommandBar* bar = addCommandBar(ui->mainLayout, 0);
    bar->addAction(acExec);

    m_addButton = new QToolButton(bar);
    m_addButton->setObjectName(QStringLiteral("bAdd"));
    m_addButton->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    m_addButton->setToolTip(acInsertItemUF->toolTip());
    m_addButton->setStatusTip(acInsertItemUF->statusTip());
    connect(m_addButton, &QToolButton::clicked, acInsertItemUF, &QAction::trigger);
    bar->addWidget(m_addButton);

    bar->addAction(acUpdate);
    bar->addSeparator();
    bar->addAction(acEnable);
    bar->addAction(acEnableAll);
    bar->addAction(acRecallAll);
    bar->addAction(acDelete);
    bar->addSeparator();
    m_printButton = bar->addAction(style()->standardIcon(QStyle::SP_FileDialogListView), acPrintPd->text());
    m_printButton->setObjectName(QStringLiteral("bPrintPd"));
    m_printButton->setToolTip(acPrintPd->toolTip());
    m_printButton->setStatusTip(acPrintPd->statusTip());
    connect(m_printButton, &QAction::triggered, acPrintPd, &QAction::trigger);
    bar->addAction(acExcel);
    bar->addAction(acZal);
    if (auto* zal = qobject_cast<QToolButton*>(bar->widgetForAction(acZal)))
        zal->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addSeparator();
    bar->addAction(acHelp);
    bar->addAction(acExit);
}

void TfrmR_Docum::createMenus()
{
    const QString items[] = {acInsertItem->text(), acInsertItem2->text(), acInsertItem1->text(),
                             QStringLiteral("міжбюдж.трансферти, поверн.фінанс.")};
    QAction* const kinds[] = {acInsertItem, acInsertItem2, acInsertItem1, acInsertItem3};
    const QString restoreCaption = QStringLiteral("відновлення видатків");
    const QString restoreHint = QStringLiteral("Додати ПД відновлення видатків");

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    for (int i = 0; i < 4; ++i)
        m_popup1[i] = MenuItemFor(PopupMenu1, items[i], kinds[i]->statusTip(), kinds[i]);
    m_popup1[4] = MenuItemFor(PopupMenu1, acInsertItemUF->text(), acInsertItemUF->statusTip(), acInsertItemUF);
    m_popup1[5] = MenuItemFor(PopupMenu1, acUpdate->text(), acUpdate->statusTip(), acUpdate);
    m_popup1[6] = MenuItemFor(PopupMenu1, acDelete->text(), acDelete->statusTip(), acDelete);
    m_popup1[7] = PopupMenu1->addSeparator();
    m_popup1[8] = MenuItemFor(PopupMenu1, acPrintPd->text(), acPrintPd->statusTip(), acPrintPd);
    m_popup1[9] = MenuItemFor(PopupMenu1, restoreCaption, restoreHint, acInsertItem2);

    PopupMenu5 = new QMenu(this);
    PopupMenu5->setObjectName(QStringLiteral("PopupMenu5"));
    for (int i = 0; i < 4; ++i)
        m_popup5[i] = MenuItemFor(PopupMenu5, items[i], kinds[i]->statusTip(), kinds[i]);
    m_popup5[4] = MenuItemFor(PopupMenu5, restoreCaption, restoreHint, acInsertItem2);
}

void TfrmR_Docum::setUpGrids()
{
    for (DocumentTable table :
         {DocumentTable::LegalCommitments, DocumentTable::FinCommitments, DocumentTable::PaymentOrders}) {
        MemGrid* grid = gridOf(table);
        grid->setTable(&m_register.bufferOf(table), RegisterColumns(table));
        setUpGrid(grid, true);
        showRowStates(grid, QStringLiteral("OP"));
        popUpOn(grid, PopupMenu1);
        // Enter on a row marks it as a double click does.
        connect(grid, &MemGrid::activated, this, [this] { m_register.toggleMark(); });
    }
}

MemGrid* TfrmR_Docum::gridOf(DocumentTable table) const
{
    switch (table) {
    case DocumentTable::LegalCommitments:
        return ui->gridZU;
    case DocumentTable::FinCommitments:
        return ui->gridZF;
    case DocumentTable::PaymentOrders:
        break;
    }
    return ui->gridZP;
}

// ---- Opening and closing -----------------------------------------------------

void TfrmR_Docum::FormShow()
{
    // One reading of the clock: the register's day and the period shown.
    const QDate today = QDate::currentDate();
    m_register.open(today);
    {
        const QSignalBlocker block(ui->cbPeriod);
        ui->cbPeriod->setCurrentIndex(int(PeriodKind::Day));
    }
    showPeriod(m_register.period().setKind(PeriodKind::Day, today));
    {
        const QSignalBlocker blockFund(ui->cbSK);
        const QSignalBlocker blockAccount(ui->aAccount);
        ui->cbSK->setText(m_register.fundText());
        ui->aAccount->setText(m_register.account());
    }
    {
        const QSignalBlocker block(ui->cxGrid1);
        ui->cxGrid1->setCurrentIndex(int(DocumentTable::LegalCommitments));
    }
    m_printButton->setVisible(false);
    applyMenus();
    ui->cbPeriod->setFocus();
}

void TfrmR_Docum::done(int result)
{
    m_register.close();
    RegisterWindow::done(result);
}

// ---- Parameters --------------------------------------------------------------

void TfrmR_Docum::cbPeriodChange(int index)
{
    showPeriod(m_register.period().setKind(index < 0 ? std::nullopt : std::optional(PeriodKind(index))));
}

void TfrmR_Docum::cbSelChange(int index)
{
    m_register.period().choose(index);
    showDates();
}

void TfrmR_Docum::showPeriod(const PeriodView& view)
{
    {
        const QSignalBlocker block(ui->cbSel);
        ui->cbSel->clear();
        ui->cbSel->addItems(view.choices);
        ui->cbSel->setCurrentIndex(view.chosen);
    }
    ui->lbOn->setVisible(view.showsChoice || (view.showsStart && !view.showsEnd));
    ui->cbSel->setVisible(view.showsChoice);
    ui->lbFrom->setVisible(view.showsEnd);
    ui->stDa->setVisible(view.showsStart);
    ui->lbTo->setVisible(view.showsEnd);
    ui->FinDA->setVisible(view.showsEnd);
    showDates();
}

void TfrmR_Docum::showDates()
{
    const QSignalBlocker blockStart(ui->stDa);
    const QSignalBlocker blockEnd(ui->FinDA);
    ui->stDa->setDate(m_register.period().start());
    ui->FinDA->setDate(m_register.period().end());
}

void TfrmR_Docum::cbSKChange(const QString& text)
{
    m_register.setFundText(text);
    const QSignalBlocker block(ui->aAccount);
    ui->aAccount->clear();
    applyMenus();
}

void TfrmR_Docum::cbSKExit()
{
    const QString shown = m_register.fundLeft(ui->cbSK->text());
    if (shown != ui->cbSK->text()) {
        const QSignalBlocker blockFund(ui->cbSK);
        const QSignalBlocker blockAccount(ui->aAccount);
        ui->cbSK->setText(shown);
        // The fund's code and name show from their start, also while the
        // field keeps the focus (a command left it).
        ui->cbSK->setCursorPosition(0);
        ui->aAccount->clear();
    }
    applyMenus();
}

void TfrmR_Docum::aAccountChange(const QString& text)
{
    m_register.setAccount(text);
    applyMenus();
}

void TfrmR_Docum::cxGrid1ActiveTabChanged(int index)
{
    const auto tab = DocumentTable(index);
    m_register.setActiveTab(tab);
    const bool orders = tab == DocumentTable::PaymentOrders;
    m_addButton->setMenu(orders ? PopupMenu5 : nullptr);
    m_addButton->setPopupMode(orders ? QToolButton::InstantPopup : QToolButton::DelayedPopup);
    m_printButton->setVisible(orders);
    applyMenus();
}

void TfrmR_Docum::applyMenus()
{
    const RegisterMenus& menus = m_register.menus();
    for (int i = 0; i < 10; ++i)
        m_popup1[i]->setVisible(menus.popup1Shown[i]);
    for (int i = 0; i < 5; ++i) {
        m_popup5[i]->setVisible(menus.popup5Shown[i]);
        m_popup5[i]->setEnabled(menus.popup5Enabled[i]);
    }
}

// ---- Commands ----------------------------------------------------------------

void TfrmR_Docum::acExecExecute()
{
    m_register.load();
    showDates();
    gridOf(m_register.activeTab())->focusCurrentRow();
}

void TfrmR_Docum::acInsertItemUFExecute()
{
    // A commitment is added on its own tabs: on the payment orders the add
    // button only drops down the orders and the menus hide the item, so
    // Ctrl+Ins starts nothing there either.
    if (m_register.activeTab() == DocumentTable::PaymentOrders)
        return;
    const RegisterDialog dialog = m_register.prepareNewCommitment();
    if (dialog != RegisterDialog::None)
        openDialog(dialog);
}

void TfrmR_Docum::newOrder(DocumentKind kind)
{
    if (m_register.prepareOfferedOrder(kind))
        openDialog(DialogOfKind(kind));
}

void TfrmR_Docum::acUpdateExecute()
{
    const RegisterDialog dialog = m_register.prepareChange();
    if (dialog != RegisterDialog::None)
        openDialog(dialog);
}

void TfrmR_Docum::acPrintPdExecute()
{
    if (m_register.bufferOf(DocumentTable::PaymentOrders).isEmpty() || !m_register.openOrderForPrint())
        return;
    PrintRegisterPaymentOrder(m_register.qrSelR_ZP1().rows());
    m_register.qrSelR_ZP1().close();
}

void TfrmR_Docum::acHelpExecute()
{
    if (m_commitments.showHelp)
        m_commitments.showHelp(m_register.activeTab());
}

void TfrmR_Docum::openDialog(RegisterDialog dialog)
{
    const EditMode mode = m_register.editMode();
    MemTable& orders = m_register.bufferOf(DocumentTable::PaymentOrders);
    const auto& choose = m_commitments.selectFinCommitment;
    switch (dialog) {
    case RegisterDialog::LegalCommitment:
        if (m_commitments.openLegalCommitment)
            m_commitments.openLegalCommitment(m_register, m_register.bufferOf(DocumentTable::LegalCommitments), mode);
        break;
    case RegisterDialog::FinCommitment:
        if (m_commitments.openFinCommitment)
            m_commitments.openFinCommitment(m_register, m_register.bufferOf(DocumentTable::FinCommitments), mode);
        break;
    case RegisterDialog::PayOrder:
        OpenPayOrderForm(m_register, orders, mode, choose);
        break;
    case RegisterDialog::PayOther:
        OpenPayOtherForm(m_register, orders, mode, choose);
        break;
    case RegisterDialog::PayCash:
        OpenPayCashForm(m_register, orders, mode, choose);
        break;
    case RegisterDialog::PaySubv:
        OpenPaySubvForm(m_register, orders, mode, choose);
        break;
    default:
        break;
    }
}

// ---- Entry ---------------------------------------------------------------------

void ShowDocumentRegister(const RegisterCommitmentWindows& commitments)
{
    ShowRegisterWindow(frmR_Docum, QApplication::activeWindow(), commitments);
}
