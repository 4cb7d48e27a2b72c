#include "distribution/ui/TfrmR_Distrib.h"

#include "ui_TfrmR_Distrib.h"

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
#include "distribution/DistributionHelpText.h"
#include "distribution/prints/DistributionPrints.h"
#include "distribution/ui/DistribEntryForms.h"
#include "distribution/ui/PrintFileDialog.h"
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
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <exception>

TfrmR_Distrib* frmR_Distrib = nullptr;

using namespace Qt::StringLiterals;

namespace {

// Names of the screen: the tables keep І and і as Latin letters.
QString repaired(const QVariant& value)
{
    return value.isNull() ? QString() : FixUkrLetters(value.toString());
}

// "#0.00": a sum without groups, an empty one as "0".
QString plainSum(const QVariant& value)
{
    return value.isNull() ? u"0"_s : Money::fromDouble(value.toDouble()).toString();
}

QString codeOrZero(const QVariant& value)
{
    return value.isNull() ? u"0"_s : value.toString();
}

QList<MemTableModel::Column> gridColumns()
{
    using Column = MemTableModel::Column;
    const auto editable = [](const char* field, const char* caption) {
        Column c{QLatin1String(field), QString::fromUtf8(caption)};
        c.editable = true;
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
    Column s1 = editable("S1", "Сума на перерах.");
    s1.footerSum = true;
    s1.format = plainSum;
    Column s2 = editable("S2", "Сума на оплату рах.");
    s2.footerSum = true;
    Column kod = editable("KOD", "Код надходжень СФ");
    kod.format = codeOrZero;
    return {mark,
            number,
            editable("Uor", "Код ГУОРУ"),
            named(Column{u"Nob"_s, u"Назва ГУОРУ"_s}),
            editable("Vor", "Код УОР"),
            named(Column{u"Nra"_s, u"Назва УОР"_s}),
            editable("Kpol", "КПОЛ"),
            editable("Kokpo", "Код за ЕДРПОУ"),
            named(editable("Polut", "Назва організації одержувача")),
            editable("Mfo", "МФО"),
            named(editable("Nazb", "Назва банку")),
            editable("Nlsk", "№ рахунку"),
            editable("Kpk", "КПК"),
            editable("Kfk", "КФК"),
            editable("Kekv", "КЕКВ"),
            s1,
            s2,
            named(editable("Naz", "Примітка")),
            kod};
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

TfrmR_Distrib::TfrmR_Distrib(QWidget* parent)
    : QDialog(parent),
      ui(std::make_unique<Ui::TfrmR_Distrib>()),
      m_register(dm(), dm().dxMemR_DR),
      m_corrections(dm(), dm().dxMemR_DR, DistributionCorrections::Pickers{SelectUor, SelectVor, SelectBank,
                                                                      SelectCreditAccount,
                                                                      [](const QString& d) { return SelectPayee(d); }})
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowTitle(DistributionRegisterCaption(Program().VidB));
    ui->cxAccount->setValidator(new QRegularExpressionValidator(
        QRegularExpression(u"[A-Za-z0-9]{0,2}[0-9]{0,27}"_s), ui->cxAccount));

    createActions();
    createToolBar();
    createMenus();
    setUpGrid();
    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);
    ui->mainLayout->addWidget(m_status);

    for (QWidget* w : std::initializer_list<QWidget*>{ui->cxAccount, ui->cxBudget, ui->BaseNum, ui->cxDagl})
        w->installEventFilter(this);

    connect(ui->bNew, &QToolButton::clicked, acNew, &QAction::trigger);
    connect(ui->cxAccount, &ButtonEdit::editingLeft, this, &TfrmR_Distrib::accountLeft);
    connect(ui->cxAccount, &ButtonEdit::buttonClicked, this, &TfrmR_Distrib::pickSourceAccount);
    connect(ui->rbAllocation, &QRadioButton::toggled, this,
            [this](bool on) { if (on) m_register.setKind(DistributionKind::Allocation); });
    connect(ui->rbCredit, &QRadioButton::toggled, this,
            [this](bool on) { if (on) m_register.setKind(DistributionKind::Credit); });
    connect(ui->rbTransfer, &QRadioButton::toggled, this,
            [this](bool on) { if (on) m_register.setKind(DistributionKind::Transfer); });
    connect(ui->btToday, &QToolButton::clicked, this, [this] {
        ui->cxDagl->setDate(QDate::currentDate());
        ui->cxDagl->setFocus();
    });
}

TfrmR_Distrib::~TfrmR_Distrib()
{
    if (frmR_Distrib == this)
        frmR_Distrib = nullptr;
}

// ---- Building the window -------------------------------------------------------

void TfrmR_Distrib::createActions()
{
    acNew = NewCommand(this, "acNew", u"Новий розподіл"_s, u"Новий розподіл"_s, QKeySequence(Qt::CTRL | Qt::Key_N));
    acInsert = NewCommand(this, "acInsert", u"Додати"_s, u"Додати запис до розподілу"_s, QKeySequence(Qt::Key_Insert));
    acRekv = NewCommand(this, "acRekv", u"Заміна реквізитів"_s,
                           u"Заміна реквізитів підписувачів в поточному розподілі згідно заданим в налаштуванні"_s);
    acDelete = NewCommand(this, "acDelete", u"Вилучити"_s, u"Вилучити"_s, QKeySequence(Qt::CTRL | Qt::Key_Delete));
    acEnabled = NewCommand(this, "acEnabled", u"Відмітити"_s, u"Відмітити запис"_s, QKeySequence(Qt::CTRL | Qt::Key_I));
    acEnableAll = NewCommand(this, "acEnableAll", u"Відмітити всі записи "_s, u"Відмітити всі записи в розподілі"_s,
                                QKeySequence(Qt::CTRL | Qt::Key_A));
    acRecallAll = NewCommand(this, "acRecallAll", u"Зняти відмітку"_s, u"Зняти відмітку з записів в розподілі"_s,
                                QKeySequence(Qt::CTRL | Qt::Key_Z));
    const QString saveHint = Program().VidB == u"ДБ" ? u"Записати відмічені записи в файл VDD.dbf"_s
                                                      : u"Записати відмічені записи в файл"_s;
    acSaveVdd = NewCommand(this, "acSaveVdd", u"Записати"_s, saveHint, QKeySequence(Qt::CTRL | Qt::Key_S));
    acPrintDistr = NewCommand(this, "acPrintDistr", u"Друк"_s, u"Друк розподілу"_s, QKeySequence(Qt::CTRL | Qt::Key_P));
    acHelp = NewCommand(this, "acHelp", u"Допомога"_s, QString());
    acExit = NewCommand(this, "acExit", u"Вихід"_s, QString());
    acExec = NewCommand(this, "acExec", u"Завантажити"_s, QString(), QKeySequence(Qt::Key_F9));
    // The line save of the entry forms, which call it directly: no button,
    // menu or key offers it.
    acSaveD = NewCommand(this, "acSaveD", QString(), u"Збереження строчки розподілу в базі даних"_s);

    const QStyle* s = style();
    acNew->setIcon(s->standardIcon(QStyle::SP_FileIcon));
    acInsert->setIcon(s->standardIcon(QStyle::SP_FileDialogNewFolder));
    acRekv->setIcon(s->standardIcon(QStyle::SP_FileDialogDetailedView));
    acDelete->setIcon(s->standardIcon(QStyle::SP_TrashIcon));
    acEnabled->setIcon(s->standardIcon(QStyle::SP_DialogApplyButton));
    acEnableAll->setIcon(s->standardIcon(QStyle::SP_DialogYesButton));
    acRecallAll->setIcon(s->standardIcon(QStyle::SP_DialogResetButton));
    acSaveVdd->setIcon(s->standardIcon(QStyle::SP_DialogSaveButton));
    acPrintDistr->setIcon(s->standardIcon(QStyle::SP_FileDialogListView));
    acHelp->setIcon(s->standardIcon(QStyle::SP_DialogHelpButton));
    acExit->setIcon(s->standardIcon(QStyle::SP_DialogCloseButton));
    acExec->setIcon(s->standardIcon(QStyle::SP_BrowserReload));
    ui->bNew->setDefaultAction(nullptr);
    ui->bNew->setIcon(acNew->icon());

    connect(acNew, &QAction::triggered, this, &TfrmR_Distrib::acNewExecute);
    connect(acInsert, &QAction::triggered, this, &TfrmR_Distrib::acInsertExecute);
    connect(acSaveVdd, &QAction::triggered, this, &TfrmR_Distrib::acSaveVddExecute);
    connect(acPrintDistr, &QAction::triggered, this, &TfrmR_Distrib::acPrintDistrExecute);
    connect(acRekv, &QAction::triggered, this, [this] { m_register.replaceSignatories(); });
    connect(acDelete, &QAction::triggered, this, &TfrmR_Distrib::acDeleteExecute);
    connect(acEnabled, &QAction::triggered, this, [this] { m_register.acEnabledExecute(); });
    connect(acEnableAll, &QAction::triggered, this, [this] { m_register.acEnableAllExecute(); });
    connect(acRecallAll, &QAction::triggered, this, [this] { m_register.acRecallAllExecute(); });
    connect(acHelp, &QAction::triggered, this, [] { ShowDistribHelp(); });
    connect(acExit, &QAction::triggered, this, &QDialog::reject);
    connect(acExec, &QAction::triggered, this, &TfrmR_Distrib::acExecExecute);
    connect(acSaveD, &QAction::triggered, this, &TfrmR_Distrib::acSaveDExecute);
}

void TfrmR_Distrib::createToolBar()
{
    auto* bar = new QToolBar(this);
    bar->setObjectName(u"toolBar"_s);
    bar->setIconSize(QSize(20, 20));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addAction(acInsert);
    bar->addAction(acRekv);
    bar->addAction(acDelete);
    bar->addSeparator();
    bar->addAction(acEnabled);
    bar->addAction(acEnableAll);
    bar->addAction(acRecallAll);
    bar->addSeparator();
    bar->addAction(acSaveVdd);
    bar->addAction(acPrintDistr);

    m_archiveMenu = new QMenu(this);
    m_archiveMenu->setObjectName(u"pmArchive"_s);
    m_archiveButton = new QToolButton(bar);
    m_archiveButton->setObjectName(u"bArchive"_s);
    m_archiveButton->setText(u"Розподіл з архіву"_s);
    m_archiveButton->setToolTip(u"Вибір розподілу з архівної бази для перегляду та створення нового розподілу"_s);
    m_archiveButton->setStatusTip(m_archiveButton->toolTip());
    m_archiveButton->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    m_archiveButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_archiveButton->setPopupMode(QToolButton::InstantPopup);
    m_archiveButton->setMenu(m_archiveMenu);
    bar->addWidget(m_archiveButton);
    bar->addSeparator();
    bar->addAction(acHelp);
    bar->addAction(acExit);
    ui->mainLayout->insertWidget(2, bar);
}

void TfrmR_Distrib::createMenus()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    for (QAction* a : {acInsert, acDelete, acEnabled, acEnableAll, acRecallAll})
        MenuItemFor(PopupMenu1, a->text(), a->statusTip(), a)->setEnabled(a->isEnabled());
    PopupMenu1->addSeparator();
    MenuItemFor(PopupMenu1, u"Записати в файл"_s, acSaveVdd->statusTip(), acSaveVdd)->setEnabled(acSaveVdd->isEnabled());
    MenuItemFor(PopupMenu1, acPrintDistr->text(), acPrintDistr->statusTip(), acPrintDistr)
        ->setEnabled(acPrintDistr->isEnabled());
    PopupMenu1->addSeparator();
    MenuItemFor(PopupMenu1, acExec->text(), acExec->statusTip(), acExec);
}

void TfrmR_Distrib::setUpGrid()
{
    MemGrid* grid = ui->cxGrid1;
    MemTable* lines = &dm().dxMemR_DR;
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
    for (const QString& field : {u"Uor"_s, u"Vor"_s, u"Mfo"_s, u"Nlsk"_s}) {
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

    // The codes of one classification kind only.
    const MemTableModel* model = grid->model();
    if (Program().VidB == u"ДБ")
        view->setColumnHidden(columnOf(model, u"Kfk"_s), true);
    else if (Program().VidB == u"ТКВМБ")
        view->setColumnHidden(columnOf(model, u"Kpk"_s), true);
}

QString TfrmR_Distrib::cellText(int row, const QString& field) const
{
    const MemTableModel* model = ui->cxGrid1->model();
    return model->data(model->index(row, columnOf(model, field)), Qt::DisplayRole).toString();
}

// ---- Opening and closing -------------------------------------------------------

void TfrmR_Distrib::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmR_Distrib::FormShow()
{
    m_register.open();
    showHeader();
    FillArchiveMenu();
    ui->cxGrid1->view()->resizeColumnsToContents();
    ui->cxGrid1->focusCurrentRow();
}

void TfrmR_Distrib::done(int result)
{
    // The fields lose the focus as the window goes; nothing is stored then.
    m_leaving = true;
    m_register.close();
    QDialog::done(result);
}

bool TfrmR_Distrib::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        // Enter in a header field moves on to the next control.
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == 0) {
            focusNextChild();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && !m_leaving) {
        if (watched == ui->BaseNum)
            numberLeft();
        else if (watched == ui->cxDagl)
            dateLeft();
    }
    return QDialog::eventFilter(watched, event);
}

bool TfrmR_Distrib::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        m_status->showMessage(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QDialog::event(event);
}

// The header as the register holds it.
void TfrmR_Distrib::showHeader()
{
    const QSignalBlocker blockAccount(ui->cxAccount);
    const QSignalBlocker blockNumber(ui->BaseNum);
    const QSignalBlocker blockDate(ui->cxDagl);
    ui->cxAccount->setText(m_register.account());
    ui->cxSk->setText(m_register.fundText());
    ui->cxBudget->setText(m_register.budget());
    ui->BaseNum->setValue(m_register.number());
    if (m_register.date().isValid())
        ui->cxDagl->setDate(m_register.date());
    switch (m_register.kind()) {
    case DistributionKind::Allocation:
        ui->rbAllocation->setChecked(true);
        break;
    case DistributionKind::Credit:
        ui->rbCredit->setChecked(true);
        break;
    case DistributionKind::Transfer:
        ui->rbTransfer->setChecked(true);
        break;
    }
    ui->cxAccount->setEnabled(m_register.headerEditable());
    ui->cxDk->setEnabled(m_register.headerEditable());
}

void TfrmR_Distrib::FillArchiveMenu()
{
    if (!m_register.archiveListShown()) {
        m_archiveButton->setMenu(nullptr);
        return;
    }
    m_archiveMenu->clear();
    const auto& items = m_register.archiveList();
    for (int i = 0; i < items.size(); ++i) {
        QAction* item = m_archiveMenu->addAction(DistributionRegister::ArchiveCaption(items[i]));
        connect(item, &QAction::triggered, this, [this, i] { archiveChosen(i); });
    }
}

// ---- Commands ------------------------------------------------------------------

void TfrmR_Distrib::acNewExecute()
{
    m_register.acNewExecute();
    showHeader();
    FillArchiveMenu();
    ui->cxAccount->setFocus();
}

void TfrmR_Distrib::acExecExecute()
{
    m_register.acExecExecute();
    showHeader();
    ui->cxGrid1->focusCurrentRow();
}

void TfrmR_Distrib::archiveChosen(int item)
{
    m_register.loadFromArchive(item);
    showHeader();
    FillArchiveMenu();
    ui->cxGrid1->focusCurrentRow();
}

void TfrmR_Distrib::accountLeft()
{
    if (ui->cxAccount->text() == m_register.account())
        return;
    m_leaving = true;
    m_register.setAccount(ui->cxAccount->text());
    m_register.accountChanged();
    ui->cxSk->setText(m_register.fundText());
    m_leaving = false;
}

void TfrmR_Distrib::pickSourceAccount()
{
    ui->cxAccount->setText(SelectSourceAccount(ui->cxAccount->text()));
    accountLeft();
}

bool TfrmR_Distrib::numberLeft()
{
    m_leaving = true;
    m_register.setNumber(ui->BaseNum->value());
    const bool taken = m_register.numberLeft();
    showHeader();
    FillArchiveMenu();
    m_leaving = false;
    if (!taken)
        QTimer::singleShot(0, ui->BaseNum, [this] { ui->BaseNum->setFocus(); });
    return taken;
}

void TfrmR_Distrib::dateLeft()
{
    m_leaving = true;
    m_register.setDate(ui->cxDagl->date());
    m_register.dateLeft();
    showHeader();
    m_leaving = false;
}

void TfrmR_Distrib::acDeleteExecute()
{
    ui->cxGrid1->finishEditing();
    m_register.acDeleteExecute();
}

// The header field being typed is taken first, as leaving it would take
// it: a command started by a key or the toolbar then sees the number, date
// and account shown. False when the number was refused.
bool TfrmR_Distrib::takeHeaderField()
{
    QWidget* focused = QApplication::focusWidget();
    if (focused == ui->BaseNum)
        return numberLeft();
    if (focused == ui->cxDagl)
        dateLeft();
    else if (focused == ui->cxAccount)
        accountLeft();
    return true;
}

void TfrmR_Distrib::acInsertExecute()
{
    ui->cxGrid1->finishEditing();
    if (!takeHeaderField())
        return;
    const DistributionEntryForm form = m_register.acInsertExecute();
    if (form != DistributionEntryForm::None)
        ShowDistribEntry(form, dm().dxMemR_DR, Program().EditMode);
    ui->cxGrid1->focusCurrentRow();
}

void TfrmR_Distrib::acSaveVddExecute()
{
    ui->cxGrid1->finishEditing();
    if (!takeHeaderField())
        return;
    ExchangeSaveDialog dialog(this, u"Зберегти документи в файлі DBF "_s);
    m_register.acSaveVddExecute(dialog);
    ui->cxGrid1->view()->viewport()->update();
}

void TfrmR_Distrib::acPrintDistrExecute()
{
    ui->cxGrid1->finishEditing();
    try {
        PrintDistribution(dm(), Program().VidB, m_register.kind() == DistributionKind::Transfer, PrintFileDialog(this));
    } catch (const std::exception&) {
        ShowMessage(PrintedFileFailure());
    }
}

bool TfrmR_Distrib::acSaveDExecute()
{
    return m_register.acSaveDExecute();
}

// ---- Entries ---------------------------------------------------------------------

void ShowDistributionRegister()
{
    if (!DistributionRegisterAllowed())
        return;
    TfrmR_Distrib form(QApplication::activeWindow());
    frmR_Distrib = &form;
    form.exec();
    frmR_Distrib = nullptr;
}

void ShowDistribHelp()
{
    ShowHelpWindow(u"TfrmR_DistrHlp"_s, DistributionHelpText(), QSize(600, 677));
}
