#include "estimates/ui/TfrmR_Kosht.h"

#include "budget/prints/EstimatePrintSources.h"
#include "ui_TfrmR_Kosht.h"

#include "budget/EstimateExport.h"
#include "budget/prints/EstimatePrints.h"
#include "budget/ui/DataModuleBudgetSources.h"
#include "core/settings/ProgramValues.h"
#include "core/ui/CommandBar.h"
#include "core/ui/Commands.h"
#include "core/ui/ExchangeSaveDialog.h"
#include "core/ui/MemGrid.h"
#include "datamodule/Tdm.h"
#include "estimates/EstimateChecks.h"
#include "estimates/EstimateGrid.h"
#include "estimates/EstimateImport.h"
#include "estimates/EstimateWorkbook.h"
#include "estimates/ui/EstimateHelp.h"
#include "estimates/ui/EstimateRowForms.h"
#include "reference/ReferenceCopies.h"
#include "reference/ui/CertificatePickers.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

TfrmR_Kosht* frmR_Kosht = nullptr;


namespace {

const QString kScheduleHint = QStringLiteral("Перегляд річного розпису та помісячного плану асигнувань");
const QString kEstimateHint =
    QStringLiteral("Введення та перегляд показників річного кошторису та помісячного плану асигнувань");

// A menu item that runs a command under a caption of its own, enabled as
// the command is.
QAction* item(QMenu* menu, const QString& caption, QAction* runs)
{
    QAction* action = MenuItemFor(menu, caption, runs->statusTip(), runs);
    action->setEnabled(runs->isEnabled());
    return action;
}

}  // namespace

EstimateRegisterSources EstimateDataModuleSources()
{
    Tdm& d = dm();
    return {d.ADOConnection2, d.dxMemR_ZPK, EconomicCodeQueriesOf(d)};
}

TfrmR_Kosht::TfrmR_Kosht(QWidget* parent)
    : RegisterWindow(parent),
      ui(std::make_unique<Ui::TfrmR_Kosht>()),
      m_register(EstimateDataModuleSources(), Program().DbDir)
{
    ui->setupUi(this);
    ui->cxNrgl->addItems(ScheduleKindItems());
    ui->cxNrgl->setCurrentIndex(-1);
    moveOnWithEnter({ui->cxNrgl});

    createActions();
    createToolBar();
    setUpGrids();
    addHintBar(ui->mainLayout);

    connect(ui->cxNrgl, &QComboBox::currentIndexChanged, this, &TfrmR_Kosht::cxNrglPropertiesEditValueChanged);
    connect(ui->cxGrid1, &QTabWidget::currentChanged, this, &TfrmR_Kosht::cxGrid1ActiveTabChanged);
}

TfrmR_Kosht::~TfrmR_Kosht()
{
    if (frmR_Kosht == this)
        frmR_Kosht = nullptr;
}

// ---- Building the window -----------------------------------------------------------

void TfrmR_Kosht::createActions()
{
    addCommands({
        {&acExec,
         "acExec",
         QStringLiteral("Завантажити"),
         QString(),
         {},
         QStyle::SP_BrowserReload,
         [this] { acExecExecute(); }},
        {&acInsertItem, "acInsertItem", QStringLiteral("річний кошторис"), QString(), QKeySequence(Qt::Key_Insert),
         QStyle::SP_CustomBase, [this] { acInsertItemExecute(); }},
        {&acInsertItem1, "acInsertItem1", QStringLiteral("помісячний план асигнувань"), QString(),
         QKeySequence(Qt::CTRL | Qt::Key_V), QStyle::SP_CustomBase, [this] { acInsertItem1Execute(); }},
        {&acUpdateItem, "acUpdateItem", QStringLiteral("річний кошторис та помісячний план"), QString(),
         QKeySequence(Qt::CTRL | Qt::Key_Insert), QStyle::SP_FileDialogDetailedView, [this] { acUpdateItemExecute(); }},
        {&acDelete, "acDelete", QStringLiteral("&Вилучити"), QStringLiteral("Вилучити"),
         QKeySequence(Qt::CTRL | Qt::Key_Delete), QStyle::SP_TrashIcon, [this] { m_register.deleteCurrent(); }},
        {&acCheckZf,
         "acCheckZf",
         PlanCheckCaption(PlanFund::General),
         QString(),
         {},
         QStyle::SP_CustomBase,
         [this] { acCheckZfExecute(); }},
        {&acCheckSf,
         "acCheckSf",
         PlanCheckCaption(PlanFund::Special),
         QString(),
         {},
         QStyle::SP_CustomBase,
         [this] { acCheckSfExecute(); }},
        {&acCheckRv,
         "acCheckRv",
         ScheduleCheckCaption(),
         QString(),
         {},
         QStyle::SP_CustomBase,
         [this] { acCheckRvExecute(); }},
        {&acAddllAll,
         "acAddllAll",
         QStringLiteral("Дозапис інформації з магнітного носія в БД кошторису"),
         QString(),
         {},
         QStyle::SP_ArrowDown,
         [this] { acAddllAllExecute(); }},
        {&acSaveZvdb,
         "acSaveZvdb",
         QStringLiteral("Запис кошторису на змінний магнітний носій "),
         QString(),
         {},
         QStyle::SP_DriveFDIcon,
         [this] { acSaveZvdbExecute(); }},
        {&acPartAll,
         "acPartAll",
         QStringLiteral("Формування індивідуального кошторису "),
         QStringLiteral("Формування індивідуального кошторису із зведеного"),
         {},
         QStyle::SP_FileDialogNewFolder,
         [this] { acPartAllExecute(); }},
        {&acPrintKosht, "acPrintKosht", QStringLiteral("Друк річного кошторису"), QString(),
         QKeySequence(Qt::CTRL | Qt::Key_P), QStyle::SP_CustomBase, [this] { acPrintKoshtExecute(); }},
        {&acPrintPlanZF,
         "acPrintPlanZF",
         QStringLiteral("Помісячний план ЗФ"),
         QString(),
         {},
         QStyle::SP_CustomBase,
         [this] { N2Click(); }},
        {&acPrintPlanSF,
         "acPrintPlanSF",
         QStringLiteral("Помісячний план CФ"),
         QString(),
         {},
         QStyle::SP_CustomBase,
         [this] { N3Click(); }},
        {&acPrintKoshtI2,
         "acPrintKoshtI2",
         QStringLiteral("Друк річного індивід. кошторису (2)"),
         QStringLiteral("Друк річного індивідуального кошторису"),
         {},
         QStyle::SP_CustomBase,
         [this] { acPrintKoshtI2Execute(); }},
        {&acPrintPlanI2ZF,
         "acPrintPlanI2ZF",
         QStringLiteral("Помісячний індивід. план ЗФ"),
         QStringLiteral("Друк помісячного індивідуального плану загального фонду"),
         {},
         QStyle::SP_CustomBase,
         [this] { N11Click(); }},
        {&acPrintPlanI2SF,
         "acPrintPlanI2SF",
         QStringLiteral("Помісячний індивід. план СФ"),
         QStringLiteral("Друк помісячного індивідуального плану спеціального фонду"),
         {},
         QStyle::SP_CustomBase,
         [this] { N21Click(); }},
        {&acExcel,
         "acExcel",
         QStringLiteral("Зберегти в форматі Excel"),
         QString(),
         {},
         QStyle::SP_DialogSaveButton,
         [this] { acExcelExecute(); }},
        {&acHelp,
         "acHelp",
         QStringLiteral("Допомога"),
         QString(),
         {},
         QStyle::SP_DialogHelpButton,
         [] { ShowEstimateRegisterHelp(); }},
        {&acExit,
         "acExit",
         QStringLiteral("Вихід"),
         QString(),
         {},
         QStyle::SP_DialogCloseButton,
         [this] {
             m_register.close();
             reject();
         }},
    });
    // A command without a hint shows its caption in the status bar.
    for (QAction* a : findChildren<QAction*>())
        if (a->statusTip().isEmpty())
            a->setStatusTip(a->text().remove(QLatin1Char('&')));
}

void TfrmR_Kosht::createToolBar()
{
    const QStyle* s = style();
    CommandBar* bar = addCommandBar(ui->mainLayout, 0, Qt::ToolButtonTextBesideIcon);
    bar->addAction(acExec);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    item(PopupMenu1, QStringLiteral("річний кошторис"), acInsertItem);
    item(PopupMenu1, QStringLiteral("помісячний план"), acInsertItem1);
    m_estimateButtons << DropDownButton(bar, "bAdd", s->standardIcon(QStyle::SP_FileIcon),
                                        QStringLiteral("Додати запис "), PopupMenu1);
    bar->addAction(acUpdateItem);
    bar->addAction(acDelete);
    m_estimateButtons << acUpdateItem << acDelete;

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    for (QAction* check : {acCheckZf, acCheckSf, acCheckRv})
        item(PopupMenu3, check->text(), check);
    QAction* checks = DropDownButton(bar, "bCheck", s->standardIcon(QStyle::SP_DialogApplyButton),
                                     QStringLiteral("Перевірка кошторису"), PopupMenu3);
    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(checks)))
        button->setStatusTip(QStringLiteral(
            "Перевірка кошторису на відповідність помісячному плану, розпису витрат СФ та розпису асигнувань"));
    m_estimateButtons << checks;

    bar->addAction(acAddllAll);
    bar->addAction(acSaveZvdb);
    bar->addAction(acPartAll);
    m_estimateButtons << acAddllAll << acSaveZvdb << acPartAll;
    for (QAction* a : {acUpdateItem, acAddllAll, acSaveZvdb, acPartAll})
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a)))
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    item(PopupMenu2, QStringLiteral("Річний кошторис"), acPrintKosht);
    item(PopupMenu2, acPrintPlanZF->text(), acPrintPlanZF);
    item(PopupMenu2, acPrintPlanSF->text(), acPrintPlanSF);
    m_individualPrints << item(PopupMenu2, QStringLiteral("Річний індивід. кошторис"), acPrintKoshtI2);
    for (QAction* print : {acPrintPlanI2ZF, acPrintPlanI2SF})
        m_individualPrints << item(PopupMenu2, print->text(), print);
    connect(PopupMenu2, &QMenu::aboutToShow, this, &TfrmR_Kosht::PopupMenu2Popup);
    m_estimateButtons << DropDownButton(bar, "bPrint", s->standardIcon(QStyle::SP_FileDialogListView),
                                        QStringLiteral("Друк кошторису"), PopupMenu2);
    m_estimateCommands = {acInsertItem,  acInsertItem1, acCheckZf,      acCheckSf,       acCheckRv,      acPrintKosht,
                          acPrintPlanZF, acPrintPlanSF, acPrintKoshtI2, acPrintPlanI2ZF, acPrintPlanI2SF};

    bar->addSeparator();
    bar->addAction(acExcel);
    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(acExcel)))
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->addAction(acHelp);
    bar->addAction(acExit);
}

void TfrmR_Kosht::setUpGrids()
{
    ui->gridR->setTable(&m_register.dxMemRvdb_gg, ScheduleGridColumns(false));
    ui->gridZ->setTable(&m_register.dxMemZvdb_gg, EstimateGridColumns());
    showDeletedWhereZero(ui->gridZ, QStringLiteral("KVK"));
    for (MemGrid* grid : {ui->gridR, ui->gridZ})
        setUpGrid(grid, true);
}

// ---- Opening and closing -------------------------------------------------------------

void TfrmR_Kosht::FormShow()
{
    ui->cxNrgl->setCurrentIndex(0);  // the kind switch runs
    ui->cxGrid1->setToolTip(kScheduleHint);
    for (QAction* a : m_estimateButtons)
        a->setVisible(false);
    if (ui->cxGrid1->currentIndex() == 1)
        cxGrid1ActiveTabChanged(1);
    else
        ui->cxGrid1->setCurrentIndex(1);
    ui->cxNrgl->setFocus();
}

void TfrmR_Kosht::done(int result)
{
    m_register.restoreCodeList();
    RegisterWindow::done(result);
}

// ---- The kind and the tabs ---------------------------------------------------------

void TfrmR_Kosht::cxNrglPropertiesEditValueChanged()
{
    m_register.setKindText(ui->cxNrgl->currentText());
    const EstimateRegister::TabCaptions captions = m_register.tabCaptions();
    ui->cxGrid1->setTabText(0, captions.schedule);
    ui->cxGrid1->setTabText(1, captions.estimate);
}

void TfrmR_Kosht::cxGrid1ActiveTabChanged(int index)
{
    const bool estimate = index == 1;
    for (QAction* a : m_estimateButtons)
        a->setVisible(estimate);
    // A hidden command is off with its key; a drop-down's commands are not
    // on the bar themselves, so they follow their button here.
    for (QAction* a : m_estimateCommands)
        a->setEnabled(estimate);
    ui->cxGrid1->setToolTip(estimate ? kEstimateHint : kScheduleHint);
}

void TfrmR_Kosht::PopupMenu2Popup()
{
    const bool individual = EstimateRegister::showsIndividualPrints();
    for (QAction* a : m_individualPrints)
        a->setVisible(individual);
}

// ---- Commands ------------------------------------------------------------------------

namespace {

// The printed protocols of the checks.
EstimateProtocols checkProtocols()
{
    return {[](const QString& fund) { PrintPlanDeviationProtocol(EstimatePrintInputsOf(dm()), fund); },
            [] { PrintSpecialFundScheduleProtocol(EstimatePrintInputsOf(dm())); },
            [] { PrintScheduleDeviationProtocol(EstimatePrintInputsOf(dm())); }};
}

}  // namespace

void TfrmR_Kosht::acCheckZfExecute()
{
    if (const auto scope = m_register.yearScope())
        CheckEstimateAgainstPlan(*scope, Program().VidB, PlanFund::General, checkProtocols());
}

void TfrmR_Kosht::acCheckSfExecute()
{
    if (const auto scope = m_register.yearScope())
        CheckEstimateAgainstPlan(*scope, Program().VidB, PlanFund::Special, checkProtocols());
}

void TfrmR_Kosht::acCheckRvExecute()
{
    if (const auto scope = m_register.yearScope())
        CheckEstimateAgainstSchedule(*scope, Program().VidB, m_register.dxMemZvdb_gg, checkProtocols());
}

void TfrmR_Kosht::acSaveZvdbExecute()
{
    const auto scope = m_register.yearScope();
    if (!scope)
        return;
    ExchangeSaveDialog dialog(this, QStringLiteral("Запис кошторису на змінний магнітний носій "));
    // The network code of the budget chosen on the main window names an
    // individual estimate's file.
    ExportEstimate(*scope, m_register.dxMemZvdb_gg, Program().Vrosp,
                   CurrentKeyText(dm().dxMemR_ZPBudg, QStringLiteral("Kpol")), dialog);
}

void TfrmR_Kosht::acAddllAllExecute()
{
    const auto scope = m_register.yearScope();
    if (!scope)
        return;
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Файл кошторису та плану асигнувань в форматі Dbf"),
                                     LastExchangeFolder(), EstimateImportFilter(scope->kind), nullptr,
                                     QFileDialog::DontUseNativeDialog);
    if (path.isEmpty())
        return;
    RememberExchangeFolder(QFileInfo(path).absolutePath());
    if (ImportEstimateFile(*scope, path))
        acExecExecute();
}

void TfrmR_Kosht::acPartAllExecute()
{
    if (const auto scope = m_register.yearScope())
        WriteIndividualEstimate(*scope, m_register.dxMemZvdb_gg, SelectKpol);
}

std::optional<EstimatePrintRequest> TfrmR_Kosht::printRequest() const
{
    const auto scope = m_register.yearScope();
    if (!scope)
        return std::nullopt;
    const ProgramValues& program = Program();
    return EstimatePrintRequest{*scope, program.Vrosp, program.VidB, program.BudgetKind, EstimatePrintInputsOf(dm())};
}

void TfrmR_Kosht::acPrintKoshtExecute()
{
    if (const auto request = printRequest())
        PrintAnnualEstimate(*request);
}

void TfrmR_Kosht::acPrintPlanExecute(const QString& fund)
{
    if (const auto request = printRequest())
        PrintMonthlyPlan(*request, fund);
}

void TfrmR_Kosht::N2Click()
{
    acPrintPlanExecute(QStringLiteral("ZF"));
}

void TfrmR_Kosht::N3Click()
{
    acPrintPlanExecute(QStringLiteral("SF"));
}

void TfrmR_Kosht::acPrintKoshtI2Execute()
{
    if (const auto request = printRequest())
        PrintIndividualAnnualEstimates(*request, SelectKpol);
}

void TfrmR_Kosht::acPrintPlanI2Execute(int sk)
{
    if (const auto request = printRequest())
        PrintIndividualMonthlyPlans(*request, sk, SelectKpol);
}

void TfrmR_Kosht::N11Click()
{
    if (EstimateRegister::showsIndividualPrints())
        acPrintPlanI2Execute(11);
}

void TfrmR_Kosht::N21Click()
{
    if (EstimateRegister::showsIndividualPrints())
        acPrintPlanI2Execute(12);
}

void TfrmR_Kosht::acExecExecute()
{
    ui->gridR->model()->setColumns(ScheduleGridColumns(EstimateRegister::scheduleDetailHidden()));
    m_register.load();
    (ui->cxGrid1->currentIndex() == 0 ? ui->gridR : ui->gridZ)->focusCurrentRow();
}

void TfrmR_Kosht::acInsertItemExecute()
{
    openRowForm(m_register.prepareAnnualRow());
}

void TfrmR_Kosht::acInsertItem1Execute()
{
    openRowForm(m_register.prepareMonthlyRow());
}

void TfrmR_Kosht::acUpdateItemExecute()
{
    openRowForm(m_register.prepareChange());
}

void TfrmR_Kosht::openRowForm(const EstimateRegister::RowOpening& opening)
{
    switch (opening.form) {
    case EstimateRegister::RowForm::Estimate:
        OpenEstimateRowForm(m_register, m_register.dxMemZvdb_gg, opening.editMode);
        break;
    case EstimateRegister::RowForm::Plan:
        OpenPlanRowForm(m_register, m_register.dxMemZvdb_gg, opening.editMode);
        break;
    case EstimateRegister::RowForm::None:
        break;
    }
}

void TfrmR_Kosht::acExcelExecute()
{
    SaveEstimateWorkbook(this, m_register.dxMemRvdb_gg, m_register.dxMemZvdb_gg);
}

// ---- Entry ---------------------------------------------------------------------------

void ShowEstimateRegister()
{
    ShowRegisterWindow(frmR_Kosht, QApplication::activeWindow());
}
