#include "distribution/ui/TfrmR_Distrib.h"

#include "ui_TfrmR_Distrib.h"

#include "core/messages/FailureText.h"
#include "core/messages/Messages.h"
#include "core/values/Money.h"
#include "core/settings/ProgramValues.h"
#include "core/ui/CommandBar.h"
#include "core/ui/Commands.h"
#include "core/ui/ExchangeSaveDialog.h"
#include "core/ui/HelpWindow.h"
#include "core/ui/MemGrid.h"
#include "distribution/DistributionChecks.h"
#include "distribution/DistributionHelpText.h"
#include "distribution/prints/DistributionPrints.h"
#include "distribution/ui/DataModuleDistributionSources.h"
#include "distribution/ui/DistribEntryForms.h"
#include "distribution/ui/LineColumns.h"
#include "distribution/ui/PrintFileDialog.h"
#include "reference/ui/Pickers.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <exception>

TfrmR_Distrib* frmR_Distrib = nullptr;


namespace {

// "#0.00": a sum without groups, an empty one as "0".
QString plainSum(const QVariant& value)
{
    return value.isNull() ? QStringLiteral("0") : Money::fromDouble(value.toDouble()).toString();
}

QString codeOrZero(const QVariant& value)
{
    return value.isNull() ? QStringLiteral("0") : value.toString();
}

QList<MemTableModel::Column> gridColumns()
{
    using namespace linecolumns;
    Column s1 = Corrected("S1", "Сума на перерах.");
    s1.footerSum = true;
    s1.format = plainSum;
    Column s2 = Corrected("S2", "Сума на оплату рах.");
    s2.footerSum = true;
    Column kod = Corrected("KOD", "Код надходжень СФ");
    kod.format = codeOrZero;
    return {MemTableModel::rowImageColumn(QStringLiteral("Kvkd")),
            MemTableModel::rowNumberColumn(),
            Corrected("Uor", "Код ГУОРУ"),
            Named(Column{QStringLiteral("Nob"), QStringLiteral("Назва ГУОРУ")}),
            Corrected("Vor", "Код УОР"),
            Named(Column{QStringLiteral("Nra"), QStringLiteral("Назва УОР")}),
            Corrected("Kpol", "КПОЛ"),
            Corrected("Kokpo", "Код за ЕДРПОУ"),
            Named(Corrected("Polut", "Назва організації одержувача")),
            Corrected("Mfo", "МФО"),
            Named(Corrected("Nazb", "Назва банку")),
            Corrected("Nlsk", "№ рахунку"),
            Programme(Corrected("Kpk", "КПК")),
            Corrected("Kfk", "КФК"),
            Corrected("Kekv", "КЕКВ"),
            s1,
            s2,
            Named(Corrected("Naz", "Примітка")),
            kod};
}

}  // namespace

TfrmR_Distrib::TfrmR_Distrib(QWidget* parent)
    : RegisterWindow(parent),
      ui(std::make_unique<Ui::TfrmR_Distrib>()),
      m_register(DataModuleDistributionSources()),
      m_corrections(m_register.sources(), m_register.dxMemR_DR,
                    DistributionCorrections::Pickers{SelectUor, SelectVor, SelectBank, SelectCreditAccount,
                                                     [](const QString& d) { return SelectPayee(d); }})
{
    ui->setupUi(this);
    setWindowTitle(DistributionRegisterCaption(Program().VidB));
    ui->cxAccount->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[A-Za-z0-9]{0,2}[0-9]{0,27}")), ui->cxAccount));

    createActions();
    createToolBar();
    createMenus();
    setUpGrid();
    addHintBar(ui->mainLayout);

    // The window's filter also runs the number's and the date's leave checks.
    moveOnWithEnter({ui->cxAccount, ui->cxBudget, ui->BaseNum, ui->cxDagl});

    connect(ui->bNew, &QToolButton::clicked, acNew, &QAction::trigger);
    connect(ui->cxAccount, &ButtonEdit::editingLeft, this, &TfrmR_Distrib::accountLeft);
    connect(ui->cxAccount, &ButtonEdit::buttonClicked, this, &TfrmR_Distrib::pickSourceAccount);
    connect(ui->rbAllocation, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_register.setKind(DistributionKind::Allocation);
    });
    connect(ui->rbCredit, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_register.setKind(DistributionKind::Credit);
    });
    connect(ui->rbTransfer, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_register.setKind(DistributionKind::Transfer);
    });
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
    const QString saveHint = Program().VidB == u"ДБ" ? QStringLiteral("Записати відмічені записи в файл VDD.dbf")
                                                     : QStringLiteral("Записати відмічені записи в файл");
    addCommands({
        {&acNew, "acNew", QStringLiteral("Новий розподіл"), QStringLiteral("Новий розподіл"),
         QKeySequence(Qt::CTRL | Qt::Key_N), QStyle::SP_FileIcon, [this] { acNewExecute(); }},
        {&acInsert, "acInsert", QStringLiteral("Додати"), QStringLiteral("Додати запис до розподілу"),
         QKeySequence(Qt::Key_Insert), QStyle::SP_FileDialogNewFolder, [this] { acInsertExecute(); }},
        {&acRekv,
         "acRekv",
         QStringLiteral("Заміна реквізитів"),
         QStringLiteral("Заміна реквізитів підписувачів в поточному розподілі згідно заданим в налаштуванні"),
         {},
         QStyle::SP_FileDialogDetailedView,
         [this] { m_register.replaceSignatories(); }},
        {&acDelete, "acDelete", QStringLiteral("Вилучити"), QStringLiteral("Вилучити"),
         QKeySequence(Qt::CTRL | Qt::Key_Delete), QStyle::SP_TrashIcon, [this] { acDeleteExecute(); }},
        {&acEnabled, "acEnabled", QStringLiteral("Відмітити"), QStringLiteral("Відмітити запис"),
         QKeySequence(Qt::CTRL | Qt::Key_I), QStyle::SP_DialogApplyButton, [this] { m_register.toggleMark(); }},
        {&acEnableAll, "acEnableAll", QStringLiteral("Відмітити всі записи "),
         QStringLiteral("Відмітити всі записи в розподілі"), QKeySequence(Qt::CTRL | Qt::Key_A),
         QStyle::SP_DialogYesButton, [this] { m_register.markAll(); }},
        {&acRecallAll, "acRecallAll", QStringLiteral("Зняти відмітку"),
         QStringLiteral("Зняти відмітку з записів в розподілі"), QKeySequence(Qt::CTRL | Qt::Key_Z),
         QStyle::SP_DialogResetButton, [this] { m_register.unmarkAll(); }},
        {&acSaveVdd, "acSaveVdd", QStringLiteral("Записати"), saveHint, QKeySequence(Qt::CTRL | Qt::Key_S),
         QStyle::SP_DialogSaveButton, [this] { acSaveVddExecute(); }},
        {&acPrintDistr, "acPrintDistr", QStringLiteral("Друк"), QStringLiteral("Друк розподілу"),
         QKeySequence(Qt::CTRL | Qt::Key_P), QStyle::SP_FileDialogListView, [this] { acPrintDistrExecute(); }},
        {&acHelp,
         "acHelp",
         QStringLiteral("Допомога"),
         QString(),
         {},
         QStyle::SP_DialogHelpButton,
         [] { ShowDistribHelp(); }},
        {&acExit, "acExit", QStringLiteral("Вихід"), QString(), {}, QStyle::SP_DialogCloseButton, [this] { reject(); }},
        {&acExec, "acExec", QStringLiteral("Завантажити"), QString(), QKeySequence(Qt::Key_F9),
         QStyle::SP_BrowserReload, [this] { acExecExecute(); }},
        // The line save of the entry forms, which call it directly: no
        // button, menu or key offers it.
        {&acSaveD,
         "acSaveD",
         QString(),
         QStringLiteral("Збереження строчки розподілу в базі даних"),
         {},
         QStyle::SP_CustomBase,
         [this] { acSaveDExecute(); }},
    });
    ui->bNew->setIcon(acNew->icon());
}

void TfrmR_Distrib::createToolBar()
{
    CommandBar* bar = addCommandBar(ui->mainLayout, 2, Qt::ToolButtonTextBesideIcon);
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
    m_archiveMenu->setObjectName(QStringLiteral("pmArchive"));
    m_archiveButton = new QToolButton(bar);
    m_archiveButton->setObjectName(QStringLiteral("bArchive"));
    m_archiveButton->setText(QStringLiteral("Розподіл з архіву"));
    m_archiveButton->setToolTip(
        QStringLiteral("Вибір розподілу з архівної бази для перегляду та створення нового розподілу"));
    m_archiveButton->setStatusTip(m_archiveButton->toolTip());
    m_archiveButton->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    m_archiveButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_archiveButton->setPopupMode(QToolButton::InstantPopup);
    m_archiveButton->setMenu(m_archiveMenu);
    bar->addWidget(m_archiveButton);
    bar->addSeparator();
    bar->addAction(acHelp);
    bar->addAction(acExit);
}

void TfrmR_Distrib::createMenus()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    for (QAction* a : {acInsert, acDelete, acEnabled, acEnableAll, acRecallAll})
        MenuItemFor(PopupMenu1, a->text(), a->statusTip(), a)->setEnabled(a->isEnabled());
    PopupMenu1->addSeparator();
    MenuItemFor(PopupMenu1, QStringLiteral("Записати в файл"), acSaveVdd->statusTip(), acSaveVdd)
        ->setEnabled(acSaveVdd->isEnabled());
    MenuItemFor(PopupMenu1, acPrintDistr->text(), acPrintDistr->statusTip(), acPrintDistr)
        ->setEnabled(acPrintDistr->isEnabled());
    PopupMenu1->addSeparator();
    MenuItemFor(PopupMenu1, acExec->text(), acExec->statusTip(), acExec);
}

void TfrmR_Distrib::setUpGrid()
{
    MemGrid* grid = ui->cxGrid1;
    grid->setTable(&m_register.dxMemR_DR, gridColumns());
    RegisterWindow::setUpGrid(grid);
    showRowStates(grid, QStringLiteral("Kvkd"));
    correctInGrid(
        grid,
        [this](int row, const QString& field, const QVariant& value) {
            return m_corrections.cellTyped(row, field, value);
        },
        {QStringLiteral("Uor"), QStringLiteral("Vor"), QStringLiteral("Mfo"), QStringLiteral("Nlsk")},
        [this](int row, const QString& field) { m_corrections.pickerPressed(row, field); });
    popUpOn(grid, PopupMenu1);
    connect(grid, &MemGrid::activated, this, [this] { m_register.toggleMark(); });

    // The codes of one classification kind only.
    if (Program().VidB == u"ДБ")
        grid->view()->setColumnHidden(grid->columnOf(QStringLiteral("Kfk")), true);
    else if (Program().VidB == u"ТКВМБ")
        grid->view()->setColumnHidden(grid->columnOf(QStringLiteral("Kpk")), true);
}

// ---- Opening and closing -------------------------------------------------------

void TfrmR_Distrib::FormShow()
{
    m_register.open(QDate::currentDate());
    showHeader();
    FillArchiveMenu();
    ui->cxGrid1->focusCurrentRow();
}

void TfrmR_Distrib::done(int result)
{
    // The fields lose the focus as the window goes; nothing is stored then.
    m_leaving = true;
    m_register.close();
    RegisterWindow::done(result);
}

bool TfrmR_Distrib::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && !m_leaving) {
        if (watched == ui->BaseNum)
            numberLeft();
        else if (watched == ui->cxDagl)
            dateLeft();
    }
    return RegisterWindow::eventFilter(watched, event);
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
    if (!takeHeaderField())
        return;
    m_register.startNew(QDate::currentDate());
    showHeader();
    FillArchiveMenu();
    ui->cxAccount->setFocus();
}

void TfrmR_Distrib::acExecExecute()
{
    if (!takeHeaderField())
        return;
    m_register.load(QDate::currentDate());
    showHeader();
    ui->cxGrid1->focusCurrentRow();
}

void TfrmR_Distrib::archiveChosen(int item)
{
    if (!takeHeaderField())
        return;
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
    m_register.deleteCurrent();
}

// The header field being typed is taken first, as leaving it would take
// it: a command started by a key, the toolbar or a menu (the load, New, a
// document from the archive, the add and the order file) then sees the
// number, date and account shown, and a document about to be replaced is
// archived under the number shown. False when the number was refused.
bool TfrmR_Distrib::takeHeaderField()
{
    QWidget* focused = QApplication::focusWidget();
    TakeTypedValue(focused);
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
    const DistributionEntryForm form = m_register.prepareNewLine();
    if (form != DistributionEntryForm::None)
        ShowDistribEntry(form, m_register.dxMemR_DR);
    ui->cxGrid1->focusCurrentRow();
}

void TfrmR_Distrib::acSaveVddExecute()
{
    ui->cxGrid1->finishEditing();
    if (!takeHeaderField())
        return;
    ExchangeSaveDialog dialog(this, QStringLiteral("Зберегти документи в файлі DBF "));
    m_register.writeExchangeFile(dialog);
    ui->cxGrid1->view()->viewport()->update();
}

void TfrmR_Distrib::acPrintDistrExecute()
{
    ui->cxGrid1->finishEditing();
    try {
        PrintDistribution(DataModuleDistributionPrintSources(), Program().VidB,
                          m_register.kind() == DistributionKind::Transfer, PrintFileDialog(this));
    } catch (const std::exception& e) {
        ShowFailure(e, ActionFailure{PrintedFileFailure(), MessageKind::Information});
    }
}

bool TfrmR_Distrib::acSaveDExecute()
{
    return m_register.saveRow();
}

// ---- Entries ---------------------------------------------------------------------

void ShowDistributionRegister()
{
    if (DistributionRegisterAllowed())
        ShowRegisterWindow(frmR_Distrib, QApplication::activeWindow());
}

void ShowDistribHelp()
{
    ShowHelpWindow(QStringLiteral("TfrmR_DistrHlp"), DistributionHelpText(), QSize(600, 677));
}
