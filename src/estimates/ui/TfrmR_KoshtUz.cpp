#include "estimates/ui/TfrmR_KoshtUz.h"

#include "ui_TfrmR_KoshtUz.h"

#include "core/ProgramValues.h"
#include "core/ui/Commands.h"
#include "core/ui/MemGrid.h"
#include "core/ui/RegisterWindowParts.h"
#include "datamodule/Tdm.h"
#include "estimates/EstimateWorkbook.h"
#include "estimates/RefinedEstimateGrid.h"
#include "estimates/ui/EstimateHelp.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

TfrmR_KoshtUz* frmR_KoshtUz = nullptr;

using namespace Qt::StringLiterals;

TfrmR_KoshtUz::TfrmR_KoshtUz(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmR_KoshtUz>()), m_register(dm())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    ui->cxNrgl->addItems(ScheduleKindItems());
    ui->cxNrgl->setCurrentIndex(-1);
    MoveOnWithEnter(ui->cxNrgl);

    createActions();
    createToolBar();
    ui->grid->setTable(&dm().dxMemZvdb_gg, RefinedEstimateGridColumns());
    ui->grid->view()->setShowGrid(false);
    ui->grid->view()->setStyleSheet(u"QTableView::item { border-bottom: 1px solid palette(midlight); }"_s);
    AddHintBar(this, ui->mainLayout);
    OnFirstShow(this, [this] { FormShow(); });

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
    acExec = NewCommand(this, "acExec", u"Завантажити"_s, u"Завантажити дані уточненого кошторису"_s);
    acSumAll = NewCommand(this, "acSumAll", u"Формування уточненого кошторису"_s,
                          u"Формування уточненого кошторису (з урахуванням змін)"_s);
    acPrintKoshtZmF = NewCommand(this, "acPrintKoshtZmF", u"Річний кошторис"_s, u"Річний кошторис"_s,
                                 QKeySequence(Qt::CTRL | Qt::Key_P));
    acPrintPlanZmZf = NewCommand(this, "acPrintPlanZmZf", u"Помісячний план ЗФ"_s, u"Помісячний план ЗФ"_s);
    acPrintPlanZmSf = NewCommand(this, "acPrintPlanZmSf", u"Помісячний план СФ"_s, u"Помісячний план СФ"_s);
    Excel_Export_1 = NewCommand(this, "Excel_Export_1", u"Зберегти в Excel"_s, u"Записати документи в таблицю Excel"_s);
    acHelp = NewCommand(this, "acHelp", u"Допомога"_s, u"Допомога"_s);
    acExit = NewCommand(this, "acExit", u"Вихід"_s, u"Вихід"_s);

    const QStyle* s = style();
    acExec->setIcon(s->standardIcon(QStyle::SP_BrowserReload));
    acSumAll->setIcon(s->standardIcon(QStyle::SP_FileDialogDetailedView));
    Excel_Export_1->setIcon(s->standardIcon(QStyle::SP_DialogSaveButton));
    acHelp->setIcon(s->standardIcon(QStyle::SP_DialogHelpButton));
    acExit->setIcon(s->standardIcon(QStyle::SP_DialogCloseButton));

    connect(acExec, &QAction::triggered, this, &TfrmR_KoshtUz::acExecExecute);
    connect(acSumAll, &QAction::triggered, this, &TfrmR_KoshtUz::acSumAllExecute);
    connect(acPrintKoshtZmF, &QAction::triggered, this, [this] { print(RefinedPrintItem::Estimate); });
    connect(acPrintPlanZmZf, &QAction::triggered, this, [this] { print(RefinedPrintItem::GeneralFundPlan); });
    connect(acPrintPlanZmSf, &QAction::triggered, this, [this] { print(RefinedPrintItem::SpecialFundPlan); });
    connect(Excel_Export_1, &QAction::triggered, this, &TfrmR_KoshtUz::Excel_Export_1Execute);
    connect(acHelp, &QAction::triggered, this, [] { ShowRefinedEstimateHelp(); });
    connect(acExit, &QAction::triggered, this, &QDialog::reject);
}

void TfrmR_KoshtUz::createToolBar()
{
    auto* bar = new QToolBar(this);
    bar->setObjectName(u"toolBar"_s);
    bar->setIconSize(QSize(20, 20));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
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
    ui->mainLayout->insertWidget(0, bar);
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
    QDialog::done(result);
}

// ---- The kind and the commands -----------------------------------------------------------

void TfrmR_KoshtUz::cxNrglPropertiesChange()
{
    m_register.setKindText(ui->cxNrgl->currentText());
    ui->cxGrid1->setTabText(0, m_register.levelCaption());
}

void TfrmR_KoshtUz::acExecExecute()
{
    if (m_register.load())
        ui->grid->resizeColumnsToContents();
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
    SaveRefinedEstimateWorkbook(this, dm().dxMemZvdb_gg);
}

// ---- Entry ---------------------------------------------------------------------------

void ShowRefinedEstimateRegister()
{
    TfrmR_KoshtUz form(QApplication::activeWindow());
    frmR_KoshtUz = &form;
    try {
        form.exec();
    } catch (...) {
        frmR_KoshtUz = nullptr;
        throw;
    }
    frmR_KoshtUz = nullptr;
}
