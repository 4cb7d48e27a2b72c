#include "estimates/ui/TfrmR_KoshtUz.h"

#include "ui_TfrmR_KoshtUz.h"

#include "core/ProgramValues.h"
#include "core/ui/CommandBar.h"
#include "core/ui/Commands.h"
#include "core/ui/MemGrid.h"
#include "datamodule/Tdm.h"
#include "estimates/EstimateWorkbook.h"
#include "estimates/RefinedEstimateGrid.h"
#include "estimates/ui/EstimateHelp.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

TfrmR_KoshtUz* frmR_KoshtUz = nullptr;

using namespace Qt::StringLiterals;

TfrmR_KoshtUz::TfrmR_KoshtUz(QWidget* parent)
    : RegisterWindow(parent), ui(std::make_unique<Ui::TfrmR_KoshtUz>()), m_register(dm().ADOConnection2)
{
    ui->setupUi(this);
    ui->cxNrgl->addItems(ScheduleKindItems());
    ui->cxNrgl->setCurrentIndex(-1);
    moveOnWithEnter({ui->cxNrgl});

    createActions();
    createToolBar();
    ui->grid->setTable(&m_register.dxMemZvdb_gg, RefinedEstimateGridColumns());
    setUpGrid(ui->grid, true);
    addHintBar(ui->mainLayout);

    // Typed text counts as a choice: every operation reads the kind from it.
    connect(ui->cxNrgl, &QComboBox::currentTextChanged, this, &TfrmR_KoshtUz::cxNrglPropertiesChange);
}

TfrmR_KoshtUz::~TfrmR_KoshtUz()
{
    if (frmR_KoshtUz == this)
        frmR_KoshtUz = nullptr;
}

void TfrmR_KoshtUz::createActions()
{
    addCommands({
        {&acExec, "acExec", u"Завантажити"_s, u"Завантажити дані уточненого кошторису"_s, {}, QStyle::SP_BrowserReload,
         [this] { acExecExecute(); }},
        {&acSumAll, "acSumAll", u"Формування уточненого кошторису"_s,
         u"Формування уточненого кошторису (з урахуванням змін)"_s, {}, QStyle::SP_FileDialogDetailedView,
         [this] { acSumAllExecute(); }},
        {&acPrintKoshtZmF, "acPrintKoshtZmF", u"Річний кошторис"_s, u"Річний кошторис"_s,
         QKeySequence(Qt::CTRL | Qt::Key_P), QStyle::SP_CustomBase, [this] { print(RefinedPrintItem::Estimate); }},
        {&acPrintPlanZmZf, "acPrintPlanZmZf", u"Помісячний план ЗФ"_s, u"Помісячний план ЗФ"_s, {},
         QStyle::SP_CustomBase, [this] { print(RefinedPrintItem::GeneralFundPlan); }},
        {&acPrintPlanZmSf, "acPrintPlanZmSf", u"Помісячний план СФ"_s, u"Помісячний план СФ"_s, {},
         QStyle::SP_CustomBase, [this] { print(RefinedPrintItem::SpecialFundPlan); }},
        {&Excel_Export_1, "Excel_Export_1", u"Зберегти в Excel"_s, u"Записати документи в таблицю Excel"_s, {},
         QStyle::SP_DialogSaveButton, [this] { Excel_Export_1Execute(); }},
        {&acHelp, "acHelp", u"Допомога"_s, u"Допомога"_s, {}, QStyle::SP_DialogHelpButton,
         [] { ShowRefinedEstimateHelp(); }},
        {&acExit, "acExit", u"Вихід"_s, u"Вихід"_s, {}, QStyle::SP_DialogCloseButton, [this] { reject(); }},
    });
}

void TfrmR_KoshtUz::createToolBar()
{
    CommandBar* bar = addCommandBar(ui->mainLayout, 0, Qt::ToolButtonTextBesideIcon);
    bar->addAction(acExec);
    bar->addAction(acSumAll);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    for (QAction* print : {acPrintKoshtZmF, acPrintPlanZmZf, acPrintPlanZmSf})
        MenuItemFor(PopupMenu1, print->text(), print->statusTip(), print);
    DropDownButton(bar, "bPrint", style()->standardIcon(QStyle::SP_FileDialogListView),
                   u"Друк уточненого кошторису та помісячного плану"_s, PopupMenu1);

    bar->addSeparator();
    bar->addAction(Excel_Export_1);
    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(Excel_Export_1)))
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->addAction(acHelp);
    bar->addAction(acExit);
}

// ---- Opening and closing -------------------------------------------------------------

void TfrmR_KoshtUz::FormShow()
{
    ui->cxNrgl->setCurrentIndex(0);  // the kind change runs
    ui->cxGrid1->setToolTip(u"Перегляд уточненого кошторису асигнувань (з урахуванням змін)"_s);
    ui->cxNrgl->setFocus();
}

void TfrmR_KoshtUz::done(int result)
{
    m_register.close();
    RegisterWindow::done(result);
}

// ---- The kind and the commands -----------------------------------------------------------

void TfrmR_KoshtUz::cxNrglPropertiesChange()
{
    m_register.setKindText(ui->cxNrgl->currentText());
    ui->cxGrid1->setTabText(0, m_register.levelCaption());
}

void TfrmR_KoshtUz::acExecExecute()
{
    m_register.load();
    ui->grid->focusCurrentRow();
}

void TfrmR_KoshtUz::acSumAllExecute()
{
    m_register.build();
}

void TfrmR_KoshtUz::print(RefinedPrintItem item)
{
    if (const auto scope = m_register.yearScope())
        PrintRefinedEstimateItem(dm(), *scope, item, Program().Vrosp);
}

void TfrmR_KoshtUz::Excel_Export_1Execute()
{
    SaveRefinedEstimateWorkbook(this, m_register.dxMemZvdb_gg);
}

// ---- Entry ---------------------------------------------------------------------------

void ShowRefinedEstimateRegister()
{
    ShowRegisterWindow(frmR_KoshtUz, QApplication::activeWindow());
}
