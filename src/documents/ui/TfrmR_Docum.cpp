#include "documents/ui/TfrmR_Docum.h"

#include "ui_TfrmR_Docum.h"

#include "core/ProgramValues.h"
#include "core/RowState.h"
#include "core/ui/Commands.h"
#include "core/ui/MemGrid.h"
#include "datamodule/Tdm.h"
#include "documents/ui/PaymentOrderForms.h"
#include "documents/ui/RegisterColumns.h"
#include "excel/RegisterWorkbook.h"
#include "print/payments/PaymentOrderPrint.h"
#include "reference/Pickers.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

TfrmR_Docum* frmR_Docum = nullptr;

namespace {

QIcon stateIcon(const QStyle* style, const QVariant& op)
{
    switch (RowStateOf(op)) {
    case RowState::Deleted:
        return style->standardIcon(QStyle::SP_TrashIcon);
    case RowState::Marked:
        return style->standardIcon(QStyle::SP_DialogApplyButton);
    // A row the dialog changed whose write failed: not what the table holds.
    case RowState::Changed:
    case RowState::New:
        return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case RowState::Stored:
        break;
    }
    return {};
}

}  // namespace

TfrmR_Docum::TfrmR_Docum(QWidget* parent, RegisterCommitmentWindows commitments)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmR_Docum>()), m_register(dm()),
      m_commitments(std::move(commitments))
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    ui->cbPeriod->addItems(PeriodKindNames());
    ui->aAccount->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[\\p{L}\\d]{0,2}\\d{0,12}[\\d+-]{0,15}")), ui->aAccount));

    createActions();
    createToolBar();
    createMenus();
    setUpGrids();
    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);
    ui->mainLayout->addWidget(m_status);

    for (QWidget* w : std::initializer_list<QWidget*>{ui->cbPeriod, ui->cbSel, ui->stDa, ui->FinDA, ui->cbSK,
                                                      ui->aAccount})
        w->installEventFilter(this);

    connect(ui->cbPeriod, &QComboBox::currentIndexChanged, this, &TfrmR_Docum::cbPeriodChange);
    connect(ui->cbSel, &QComboBox::currentIndexChanged, this, &TfrmR_Docum::cbSelChange);
    connect(ui->stDa, &QDateEdit::dateChanged, this, [this](const QDate& d) { m_register.period().setStart(d); });
    connect(ui->FinDA, &QDateEdit::dateChanged, this, [this](const QDate& d) { m_register.period().setEnd(d); });
    connect(ui->cbSK, &QLineEdit::textChanged, this, &TfrmR_Docum::cbSKChange);
    connect(ui->cbSK, &ButtonEdit::editingLeft, this, &TfrmR_Docum::cbSKExit);
    connect(ui->cbSK, &ButtonEdit::buttonClicked, this, [this] { ui->cbSK->setText(SelectFund(ui->cbSK->text())); });
    connect(ui->aAccount, &QLineEdit::textChanged, this, &TfrmR_Docum::aAccountChange);
    connect(ui->aAccount, &ButtonEdit::editingLeft, this, [this] { m_register.accountLeft(); });
    connect(ui->aAccount, &ButtonEdit::buttonClicked, this,
            [this] { ui->aAccount->setText(SelectAccount(ui->aAccount->text())); });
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
    acExec = NewCommand(this, "acExec", QString(), QStringLiteral("Завантажити"));
    acInsertItemUF = NewCommand(this, "acInsertItemUF", QStringLiteral("Додати запис до реєстру "),
                             QStringLiteral("Додати запис до реєстру"), QKeySequence(Qt::CTRL | Qt::Key_Insert));
    acInsertItem = NewCommand(this, "acInsertItem", QStringLiteral("за видатками"), QStringLiteral("Додати ПД за видатками"),
                           QKeySequence(Qt::Key_Insert));
    acInsertItem2 = NewCommand(this, "acInsertItem2", QStringLiteral("за рахунками інших клієнтів"),
                            QStringLiteral("Додати ПД за рахунками інших клієнтів"), QKeySequence(Qt::CTRL | Qt::Key_V));
    acInsertItem1 = NewCommand(this, "acInsertItem1", QStringLiteral("за виплатою готівки"),
                            QStringLiteral("Додати ПД виплатою готівки"), QKeySequence(Qt::CTRL | Qt::Key_W));
    acInsertItem3 = NewCommand(this, "acInsertItem3", QStringLiteral("за міжбюджетними трансфертами"),
                            QStringLiteral("Додати ПД за міжбюджетними трансфертами"),
                            QKeySequence(Qt::CTRL | Qt::Key_H));
    acUpdate = NewCommand(this, "acUpdate", QStringLiteral("&Змінити"), QStringLiteral("Змінити"),
                       QKeySequence(Qt::CTRL | Qt::Key_Return));
    acEnable = NewCommand(this, "acEnable", QStringLiteral("&Відмітити"), QStringLiteral("Відмітити"));
    acEnableAll = NewCommand(this, "acEnableAll", QStringLiteral("Відмітити всі записи "),
                          QStringLiteral("Відмітити всі записи "));
    acRecallAll = NewCommand(this, "acRecallAll", QStringLiteral("Зняти відмітку з записів "),
                          QStringLiteral("Зняти відмітку з записів "));
    acDelete = NewCommand(this, "acDelete", QStringLiteral("&Вилучити"), QStringLiteral("Вилучити"),
                       QKeySequence(Qt::CTRL | Qt::Key_Delete));
    acPrintPd = NewCommand(this, "acPrintPd", QStringLiteral("Друк ПД"), QStringLiteral("Друк платіжного документу"),
                        QKeySequence(Qt::CTRL | Qt::Key_P));
    acExcel = NewCommand(this, "acExcel", QString(), QStringLiteral("Записати документи в таблицю Excel"));
    acZal = NewCommand(this, "acZal", QStringLiteral("Залишки"),
                    QStringLiteral("Залишки зобов\"язань/фінансових зобов\"язань"));
    acHelp = NewCommand(this, "acHelp", QStringLiteral("Допомога"), QString());
    acExit = NewCommand(this, "acExit", QString(), QStringLiteral("Вихід"));
    // The name of the payment order save. Only the order dialogs store an
    // order, each through DocumentRegister::acSavePExecute with the number the
    // order had when it opened, which the register does not know: no button,
    // menu or key offers the command and it starts nothing.
    acSaveP = NewCommand(this, "acSaveP", QStringLiteral("&Зберегти зміни"), QStringLiteral("Зберегти всі зміни"));
    // Ctrl+Enter on the keypad as well.
    acUpdate->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});

    const QStyle* s = style();
    acExec->setIcon(s->standardIcon(QStyle::SP_BrowserReload));
    acUpdate->setIcon(s->standardIcon(QStyle::SP_FileDialogDetailedView));
    acEnable->setIcon(s->standardIcon(QStyle::SP_DialogApplyButton));
    acEnableAll->setIcon(s->standardIcon(QStyle::SP_DialogYesButton));
    acRecallAll->setIcon(s->standardIcon(QStyle::SP_DialogResetButton));
    acDelete->setIcon(s->standardIcon(QStyle::SP_TrashIcon));
    acExcel->setIcon(s->standardIcon(QStyle::SP_DialogSaveButton));
    acHelp->setIcon(s->standardIcon(QStyle::SP_DialogHelpButton));
    acExit->setIcon(s->standardIcon(QStyle::SP_DialogCloseButton));

    connect(acExec, &QAction::triggered, this, &TfrmR_Docum::acExecExecute);
    connect(acInsertItemUF, &QAction::triggered, this, &TfrmR_Docum::acInsertItemUFExecute);
    connect(acInsertItem, &QAction::triggered, this, [this] { newOrder(DocumentKind::ExpenditureOrder); });
    connect(acInsertItem2, &QAction::triggered, this, [this] { newOrder(DocumentKind::OtherClientsOrder); });
    connect(acInsertItem1, &QAction::triggered, this, [this] { newOrder(DocumentKind::CashOrder); });
    connect(acInsertItem3, &QAction::triggered, this, [this] { newOrder(DocumentKind::TransferOrder); });
    connect(acUpdate, &QAction::triggered, this, &TfrmR_Docum::acUpdateExecute);
    connect(acEnable, &QAction::triggered, this, [this] { m_register.acEnableExecute(); });
    connect(acEnableAll, &QAction::triggered, this, [this] { m_register.acEnableAllExecute(); });
    connect(acRecallAll, &QAction::triggered, this, [this] { m_register.acRecallAllExecute(); });
    connect(acDelete, &QAction::triggered, this, [this] { m_register.acDeleteExecute(); });
    connect(acPrintPd, &QAction::triggered, this, &TfrmR_Docum::acPrintPdExecute);
    connect(acExcel, &QAction::triggered, this,
            [this] { Excel_Export_3(this, dm().dxMemR_ZU, dm().dxMemR_ZF, dm().dxMemR_ZP); });
    connect(acHelp, &QAction::triggered, this, &TfrmR_Docum::acHelpExecute);
    connect(acExit, &QAction::triggered, this, &QDialog::reject);

    connect(acZal, &QAction::triggered, this, [this] {
        const int kind = m_register.acZalExecute();
        showDates();
        if (kind != 0 && m_commitments.showBalances)
            m_commitments.showBalances(m_register, kind);
    });
}

void TfrmR_Docum::createToolBar()
{
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("toolBar"));
    bar->setIconSize(QSize(20, 20));
    bar->addAction(acExec);

    m_addButton = new QToolButton(bar);
    m_addButton->setObjectName(QStringLiteral("bAdd"));
    m_addButton->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    m_addButton->setToolTip(acInsertItemUF->toolTip());
    m_addButton->setStatusTip(acInsertItemUF->statusTip());
    connect(m_addButton, &QToolButton::clicked, this, [this] {
        if (m_register.activeTab() != DocumentTable::PaymentOrders)
            acInsertItemUF->trigger();
    });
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
    ui->mainLayout->insertWidget(0, bar);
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
        MemTable* buffer = &m_register.bufferOf(table);
        grid->setTable(buffer, RegisterColumns(table));
        grid->setRowIcon([this, buffer](int row) {
            const int op = buffer->fieldIndex(u"OP");
            return op < 0 || row >= buffer->rowCount() ? QIcon() : stateIcon(style(), buffer->value(row, op));
        });
        QTableView* view = grid->view();
        // Lines between rows only.
        view->setShowGrid(false);
        view->setStyleSheet(QStringLiteral("QTableView::item { border-bottom: 1px solid palette(midlight); }"));
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QTableView::customContextMenuRequested, this,
                [this, view](const QPoint& at) { PopupMenu1->popup(view->viewport()->mapToGlobal(at)); });
        connect(view, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
            if (index.isValid())
                m_register.acEnableExecute();
        });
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

void TfrmR_Docum::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmR_Docum::FormShow()
{
    m_register.open();
    {
        const QSignalBlocker block(ui->cbPeriod);
        ui->cbPeriod->setCurrentIndex(int(PeriodKind::Day));
    }
    showPeriod(m_register.period().setKind(PeriodKind::Day));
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
    QDialog::done(result);
}

bool TfrmR_Docum::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in a parameter field moves on to the next one.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && static_cast<QKeyEvent*>(event)->modifiers() == 0) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TfrmR_Docum::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        m_status->showMessage(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QDialog::event(event);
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
    if (m_register.acExecExecute()) {
        for (DocumentTable table :
             {DocumentTable::LegalCommitments, DocumentTable::FinCommitments, DocumentTable::PaymentOrders})
            gridOf(table)->view()->resizeColumnsToContents();
    }
    showDates();
    gridOf(m_register.activeTab())->focusCurrentRow();
}

void TfrmR_Docum::acInsertItemUFExecute()
{
    const RegisterDialog dialog = m_register.acInsertItemUFExecute();
    if (dialog != RegisterDialog::None)
        openDialog(dialog);
}

void TfrmR_Docum::newOrder(DocumentKind kind)
{
    if (m_register.prepareNewOrder(kind))
        openDialog(DialogOfKind(kind));
}

void TfrmR_Docum::acUpdateExecute()
{
    const RegisterDialog dialog = m_register.acUpdateExecute();
    if (dialog != RegisterDialog::None)
        openDialog(dialog);
}

void TfrmR_Docum::acPrintPdExecute()
{
    if (dm().dxMemR_ZP.isEmpty() || !m_register.openOrderForPrint())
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
    switch (dialog) {
    case RegisterDialog::LegalCommitment:
        if (m_commitments.openLegalCommitment)
            m_commitments.openLegalCommitment(m_register, dm().dxMemR_ZU, Program().EditMode);
        break;
    case RegisterDialog::FinCommitment:
        if (m_commitments.openFinCommitment)
            m_commitments.openFinCommitment(m_register, dm().dxMemR_ZF, Program().EditMode);
        break;
    case RegisterDialog::PayOrder:
        OpenPayOrderForm(m_register, dm().dxMemR_ZP, Program().EditMode, m_commitments.selectFinCommitment);
        break;
    case RegisterDialog::PayOther:
        OpenPayOtherForm(m_register, dm().dxMemR_ZP, Program().EditMode, m_commitments.selectFinCommitment);
        break;
    case RegisterDialog::PayCash:
        OpenPayCashForm(m_register, dm().dxMemR_ZP, Program().EditMode, m_commitments.selectFinCommitment);
        break;
    case RegisterDialog::PaySubv:
        OpenPaySubvForm(m_register, dm().dxMemR_ZP, Program().EditMode, m_commitments.selectFinCommitment);
        break;
    default:
        break;
    }
}

// ---- Entry ---------------------------------------------------------------------

void ShowDocumentRegister(const RegisterCommitmentWindows& commitments)
{
    TfrmR_Docum form(QApplication::activeWindow(), commitments);
    frmR_Docum = &form;
    form.exec();
    frmR_Docum = nullptr;
}
