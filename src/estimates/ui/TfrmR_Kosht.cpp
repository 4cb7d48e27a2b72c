#include "estimates/ui/TfrmR_Kosht.h"

#include "ui_TfrmR_Kosht.h"

#include "core/ProgramValues.h"
#include "core/ui/Commands.h"
#include "core/ui/ExchangeSaveDialog.h"
#include "core/ui/MemGrid.h"
#include "core/ui/RegisterWindowParts.h"
#include "datamodule/Tdm.h"
#include "estimates/EstimateChecks.h"
#include "estimates/EstimateExport.h"
#include "estimates/EstimateGrid.h"
#include "estimates/EstimateImport.h"
#include "estimates/EstimateWorkbook.h"
#include "estimates/ui/EstimateHelp.h"
#include "estimates/prints/EstimatePrints.h"
#include "estimates/ui/EstimateRowForms.h"
#include "reference/CertificatePickers.h"
#include "reference/ReferenceCopies.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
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

TfrmR_Kosht::TfrmR_Kosht(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmR_Kosht>()), m_register(dm(), Program().DbDir)
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    ui->cxNrgl->addItems(ScheduleKindItems());
    ui->cxNrgl->setCurrentIndex(-1);
    MoveOnWithEnter(ui->cxNrgl);

    createActions();
    createToolBar();
    setUpGrids();
    AddHintBar(this, ui->mainLayout);
    OnFirstShow(this, [this] { FormShow(); });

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
    acExec = NewCommand(this, "acExec", QStringLiteral("Завантажити"), QString());
    acInsertItem = NewCommand(this, "acInsertItem", QStringLiteral("річний кошторис"), QString(),
                              QKeySequence(Qt::Key_Insert));
    acInsertItem1 = NewCommand(this, "acInsertItem1", QStringLiteral("помісячний план асигнувань"), QString(),
                               QKeySequence(Qt::CTRL | Qt::Key_V));
    acUpdateItem = NewCommand(this, "acUpdateItem", QStringLiteral("річний кошторис та помісячний план"),
                              QString(), QKeySequence(Qt::CTRL | Qt::Key_Insert));
    acDelete = NewCommand(this, "acDelete", QStringLiteral("&Вилучити"), QStringLiteral("Вилучити"),
                          QKeySequence(Qt::CTRL | Qt::Key_Delete));
    acCheckZf = NewCommand(
        this, "acCheckZf", QStringLiteral("Перевірка кошторису на відповідність помісячному плану (ЗФ)"), QString());
    acCheckSf = NewCommand(
        this, "acCheckSf", QStringLiteral("Перевірка кошторису на відповідність розпису витрат (СФ)"), QString());
    acCheckRv = NewCommand(
        this, "acCheckRv", QStringLiteral("Перевірка кошторису на відповідність розпису асигнувань"), QString());
    acAddllAll = NewCommand(
        this, "acAddllAll", QStringLiteral("Дозапис інформації з магнітного носія в БД кошторису"), QString());
    acSaveZvdb =
        NewCommand(this, "acSaveZvdb", QStringLiteral("Запис кошторису на змінний магнітний носій "), QString());
    acPartAll = NewCommand(this, "acPartAll", QStringLiteral("Формування індивідуального кошторису "),
                           QStringLiteral("Формування індивідуального кошторису із зведеного"));
    acPrintKosht = NewCommand(this, "acPrintKosht", QStringLiteral("Друк річного кошторису"), QString(),
                              QKeySequence(Qt::CTRL | Qt::Key_P));
    acPrintPlanZF = NewCommand(this, "acPrintPlanZF", QStringLiteral("Помісячний план ЗФ"), QString());
    acPrintPlanSF = NewCommand(this, "acPrintPlanSF", QStringLiteral("Помісячний план CФ"), QString());
    acPrintKoshtI2 = NewCommand(this, "acPrintKoshtI2", QStringLiteral("Друк річного індивід. кошторису (2)"),
                                QStringLiteral("Друк річного індивідуального кошторису"));
    acPrintPlanI2ZF = NewCommand(this, "acPrintPlanI2ZF", QStringLiteral("Помісячний індивід. план ЗФ"),
                                 QStringLiteral("Друк помісячного індивідуального плану загального фонду"));
    acPrintPlanI2SF = NewCommand(this, "acPrintPlanI2SF", QStringLiteral("Помісячний індивід. план СФ"),
                                 QStringLiteral("Друк помісячного індивідуального плану спеціального фонду"));
    acExcel = NewCommand(this, "acExcel", QStringLiteral("Зберегти в форматі Excel"), QString());
    acHelp = NewCommand(this, "acHelp", QStringLiteral("Допомога"), QString());
    acExit = NewCommand(this, "acExit", QStringLiteral("Вихід"), QString());

    // A command without a hint shows its caption in the status bar.
    for (QAction* a : findChildren<QAction*>())
        if (a->statusTip().isEmpty())
            a->setStatusTip(a->text().remove(QLatin1Char('&')));

    const QStyle* s = style();
    acExec->setIcon(s->standardIcon(QStyle::SP_BrowserReload));
    acUpdateItem->setIcon(s->standardIcon(QStyle::SP_FileDialogDetailedView));
    acDelete->setIcon(s->standardIcon(QStyle::SP_TrashIcon));
    acAddllAll->setIcon(s->standardIcon(QStyle::SP_ArrowDown));
    acSaveZvdb->setIcon(s->standardIcon(QStyle::SP_DriveFDIcon));
    acPartAll->setIcon(s->standardIcon(QStyle::SP_FileDialogNewFolder));
    acExcel->setIcon(s->standardIcon(QStyle::SP_DialogSaveButton));
    acHelp->setIcon(s->standardIcon(QStyle::SP_DialogHelpButton));
    acExit->setIcon(s->standardIcon(QStyle::SP_DialogCloseButton));

    connect(acExec, &QAction::triggered, this, &TfrmR_Kosht::acExecExecute);
    connect(acInsertItem, &QAction::triggered, this, &TfrmR_Kosht::acInsertItemExecute);
    connect(acInsertItem1, &QAction::triggered, this, &TfrmR_Kosht::acInsertItem1Execute);
    connect(acUpdateItem, &QAction::triggered, this, &TfrmR_Kosht::acUpdateItemExecute);
    connect(acDelete, &QAction::triggered, this, [this] { m_register.deleteCurrent(); });
    connect(acExcel, &QAction::triggered, this, &TfrmR_Kosht::acExcelExecute);
    connect(acCheckZf, &QAction::triggered, this, &TfrmR_Kosht::acCheckZfExecute);
    connect(acCheckSf, &QAction::triggered, this, &TfrmR_Kosht::acCheckSfExecute);
    connect(acCheckRv, &QAction::triggered, this, &TfrmR_Kosht::acCheckRvExecute);
    connect(acSaveZvdb, &QAction::triggered, this, &TfrmR_Kosht::acSaveZvdbExecute);
    connect(acAddllAll, &QAction::triggered, this, &TfrmR_Kosht::acAddllAllExecute);
    connect(acPartAll, &QAction::triggered, this, &TfrmR_Kosht::acPartAllExecute);
    connect(acPrintKosht, &QAction::triggered, this, &TfrmR_Kosht::acPrintKoshtExecute);
    connect(acPrintPlanZF, &QAction::triggered, this, &TfrmR_Kosht::N2Click);
    connect(acPrintPlanSF, &QAction::triggered, this, &TfrmR_Kosht::N3Click);
    connect(acPrintKoshtI2, &QAction::triggered, this, &TfrmR_Kosht::acPrintKoshtI2Execute);
    connect(acPrintPlanI2ZF, &QAction::triggered, this, &TfrmR_Kosht::N11Click);
    connect(acPrintPlanI2SF, &QAction::triggered, this, &TfrmR_Kosht::N21Click);
    connect(acHelp, &QAction::triggered, this, [] { ShowEstimateRegisterHelp(); });
    connect(acExit, &QAction::triggered, this, [this] {
        m_register.close();
        reject();
    });
}

void TfrmR_Kosht::createToolBar()
{
    const QStyle* s = style();
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("toolBar"));
    bar->setIconSize(QSize(20, 20));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addAction(acExec);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    item(PopupMenu1, QStringLiteral("річний кошторис"), acInsertItem);
    item(PopupMenu1, QStringLiteral("помісячний план"), acInsertItem1);
    m_estimateButtons << DropDownButton(bar, "bAdd", s->standardIcon(QStyle::SP_FileIcon), QStringLiteral("Додати запис "),
                                  PopupMenu1);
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

    bar->addSeparator();
    bar->addAction(acExcel);
    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(acExcel)))
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->addAction(acHelp);
    bar->addAction(acExit);
    ui->mainLayout->insertWidget(0, bar);
}

void TfrmR_Kosht::setUpGrids()
{
    ui->gridR->setTable(&dm().dxMemRvdb_gg, ScheduleGridColumns(false));
    ui->gridZ->setTable(&dm().dxMemZvdb_gg, EstimateGridColumns());
    MemTable* rows = &dm().dxMemZvdb_gg;
    ui->gridZ->setRowIcon([this, rows](int row) {
        const int kvk = rows->fieldIndex(u"KVK");
        if (kvk < 0 || row >= rows->rowCount() || rows->value(row, kvk).isNull() || rows->value(row, kvk).toInt() != 0)
            return QIcon();
        return style()->standardIcon(QStyle::SP_TrashIcon);
    });
    for (MemGrid* grid : {ui->gridR, ui->gridZ}) {
        grid->view()->setShowGrid(false);
        grid->view()->setStyleSheet(QStringLiteral("QTableView::item { border-bottom: 1px solid palette(midlight); }"));
    }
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
    QDialog::done(result);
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
    return {[](const QString& fund) { PrintPlanDeviationProtocol(dm(), fund); },
            [] { PrintSpecialFundScheduleProtocol(dm()); }, [] { PrintScheduleDeviationProtocol(dm()); }};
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
        CheckEstimateAgainstSchedule(*scope, Program().VidB, dm().dxMemZvdb_gg, checkProtocols());
}

void TfrmR_Kosht::acSaveZvdbExecute()
{
    const auto scope = m_register.yearScope();
    if (!scope)
        return;
    ExchangeSaveDialog dialog(this, QStringLiteral("Запис кошторису на змінний магнітний носій "));
    // The network code of the budget chosen on the main window names an
    // individual estimate's file.
    ExportEstimate(*scope, dm().dxMemZvdb_gg, Program().Vrosp, CurrentKeyText(dm().dxMemR_ZPBudg, QStringLiteral("Kpol")),
                   dialog);
}

void TfrmR_Kosht::acAddllAllExecute()
{
    const auto scope = m_register.yearScope();
    if (!scope)
        return;
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Файл кошторису та плану асигнувань в форматі Dbf"), LastExchangeFolder(),
        EstimateImportFilter(scope->kind), nullptr, QFileDialog::DontUseNativeDialog);
    if (path.isEmpty())
        return;
    RememberExchangeFolder(QFileInfo(path).absolutePath());
    if (ImportEstimateFile(*scope, path))
        acExecExecute();
}

void TfrmR_Kosht::acPartAllExecute()
{
    if (const auto scope = m_register.yearScope())
        WriteIndividualEstimate(*scope, dm().dxMemZvdb_gg, SelectKpol);
}

std::optional<EstimatePrintRequest> TfrmR_Kosht::printRequest() const
{
    const auto scope = m_register.yearScope();
    if (!scope)
        return std::nullopt;
    const ProgramValues& program = Program();
    return EstimatePrintRequest{*scope, program.Vrosp, program.VidB, program.BudgetKind, dm()};
}

void TfrmR_Kosht::acPrintKoshtExecute()
{
    if (const auto request = printRequest())
        ::acPrintKoshtExecute(*request);
}

void TfrmR_Kosht::acPrintPlanExecute(const QString& fund)
{
    if (const auto request = printRequest())
        ::acPrintPlanExecute(*request, fund);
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
        ::acPrintKoshtI2Execute(*request, SelectKpol);
}

void TfrmR_Kosht::acPrintPlanI2Execute(int sk)
{
    if (const auto request = printRequest())
        ::acPrintPlanI2Execute(*request, sk, SelectKpol);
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
    if (m_register.load()) {
        ui->gridR->resizeColumnsToContents();
        ui->gridZ->resizeColumnsToContents();
    }
    (ui->cxGrid1->currentIndex() == 0 ? ui->gridR : ui->gridZ)->focusCurrentRow();
}

void TfrmR_Kosht::acInsertItemExecute()
{
    if (m_register.prepareAnnualRow())
        OpenEstimateRowForm(m_register, dm().dxMemZvdb_gg, Program().EditMode);
}

void TfrmR_Kosht::acInsertItem1Execute()
{
    if (m_register.prepareMonthlyRow())
        OpenPlanRowForm(m_register, dm().dxMemZvdb_gg, Program().EditMode);
}

void TfrmR_Kosht::acUpdateItemExecute()
{
    switch (m_register.prepareChange()) {
    case EstimateRegister::RowForm::Estimate:
        OpenEstimateRowForm(m_register, dm().dxMemZvdb_gg, Program().EditMode);
        break;
    case EstimateRegister::RowForm::Plan:
        OpenPlanRowForm(m_register, dm().dxMemZvdb_gg, Program().EditMode);
        break;
    case EstimateRegister::RowForm::None:
        break;
    }
}

void TfrmR_Kosht::acExcelExecute()
{
    SaveEstimateWorkbook(this, dm().dxMemRvdb_gg, dm().dxMemZvdb_gg);
}

bool TfrmR_Kosht::acSaveDExecute(int oldKpol, int oldKpk, int oldKfk, int oldKekv, int oldSk)
{
    return m_register.acSaveDExecute(dm().dxMemZvdb_gg, Program().EditMode,
                                     EstimateRowKey{oldKpol, oldKpk, oldKfk, oldKekv, oldSk});
}

// ---- Entry ---------------------------------------------------------------------------

void ShowEstimateRegister()
{
    TfrmR_Kosht form(QApplication::activeWindow());
    frmR_Kosht = &form;
    try {
        form.exec();
    } catch (...) {
        frmR_Kosht = nullptr;
        throw;
    }
    frmR_Kosht = nullptr;
}
