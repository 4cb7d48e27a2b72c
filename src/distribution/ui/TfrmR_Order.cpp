#include "distribution/ui/TfrmR_Order.h"

#include "ui_TfrmR_Order.h"

#include "core/LetterMaps.h"
#include "core/Messages.h"
#include "core/Money.h"
#include "core/ProgramValues.h"
#include "core/ui/Commands.h"
#include "core/ui/ExchangeSaveDialog.h"
#include "core/ui/HelpWindow.h"
#include "core/ui/MemGrid.h"
#include "datamodule/Tdm.h"
#include "distribution/DistributionChecks.h"
#include "distribution/orders/OrderHelpText.h"
#include "distribution/prints/DistributionPrints.h"
#include "distribution/prints/OrderPrint.h"
#include "distribution/ui/PrintFileDialog.h"
#include "distribution/ui/TfrmOrder.h"
#include "reference/Pickers.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

#include <exception>

TfrmR_Order* frmR_Order = nullptr;

using namespace Qt::StringLiterals;

namespace {

// Names of the screen: the tables keep І and і as Latin letters.
QString repaired(const QVariant& value)
{
    return value.isNull() ? QString() : FixUkrLetters(value.toString());
}

QList<MemTableModel::Column> gridColumns()
{
    using Column = MemTableModel::Column;
    const auto editable = [](const char* field, const char* caption, bool right = false) {
        Column c{QLatin1String(field), QString::fromUtf8(caption)};
        c.editable = true;
        if (right)
            c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        return c;
    };
    const auto named = [](Column c) {
        c.format = repaired;
        return c;
    };
    Column mark{u"Kvkd"_s, u"*"_s};
    mark.format = [](const QVariant&) { return QString(); };  // shown as an image
    Column number{QString(), u"№ з/п"_s};
    number.rowNumber = true;
    Column sum = editable("S0", "Сума на перерах.");
    sum.footerSum = true;
    sum.format = [](const QVariant& value) {
        return value.isNull() ? u"0"_s : Money::fromDouble(value.toDouble()).toGroupedString(u' ', u'.');
    };
    return {mark,
            number,
            editable("Kpol", "КПОЛ"),
            editable("Kokpo", "Код за ЕДРПОУ"),
            named(editable("Polut", "Назва ГРК")),
            editable("Kvk", "КВК"),
            editable("Mfo", "МФО", true),
            named(editable("Nazb", "Назва банку")),
            editable("Nlsk", "№ рахунку"),
            editable("TPKVKMB", "ТПКВКМБ", true),
            editable("Kpk", "КПК"),
            editable("Kekv", "КЕКВ", true),
            sum,
            named(editable("Naz", "Примітка"))};
}

int columnOf(const MemTableModel* model, const QString& field)
{
    const QList<MemTableModel::Column>& columns = model->columns();
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

}  // namespace

TfrmR_Order::TfrmR_Order(QWidget* parent)
    : QDialog(parent),
      ui(std::make_unique<Ui::TfrmR_Order>()),
      m_register(dm(), dm().dxMemR_OR),
      m_corrections(dm(), dm().dxMemR_OR, OrderCorrections::Pickers{SelectBank, SelectCreditAccount})
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    ui->cxAccount->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d{0,14}"_s), ui->cxAccount));
    ui->cxNrgl->lineEdit()->setMaxLength(5);

    createActions();
    createToolBar();
    createMenus();
    setUpGrid();
    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);
    ui->mainLayout->addWidget(m_status);

    for (QWidget* w : std::initializer_list<QWidget*>{ui->cxAccount, ui->cxTer, ui->cxDagl, ui->cxNrgl})
        w->installEventFilter(this);
    ui->cxNrgl->lineEdit()->installEventFilter(this);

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
    acNew = NewCommand(this, "acNew", u"Нове розпорядження"_s, u"Новий розподіл"_s, QKeySequence(Qt::CTRL | Qt::Key_N));
    acExec = NewCommand(this, "acExec", u"Завантажити"_s, u"Завантажити"_s, QKeySequence(Qt::Key_F9));
    acInsert = NewCommand(this, "acInsert", u"Додати"_s, u"Додати запис до розпорядження"_s,
                          QKeySequence(Qt::Key_Insert));
    acDelete = NewCommand(this, "acDelete", u"Вилучити"_s, u"Вилучити"_s, QKeySequence(Qt::CTRL | Qt::Key_Delete));
    acEnabled = NewCommand(this, "acEnabled", u"Відмітити"_s, u"Відмітити запис"_s, QKeySequence(Qt::CTRL | Qt::Key_I));
    acEnableAll = NewCommand(this, "acEnableAll", u"Відмітити всі записи "_s,
                             u"Відмітити всі записи в розпорядженні"_s, QKeySequence(Qt::CTRL | Qt::Key_A));
    acRecallAll = NewCommand(this, "acRecallAll", u"Зняти відмітку"_s, u"Зняти відмітку з записів в розпорядженні"_s,
                             QKeySequence(Qt::CTRL | Qt::Key_Z));
    acSaveVdd = NewCommand(this, "acSaveVdd", u"Записати"_s, u"Записати відмічені записи в файл dbf"_s,
                           QKeySequence(Qt::CTRL | Qt::Key_S));
    acPrintDistr = NewCommand(this, "acPrintDistr", u"Друк"_s, u"Друк розпорядження"_s,
                              QKeySequence(Qt::CTRL | Qt::Key_P));
    acHelp = NewCommand(this, "acHelp", u"Допомога"_s, u"Допомога"_s);
    acExit = NewCommand(this, "acExit", u"Вихід"_s, u"Вихід"_s);
    // The line save of the line form, which calls it directly: no button,
    // menu or key offers it.
    acSaveD = NewCommand(this, "acSaveD", QString(), u"Збереження строчки розподілу в базі даних"_s);
    ui->bNew->setToolTip(u"Створити нове розпорядження"_s);
    ui->bNew->setStatusTip(u"Новий розподіл"_s);

    const QStyle* s = style();
    acNew->setIcon(s->standardIcon(QStyle::SP_FileIcon));
    acExec->setIcon(s->standardIcon(QStyle::SP_BrowserReload));
    acInsert->setIcon(s->standardIcon(QStyle::SP_FileDialogNewFolder));
    acDelete->setIcon(s->standardIcon(QStyle::SP_TrashIcon));
    acEnabled->setIcon(s->standardIcon(QStyle::SP_DialogApplyButton));
    acEnableAll->setIcon(s->standardIcon(QStyle::SP_DialogYesButton));
    acRecallAll->setIcon(s->standardIcon(QStyle::SP_DialogResetButton));
    acSaveVdd->setIcon(s->standardIcon(QStyle::SP_DialogSaveButton));
    acPrintDistr->setIcon(s->standardIcon(QStyle::SP_FileDialogListView));
    acHelp->setIcon(s->standardIcon(QStyle::SP_DialogHelpButton));
    acExit->setIcon(s->standardIcon(QStyle::SP_DialogCloseButton));
    ui->bNew->setIcon(acNew->icon());

    connect(acNew, &QAction::triggered, this, &TfrmR_Order::acNewExecute);
    connect(acExec, &QAction::triggered, this, &TfrmR_Order::acExecExecute);
    connect(acSaveD, &QAction::triggered, this, [this] { m_register.acSaveDExecute(); });
    connect(acInsert, &QAction::triggered, this, &TfrmR_Order::acInsertExecute);
    connect(acDelete, &QAction::triggered, this, &TfrmR_Order::acDeleteExecute);
    connect(acEnabled, &QAction::triggered, this, [this] { m_register.acEnabledExecute(); });
    connect(acEnableAll, &QAction::triggered, this, [this] { m_register.acEnableAllExecute(); });
    connect(acRecallAll, &QAction::triggered, this, [this] { m_register.acRecallAllExecute(); });
    connect(acSaveVdd, &QAction::triggered, this, &TfrmR_Order::acSaveVddExecute);
    connect(acPrintDistr, &QAction::triggered, this, &TfrmR_Order::acPrintDistrExecute);
    connect(acHelp, &QAction::triggered, this, [] { ShowOrdersHelp(); });
    connect(acExit, &QAction::triggered, this, &QDialog::reject);
}

void TfrmR_Order::createToolBar()
{
    auto* bar = new QToolBar(this);
    bar->setObjectName(u"toolBar"_s);
    bar->setIconSize(QSize(20, 20));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // "Новий" disables the button, not the command: F9 and the menu still
    // load an order.
    m_loadButton = new QToolButton(bar);
    m_loadButton->setObjectName(u"bLoad"_s);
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
    ui->mainLayout->insertWidget(2, bar);
}

void TfrmR_Order::createMenus()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    MenuItemFor(PopupMenu1, acExec->text(), acExec->statusTip(), acExec);
    MenuItemFor(PopupMenu1, acInsert->text(), u"Додати запис до розподілу"_s, acInsert);
    MenuItemFor(PopupMenu1, acDelete->text(), acDelete->statusTip(), acDelete);
    MenuItemFor(PopupMenu1, acEnabled->text(), acEnabled->statusTip(), acEnabled);
    MenuItemFor(PopupMenu1, acEnableAll->text(), u"Відмітити всі записи в розподілі"_s, acEnableAll);
    MenuItemFor(PopupMenu1, acRecallAll->text(), u"Зняти відмітку з записів в розподілі"_s, acRecallAll);
    PopupMenu1->addSeparator();
    MenuItemFor(PopupMenu1, u"Записати в файл"_s, u"Записати відмічені записи в файл"_s, acSaveVdd);
    MenuItemFor(PopupMenu1, acPrintDistr->text(), u"Друк розподілу"_s, acPrintDistr);
}

void TfrmR_Order::setUpGrid()
{
    MemGrid* grid = ui->cxGrid1;
    MemTable* lines = &dm().dxMemR_OR;
    grid->setTable(lines, gridColumns());
    grid->setRowIcon([this, lines](int row) {
        if (row >= lines->rowCount())
            return QIcon();
        switch (CodeValue(lines->value(row, u"Kvkd"))) {
        case 3:
            return style()->standardIcon(QStyle::SP_TrashIcon);
        case 4:
            return style()->standardIcon(QStyle::SP_DialogApplyButton);
        default:
            return QIcon();
        }
    });
    grid->setCellEditing(true);
    grid->model()->setCellEditHandler([this, lines](int row, int field, const QVariant& value) {
        return m_corrections.cellTyped(row, lines->fieldName(field), value);
    });
    for (const QString& field : {u"Mfo"_s, u"Nlsk"_s}) {
        grid->setCellPicker(field, [this, lines, field](const QString&) {
            const int row = lines->currentRow();
            m_corrections.pickerPressed(row, field);
            return cellText(row, field);
        });
    }
    QTableView* view = grid->view();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QTableView::customContextMenuRequested, this,
            [this, view](const QPoint& at) { PopupMenu1->popup(view->viewport()->mapToGlobal(at)); });
    connect(grid, &MemGrid::activated, this, [this] { m_register.acEnabledExecute(); });
}

QString TfrmR_Order::cellText(int row, const QString& field) const
{
    const MemTableModel* model = ui->cxGrid1->model();
    return model->data(model->index(row, columnOf(model, field)), Qt::DisplayRole).toString();
}

// ---- Opening and closing -------------------------------------------------------

void TfrmR_Order::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmR_Order::FormShow()
{
    m_register.open();
    fillNumberList();
    showHeader();
    ui->cxGrid1->view()->resizeColumnsToContents();
}

void TfrmR_Order::done(int result)
{
    // The fields lose the focus as the window goes; nothing is stored then.
    m_leaving = true;
    m_register.close();
    QDialog::done(result);
}

bool TfrmR_Order::eventFilter(QObject* watched, QEvent* event)
{
    const bool number = watched == ui->cxNrgl || watched == ui->cxNrgl->lineEdit();
    if (event->type() == QEvent::KeyPress) {
        // Enter in a header field moves on to the next control.
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == 0) {
            focusNextChild();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && !m_leaving) {
        if (watched == ui->cxDagl)
            dateLeft();
        else if (watched == ui->cxTer)
            territoryLeft();
        else if (number)
            m_register.setNumberText(ui->cxNrgl->currentText());
    }
    return QDialog::eventFilter(watched, event);
}

bool TfrmR_Order::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        m_status->showMessage(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QDialog::event(event);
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
// a command started by a key or the toolbar then sees what is shown.
void TfrmR_Order::takeHeaderField()
{
    QWidget* focused = QApplication::focusWidget();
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
    m_register.acNewExecute();
    showHeader();
    ui->cxAccount->setFocus();
}

void TfrmR_Order::acExecExecute()
{
    ui->cxGrid1->finishEditing();
    takeHeaderField();
    m_register.acExecExecute();
    showHeader();
    ui->cxGrid1->view()->resizeColumnsToContents();
    ui->cxGrid1->focusCurrentRow();
}

void TfrmR_Order::accountLeft()
{
    if (ui->cxAccount->text() == m_register.account())
        return;
    m_leaving = true;
    m_register.setAccount(ui->cxAccount->text());
    const bool known = dm().dxMemAccD.find({u"Account"_s}, {ui->cxAccount->text().trimmed()}) >= 0;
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
}

void TfrmR_Order::acInsertExecute()
{
    ui->cxGrid1->finishEditing();
    takeHeaderField();
    if (!m_register.acInsertExecute())
        return;
    // A form that cannot be made opens nothing; the register stays as it was.
    try {
        OpenOrderLineForm(dm().dxMemR_OR, Program().EditMode);
    } catch (const std::exception&) {
    }
    ui->cxGrid1->focusCurrentRow();
}

void TfrmR_Order::acDeleteExecute()
{
    ui->cxGrid1->finishEditing();
    m_register.acDeleteExecute();
}

void TfrmR_Order::acSaveVddExecute()
{
    ui->cxGrid1->finishEditing();
    takeHeaderField();
    ExchangeSaveDialog dialog(this, u"Зберегти документи в файлі DBF "_s);
    m_register.acSaveVddExecute(dialog);
    ui->cxGrid1->view()->viewport()->update();
}

void TfrmR_Order::acPrintDistrExecute()
{
    ui->cxGrid1->finishEditing();
    try {
        PrintOrder(PrintFileDialog(this));
    } catch (const std::exception&) {
        ShowMessage(PrintedFileFailure());
    }
}

// ---- Entries ---------------------------------------------------------------------

void ShowOrdersRegister()
{
    if (!OrdersRegisterReady())
        return;
    TfrmR_Order form(QApplication::activeWindow());
    frmR_Order = &form;
    form.exec();
    frmR_Order = nullptr;
}

void ShowOrdersHelp()
{
    ShowHelpWindow(u"TfrmR_OrderHlp"_s, OrderHelpText());
}
