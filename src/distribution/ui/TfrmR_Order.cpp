#include "distribution/ui/TfrmR_Order.h"

#include "ui_TfrmR_Order.h"

#include "core/messages/FailureText.h"
#include "core/messages/Messages.h"
#include "core/values/Money.h"
#include "core/writer/ProgramValuesWriter.h"
#include "core/settings/Settings.h"
#include "core/ui/CommandBar.h"
#include "core/ui/Commands.h"
#include "core/ui/ExchangeSaveDialog.h"
#include "core/ui/HelpWindow.h"
#include "core/ui/MemGrid.h"
#include "distribution/DistributionChecks.h"
#include "distribution/orders/OrderHelpText.h"
#include "distribution/prints/DistributionPrints.h"
#include "distribution/prints/OrderPrint.h"
#include "distribution/ui/DataModuleDistributionSources.h"
#include "distribution/ui/LineColumns.h"
#include "distribution/ui/PrintFileDialog.h"
#include "distribution/ui/TfrmOrder.h"
#include "reference/ui/Pickers.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

#include <exception>
#include <new>

TfrmR_Order* frmR_Order = nullptr;


namespace {

QList<MemTableModel::Column> gridColumns()
{
    using namespace linecolumns;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    Column sum = Corrected("S0", "Сума на перерах.");
    sum.footerSum = true;
    sum.format = [](const QVariant& value) {
        return value.isNull() ? QStringLiteral("0") : Money::fromDouble(value.toDouble()).toGroupedString(u' ', u'.');
    };
    return {MemTableModel::rowImageColumn(QStringLiteral("Kvkd")),
            MemTableModel::rowNumberColumn(),
            Corrected("Kpol", "КПОЛ"),
            Corrected("Kokpo", "Код за ЕДРПОУ"),
            Named(Corrected("Polut", "Назва ГРК")),
            Corrected("Kvk", "КВК"),
            Corrected("Mfo", "МФО", right),
            Named(Corrected("Nazb", "Назва банку")),
            Corrected("Nlsk", "№ рахунку"),
            Corrected("TPKVKMB", "ТПКВКМБ", right),
            Programme(Corrected("Kpk", "КПК")),
            Corrected("Kekv", "КЕКВ", right),
            sum,
            Named(Corrected("Naz", "Примітка"))};
}

}  // namespace

TfrmR_Order::TfrmR_Order(QWidget* parent)
    : RegisterWindow(parent),
      ui(std::make_unique<Ui::TfrmR_Order>()),
      m_register(DataModuleDistributionSources(), Program().NameTer),
      m_corrections(m_register.sources(), m_register.dxMemR_OR,
                    OrderCorrections::Pickers{SelectBank, SelectCreditAccount})
{
    ui->setupUi(this);
    ui->cxAccount->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,14}")),
                                                                ui->cxAccount));
    ui->cxNrgl->lineEdit()->setMaxLength(5);

    createActions();
    createToolBar();
    createMenus();
    setUpGrid();
    addHintBar(ui->mainLayout);

    moveOnWithEnter({ui->cxAccount, ui->cxTer, ui->cxDagl, ui->cxNrgl, ui->cxNrgl->lineEdit()});

    connect(ui->bNew, &QToolButton::clicked, acNew, &QAction::trigger);
    connect(ui->cxAccount, &ButtonEdit::editingLeft, this, &TfrmR_Order::accountLeft);
    connect(ui->cxAccount, &ButtonEdit::buttonClicked, this, &TfrmR_Order::pickSourceAccount);
    connect(ui->cxNrgl, &QComboBox::activated, this, &TfrmR_Order::numberChosen);
    connect(ui->btToday, &QToolButton::clicked, this, [this] {
        ui->cxDagl->setDate(QDate::currentDate());
        ui->cxDagl->setFocus();
    });
}

TfrmR_Order::~TfrmR_Order()
{
    if (frmR_Order == this)
        frmR_Order = nullptr;
}

// ---- Building the window -------------------------------------------------------

void TfrmR_Order::createActions()
{
    addCommands({
        {&acNew, "acNew", QStringLiteral("Нове розпорядження"), QStringLiteral("Новий розподіл"),
         QKeySequence(Qt::CTRL | Qt::Key_N), QStyle::SP_FileIcon, [this] { acNewExecute(); }},
        {&acExec, "acExec", QStringLiteral("Завантажити"), QStringLiteral("Завантажити"), QKeySequence(Qt::Key_F9),
         QStyle::SP_BrowserReload, [this] { acExecExecute(); }},
        {&acInsert, "acInsert", QStringLiteral("Додати"), QStringLiteral("Додати запис до розпорядження"),
         QKeySequence(Qt::Key_Insert), QStyle::SP_FileDialogNewFolder, [this] { acInsertExecute(); }},
        {&acDelete, "acDelete", QStringLiteral("Вилучити"), QStringLiteral("Вилучити"),
         QKeySequence(Qt::CTRL | Qt::Key_Delete), QStyle::SP_TrashIcon, [this] { acDeleteExecute(); }},
        {&acEnabled, "acEnabled", QStringLiteral("Відмітити"), QStringLiteral("Відмітити запис"),
         QKeySequence(Qt::CTRL | Qt::Key_I), QStyle::SP_DialogApplyButton, [this] { m_register.toggleMark(); }},
        {&acEnableAll, "acEnableAll", QStringLiteral("Відмітити всі записи "),
         QStringLiteral("Відмітити всі записи в розпорядженні"), QKeySequence(Qt::CTRL | Qt::Key_A),
         QStyle::SP_DialogYesButton, [this] { m_register.markAll(); }},
        {&acRecallAll, "acRecallAll", QStringLiteral("Зняти відмітку"),
         QStringLiteral("Зняти відмітку з записів в розпорядженні"), QKeySequence(Qt::CTRL | Qt::Key_Z),
         QStyle::SP_DialogResetButton, [this] { m_register.unmarkAll(); }},
        {&acSaveVdd, "acSaveVdd", QStringLiteral("Записати"), QStringLiteral("Записати відмічені записи в файл dbf"),
         QKeySequence(Qt::CTRL | Qt::Key_S), QStyle::SP_DialogSaveButton, [this] { acSaveVddExecute(); }},
        {&acPrintDistr, "acPrintDistr", QStringLiteral("Друк"), QStringLiteral("Друк розпорядження"),
         QKeySequence(Qt::CTRL | Qt::Key_P), QStyle::SP_FileDialogListView, [this] { acPrintDistrExecute(); }},
        {&acHelp,
         "acHelp",
         QStringLiteral("Допомога"),
         QStringLiteral("Допомога"),
         {},
         QStyle::SP_DialogHelpButton,
         [] { ShowOrdersHelp(); }},
        {&acExit,
         "acExit",
         QStringLiteral("Вихід"),
         QStringLiteral("Вихід"),
         {},
         QStyle::SP_DialogCloseButton,
         [this] { reject(); }},
        // The line save of the line form, which calls it directly: no
        // button, menu or key offers it.
        {&acSaveD,
         "acSaveD",
         QString(),
         QStringLiteral("Збереження строчки розподілу в базі даних"),
         {},
         QStyle::SP_CustomBase,
         [this] { m_register.saveRow(); }},
    });
    ui->bNew->setToolTip(QStringLiteral("Створити нове розпорядження"));
    ui->bNew->setStatusTip(QStringLiteral("Новий розподіл"));
    ui->bNew->setIcon(acNew->icon());
}

void TfrmR_Order::createToolBar()
{
    CommandBar* bar = addCommandBar(ui->mainLayout, 2, Qt::ToolButtonTextBesideIcon);
    // "Новий" disables the button, not the command: F9 and the menu still
    // load an order.
    m_loadButton = new QToolButton(bar);
    m_loadButton->setObjectName(QStringLiteral("bLoad"));
    m_loadButton->setText(acExec->text());
    m_loadButton->setIcon(acExec->icon());
    m_loadButton->setToolTip(acExec->toolTip());
    m_loadButton->setStatusTip(acExec->statusTip());
    m_loadButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(m_loadButton, &QToolButton::clicked, acExec, &QAction::trigger);
    bar->addWidget(m_loadButton);
    bar->addSeparator();
    for (QAction* a : {acInsert, acDelete, acEnabled, acEnableAll, acRecallAll, acSaveVdd, acPrintDistr})
        bar->addAction(a);
    bar->addSeparator();
    bar->addAction(acHelp);
    bar->addAction(acExit);
}

void TfrmR_Order::createMenus()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    MenuItemFor(PopupMenu1, acExec->text(), acExec->statusTip(), acExec);
    MenuItemFor(PopupMenu1, acInsert->text(), QStringLiteral("Додати запис до розподілу"), acInsert);
    MenuItemFor(PopupMenu1, acDelete->text(), acDelete->statusTip(), acDelete);
    MenuItemFor(PopupMenu1, acEnabled->text(), acEnabled->statusTip(), acEnabled);
    MenuItemFor(PopupMenu1, acEnableAll->text(), QStringLiteral("Відмітити всі записи в розподілі"), acEnableAll);
    MenuItemFor(PopupMenu1, acRecallAll->text(), QStringLiteral("Зняти відмітку з записів в розподілі"), acRecallAll);
    PopupMenu1->addSeparator();
    MenuItemFor(PopupMenu1, QStringLiteral("Записати в файл"), QStringLiteral("Записати відмічені записи в файл"),
                acSaveVdd);
    MenuItemFor(PopupMenu1, acPrintDistr->text(), QStringLiteral("Друк розподілу"), acPrintDistr);
}

void TfrmR_Order::setUpGrid()
{
    MemGrid* grid = ui->cxGrid1;
    grid->setTable(&m_register.dxMemR_OR, gridColumns());
    RegisterWindow::setUpGrid(grid);
    showRowStates(grid, QStringLiteral("Kvkd"));
    correctInGrid(
        grid,
        [this](int row, const QString& field, const QVariant& value) {
            return m_corrections.cellTyped(row, field, value);
        },
        {QStringLiteral("Mfo"), QStringLiteral("Nlsk")},
        [this](int row, const QString& field) { m_corrections.pickerPressed(row, field); });
    popUpOn(grid, PopupMenu1);
    connect(grid, &MemGrid::activated, this, [this] { m_register.toggleMark(); });
}

// ---- Opening and closing -------------------------------------------------------

void TfrmR_Order::FormShow()
{
    m_register.open();
    fillNumberList();
    showHeader();
}

void TfrmR_Order::done(int result)
{
    // The fields lose the focus as the window goes; nothing is stored then.
    m_leaving = true;
    m_register.close();
    RegisterWindow::done(result);
}

bool TfrmR_Order::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && !m_leaving) {
        if (watched == ui->cxDagl)
            dateLeft();
        else if (watched == ui->cxTer)
            territoryLeft();
        else if (watched == ui->cxNrgl || watched == ui->cxNrgl->lineEdit())
            m_register.setNumberText(ui->cxNrgl->currentText());
    }
    return RegisterWindow::eventFilter(watched, event);
}

// The header as the register holds it.
void TfrmR_Order::showHeader()
{
    const QSignalBlocker blockAccount(ui->cxAccount);
    const QSignalBlocker blockDate(ui->cxDagl);
    const QSignalBlocker blockNumber(ui->cxNrgl);
    ui->cxAccount->setText(m_register.account());
    ui->cxTer->setText(m_register.territory());
    ui->cxBudget->setText(m_register.budget());
    ui->cxNrgl->setEditText(m_register.numberText());
    if (m_register.date().isValid())
        ui->cxDagl->setDate(m_register.date());
    const bool editable = m_register.headerEditable();
    for (QWidget* w : std::initializer_list<QWidget*>{ui->cxAccount, ui->cxTer, ui->cxDagl, ui->btToday})
        w->setEnabled(editable);
    m_loadButton->setEnabled(!editable);
}

void TfrmR_Order::fillNumberList()
{
    const QSignalBlocker block(ui->cxNrgl);
    ui->cxNrgl->clear();
    for (const OrderTables::NumberDate& n : m_register.numbers())
        ui->cxNrgl->addItem(n.number);
}

// The header field being typed is taken first, as leaving it would take it:
// a command started by a key or the toolbar then sees what is shown, and New
// keeps the territory typed and the date of the order it leaves.
void TfrmR_Order::takeHeaderField()
{
    QWidget* focused = QApplication::focusWidget();
    TakeTypedValue(focused);
    if (focused == ui->cxNrgl || focused == ui->cxNrgl->lineEdit())
        m_register.setNumberText(ui->cxNrgl->currentText());
    else if (focused == ui->cxDagl)
        dateLeft();
    else if (focused == ui->cxAccount)
        accountLeft();
    else if (focused == ui->cxTer)
        territoryLeft();
}

// ---- Commands ------------------------------------------------------------------

void TfrmR_Order::acNewExecute()
{
    ui->cxGrid1->finishEditing();
    takeHeaderField();
    m_register.startNew(QDate::currentDate());
    showHeader();
    ui->cxAccount->setFocus();
}

void TfrmR_Order::acExecExecute()
{
    ui->cxGrid1->finishEditing();
    takeHeaderField();
    m_register.load();
    showHeader();
    ui->cxGrid1->focusCurrentRow();
}

void TfrmR_Order::accountLeft()
{
    if (ui->cxAccount->text() == m_register.account())
        return;
    m_leaving = true;
    m_register.setAccount(ui->cxAccount->text());
    const bool known =
        m_register.sources().sourceAccounts.find({QStringLiteral("Account")}, {ui->cxAccount->text().trimmed()}) >= 0;
    m_register.accountChanged();
    m_leaving = false;
    if (!known)
        ui->cxAccount->setFocus();
}

void TfrmR_Order::pickSourceAccount()
{
    ui->cxAccount->setText(SelectSourceAccount(ui->cxAccount->text()));
    accountLeft();
}

void TfrmR_Order::numberChosen(int index)
{
    m_register.numberChosen(index);
    showHeader();
}

void TfrmR_Order::dateLeft()
{
    m_leaving = true;
    m_register.setNumberText(ui->cxNrgl->currentText());
    m_register.setDate(ui->cxDagl->date());
    m_register.dateLeft();
    showHeader();
    m_leaving = false;
}

void TfrmR_Order::territoryLeft()
{
    m_register.setTerritory(ui->cxTer->text());
    m_register.territoryLeft();
    // The territory is a setting the user keeps changing here, each time it is left.
    WritableProgram().NameTer = m_register.territory();
    SaveTerritoryName();
}

void TfrmR_Order::acInsertExecute()
{
    ui->cxGrid1->finishEditing();
    takeHeaderField();
    if (!m_register.prepareNewLine())
        return;
    // A form that cannot be made for its data opens nothing; the register
    // stays as it was. Memory that ran out is told by the command's guard.
    try {
        OpenOrderLineForm(m_register.dxMemR_OR, EditMode::Add);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
    }
    ui->cxGrid1->focusCurrentRow();
}

void TfrmR_Order::acDeleteExecute()
{
    ui->cxGrid1->finishEditing();
    m_register.deleteCurrent();
}

void TfrmR_Order::acSaveVddExecute()
{
    ui->cxGrid1->finishEditing();
    takeHeaderField();
    ExchangeSaveDialog dialog(this, QStringLiteral("Зберегти документи в файлі DBF "));
    m_register.writeExchangeFile(dialog);
    ui->cxGrid1->view()->viewport()->update();
}

void TfrmR_Order::acPrintDistrExecute()
{
    ui->cxGrid1->finishEditing();
    try {
        PrintOrder(PrintFileDialog(this));
    } catch (const std::exception& e) {
        ShowFailure(e, ActionFailure{PrintedFileFailure(), MessageKind::Information});
    }
}

// ---- Entries ---------------------------------------------------------------------

void ShowOrdersRegister()
{
    if (OrdersRegisterReady())
        ShowRegisterWindow(frmR_Order, QApplication::activeWindow());
}

void ShowOrdersHelp()
{
    ShowHelpWindow(QStringLiteral("TfrmR_OrderHlp"), OrderHelpText());
}
