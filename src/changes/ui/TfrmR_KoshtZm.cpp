#include "changes/ui/TfrmR_KoshtZm.h"

#include "budget/prints/EstimatePrintSources.h"
#include "ui_TfrmR_KoshtZm.h"

#include "budget/certificates/prints/CertificatePrintActions.h"
#include "budget/certificates/prints/EstimateChangePrintAction.h"
#include "budget/certificates/prints/PlanChangePrintAction.h"
#include "budget/ui/DataModuleBudgetSources.h"
#include "changes/ChangeGrid.h"
#include "changes/ui/ChangeRowForms.h"
#include "core/messages/Messages.h"
#include "core/settings/ProgramValues.h"
#include "core/ui/CommandBar.h"
#include "core/ui/Commands.h"
#include "core/ui/MemGrid.h"
#include "datamodule/Tdm.h"
#include "excel/MemTableRows.h"
#include "excel/RegisterWorkbook.h"
#include "reference/ui/CertificatePickers.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

using Tab = ChangeRegister::Tab;

TfrmR_KoshtZm* frmR_KoshtZm = nullptr;
TfrmR_KoshtZmGl* frmR_KoshtZmGl = nullptr;

namespace {

const QString kCertificatesHint =
    QStringLiteral("Перегляд та введення довідок Мінфіну про зміни річного розпису та помісячного плану");
const QString kChangesHint =
    QStringLiteral("Перегляд та введення показників змін річного кошторису та помісячного плану");
const QString kAddHint =
    QStringLiteral("Додати запис до довідки про зміни річного розпису асигнувань/помісячного розпису асигнувань");

bool ministry(ChangeFamily family)
{
    return family == ChangeFamily::Ministry;
}

// The register the prints name and whose tables their builders read.
changereport::SourceRegister printSource(ChangeFamily family)
{
    return ministry(family) ? changereport::SourceRegister::Ministry : changereport::SourceRegister::MainManager;
}

}  // namespace

ChangeRegisterSources ChangeDataModuleSources()
{
    Tdm& d = dm();
    return {d.ADOConnection2, d.dxMemR_ZPK, EconomicCodeQueriesOf(d)};
}

ChangeRegisterWindow::ChangeRegisterWindow(ChangeFamily family, BasisQuestion askBasis, const QDate& today,
                                           QWidget* parent)
    : RegisterWindow(parent),
      ui(std::make_unique<Ui::TfrmR_KoshtZm>()),
      m_family(family),
      m_askBasis(std::move(askBasis)),
      m_register(family, ChangeDataModuleSources(), today),
      m_builder(dm().ADOConnection2, today, printSource(family)),
      m_planBuilder(dm().ADOConnection2, today, printSource(family)),
      m_certificates(dm().ADOConnection2, printSource(family), today),
      m_managerPrints(m_builder, m_certificates)
{
    ui->setupUi(this);
    if (!ministry(family)) {
        setObjectName(QStringLiteral("TfrmR_KoshtZmGl"));
        setWindowTitle(QStringLiteral(
            "Зміни кошторису та плану асигнувань видатків, надання і повернення кредитів за довідками ГРК"));
        ui->lblChoose->setText(QStringLiteral("Виберіть вид розпису !"));
        // The main fund manager keeps no certificates of its own.
        for (MemGrid* grid : {ui->gridDvdr, ui->gridDvdm}) {
            ui->cxGrid1->removeTab(ui->cxGrid1->indexOf(grid));
            grid->deleteLater();
        }
        ui->gridDvdr = ui->gridDvdm = nullptr;
    }
    ui->cxNrgl->addItems(ScheduleKindItems());
    ui->cxNrgl->setCurrentIndex(-1);
    moveOnWithEnter({ui->cxNrgl, ui->cxNrgl->lineEdit(), ui->cxNom, ui->cxNom->lineEdit()});

    createActions();
    createToolBar();
    setUpGrids();
    addHintBar(ui->mainLayout);

    connect(ui->cxNrgl, &QComboBox::currentTextChanged, this, &ChangeRegisterWindow::cxNrglPropertiesEditValueChanged);
    connect(ui->cxGrid1, &QTabWidget::currentChanged, this, &ChangeRegisterWindow::cxGrid1ActiveTabChanged);
}

ChangeRegisterWindow::~ChangeRegisterWindow() = default;

TfrmR_KoshtZm::TfrmR_KoshtZm(BasisQuestion askBasis, const QDate& today, QWidget* parent)
    : ChangeRegisterWindow(ChangeFamily::Ministry, std::move(askBasis), today, parent)
{
}

TfrmR_KoshtZmGl::TfrmR_KoshtZmGl(BasisQuestion askBasis, const QDate& today, QWidget* parent)
    : ChangeRegisterWindow(ChangeFamily::MainManager, std::move(askBasis), today, parent)
{
}

// ---- Building the window -------------------------------------------------------------

void ChangeRegisterWindow::createActions()
{
    const bool mf = ministry(m_family);
    acExec = NewCommand(this, "acExec", QStringLiteral("Завантажити"), QStringLiteral("Завантажити"));
    acInsertItemDov = NewCommand(this, "acInsertItemDov", QStringLiteral("довідка про зміни розпису"), kAddHint);
    acInsertItem = NewCommand(this, "acInsertItem", QStringLiteral("зміни річного кошторису"),
                              QStringLiteral("Додати запис до змін річного кошторису"), QKeySequence(Qt::Key_Insert));
    acInsertItem1 = NewCommand(this, "acInsertItem1", QStringLiteral("зміни помісячного плану асигнувань"),
                               QStringLiteral("Додати запис до змін помісячного плану асигнувань"),
                               QKeySequence(Qt::CTRL | Qt::Key_V));
    acUpdateItem =
        NewCommand(this, "acUpdateItem", QStringLiteral("зміни річного кошторису та помісячного плану"),
                   QStringLiteral("Перегляд та зміна значень полів змін річного кошторису або помісячного плану "),
                   QKeySequence(Qt::CTRL | Qt::Key_Insert));
    acDelete = NewCommand(this, "acDelete", QStringLiteral("&Вилучити"), QStringLiteral("Вилучити"),
                          QKeySequence(Qt::CTRL | Qt::Key_Delete));
    acCheckZmR = NewCommand(
        this, "acCheckZmR", QStringLiteral("Перевірка змін кошторису та плану"),
        QStringLiteral("Протокол відхилень сум змін річного кошторису та помісячного плану від відповідних сум "
                       "довідок Мінфіну"));
    acSaveZminf = mf ? NewCommand(this, "acSaveZminf", QStringLiteral("Записати дані в файл Dbf"),
                                  QStringLiteral("Записати дані змін кошторису та помісячного плану в файл Dbf"))
                     : NewCommand(this, "acSaveZminG", QStringLiteral("Записати дані в файл Dbf"),
                                  QStringLiteral("Записати дані змін кошторису та плану асигнувань в файл Dbf"));
    acAddllAll = NewCommand(
        this, "acAddllAll", QStringLiteral("Дозапис інформації з магнітного носія в БД змін кошторису"),
        mf ? QStringLiteral("Дозапис інформації з магнітного носія в БД змін кошторису")
           : QStringLiteral("Дозапис інформації з магнітного носія в БД змін кошторису та помісячного плану за "
                            "довідками ГРК"));
    acPartAll = NewCommand(this, "acPartAll", QStringLiteral("Формування індивідуальних змін"),
                           QStringLiteral("Формування індивідуальних змін кошторису та помісячного плану із зведених"));
    acPrintKoshtZmF =
        NewCommand(this, "acPrintKoshtZmF",
                   mf ? QStringLiteral("Друк змін річного кошторису") : QStringLiteral("Друк змін річного коштороису"),
                   mf ? QStringLiteral("Друк змін  річного кошторису за довідками Мінфіну")
                      : QStringLiteral("Друк змін річного кошторису за довідками головного розпорядника"),
                   QKeySequence(Qt::CTRL | Qt::Key_P));
    acPrintPlanZmZf =
        NewCommand(this, "acPrintPlanZmZf", QStringLiteral("Друк змін помісячного плану"),
                   mf ? QStringLiteral("Друк змін помісячного плану")
                      : QStringLiteral("Друк змін помісячного плану загального та спеціального фондів за довідками "
                                       "головного розпорядника"));
    acPrintKoshtZmI2 =
        NewCommand(this, "acPrintKoshtZmI2", QStringLiteral("Друк довідки про зміни індивід. кошторису (2)"),
                   mf ? QStringLiteral("Друк довідки про зміни індивід. кошторису (2)")
                      : QStringLiteral("Друк довідки про зміни індивідуального кошторису"));
    acPrintPlanZmZFI2 =
        NewCommand(this, "acPrintPlanZmZFI2",
                   mf ? QStringLiteral("Довідка про зміни до плану асигнувань ЗФ")
                      : QStringLiteral("Друк довідки про зміни індивід. плану асигнувань ЗФ (2)"),
                   mf ? QStringLiteral("Довідка про зміни до плану асигнувань ЗФ")
                      : QStringLiteral("Друк довідки про зміни індивідуального плану асигнувань загального фонду "
                                       "бюджету"));
    acPrintPlanZmSFI2 =
        NewCommand(this, "acPrintPlanZmSFI2", QStringLiteral("Довідка про зміни до плану СФ"),
                   QStringLiteral("Друк довідки про зміни індивідуального плану спеціального фонду бюджету"));
    acExcel = NewCommand(this, "acExcel", QStringLiteral("Зберегти в форматі Excel"),
                         QStringLiteral("Записати документи в таблицю Excel"));
    acHelp = NewCommand(this, "acHelp", QStringLiteral("Допомога"), QStringLiteral("Допомога"));
    acExit = NewCommand(this, "acExit", QStringLiteral("Вихід"), QStringLiteral("Вихід"));

    // Only the Ministry of Finance register keeps certificates and checks
    // changes against them.
    for (QAction* a : {acInsertItemDov, acCheckZmR})
        a->setEnabled(mf);

    const QStyle* s = style();
    acExec->setIcon(s->standardIcon(QStyle::SP_BrowserReload));
    acUpdateItem->setIcon(s->standardIcon(QStyle::SP_FileDialogDetailedView));
    acDelete->setIcon(s->standardIcon(QStyle::SP_TrashIcon));
    acCheckZmR->setIcon(s->standardIcon(QStyle::SP_DialogApplyButton));
    acAddllAll->setIcon(s->standardIcon(QStyle::SP_ArrowDown));
    acSaveZminf->setIcon(s->standardIcon(QStyle::SP_DriveFDIcon));
    acPartAll->setIcon(s->standardIcon(QStyle::SP_FileDialogNewFolder));
    acExcel->setIcon(s->standardIcon(QStyle::SP_DialogSaveButton));
    acHelp->setIcon(s->standardIcon(QStyle::SP_DialogHelpButton));
    acExit->setIcon(s->standardIcon(QStyle::SP_DialogCloseButton));

    connect(acExec, &QAction::triggered, this, &ChangeRegisterWindow::acExecExecute);
    connect(acInsertItem, &QAction::triggered, this, &ChangeRegisterWindow::acInsertItemExecute);
    connect(acInsertItem1, &QAction::triggered, this, &ChangeRegisterWindow::acInsertItem1Execute);
    connect(acUpdateItem, &QAction::triggered, this, &ChangeRegisterWindow::acUpdateItemExecute);
    connect(acDelete, &QAction::triggered, this, &ChangeRegisterWindow::acDeleteExecute);
    connect(acPrintKoshtZmF, &QAction::triggered, this, &ChangeRegisterWindow::acPrintKoshtZmFExecute);
    connect(acPrintPlanZmZf, &QAction::triggered, this, &ChangeRegisterWindow::acPrintPlanZmZfExecute);
    connect(acPrintKoshtZmI2, &QAction::triggered, this, &ChangeRegisterWindow::acPrintKoshtZmI2Execute);
    // The main fund manager's register runs its own handlers on the two plan
    // certificate actions.
    connect(acPrintPlanZmZFI2, &QAction::triggered, this,
            mf ? &ChangeRegisterWindow::acPrintPlanZmZFI2Execute : &ChangeRegisterWindow::acPrintPlanZmZGI2Execute);
    connect(acPrintPlanZmSFI2, &QAction::triggered, this,
            mf ? &ChangeRegisterWindow::acPrintPlanZmSFI2Execute : &ChangeRegisterWindow::acPrintPlanZmSGI2Execute);
    connect(acExcel, &QAction::triggered, this, &ChangeRegisterWindow::acExcelExecute);
    connect(acInsertItemDov, &QAction::triggered, this, &ChangeRegisterWindow::acInsertItemDovExecute);
    connect(acCheckZmR, &QAction::triggered, this, &ChangeRegisterWindow::acCheckZmRExecute);
    connect(acSaveZminf, &QAction::triggered, this,
            mf ? &ChangeRegisterWindow::acSaveZminfExecute : &ChangeRegisterWindow::acSaveZminGExecute);
    connect(acAddllAll, &QAction::triggered, this, &ChangeRegisterWindow::acAddllAllExecute);
    connect(acPartAll, &QAction::triggered, this, &ChangeRegisterWindow::acPartAllExecute);
    connect(acHelp, &QAction::triggered, this, [this] {
        if (ministry(m_family))
            ShowChangeRegisterHelp();
        else
            ShowChangeRegisterGlHelp();
    });
    connect(acExit, &QAction::triggered, this, [this] {
        m_register.exit();
        reject();
    });
}

void ChangeRegisterWindow::createToolBar()
{
    const bool mf = ministry(m_family);
    const QStyle* s = style();
    CommandBar* bar = addCommandBar(ui->mainLayout, 0);
    ToolButtonFor(bar, acExec);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    MenuItemFor(PopupMenu1, QStringLiteral("зміни річного кошторису"), acInsertItem->statusTip(), acInsertItem);
    MenuItemFor(PopupMenu1, QStringLiteral("зміни помісячного плану"), acInsertItem1->statusTip(), acInsertItem1);
    m_addButton = new QToolButton(bar);
    m_addButton->setObjectName(QStringLiteral("bAdd"));
    m_addButton->setIcon(s->standardIcon(QStyle::SP_FileIcon));
    m_addButton->setText(QStringLiteral("довідка про зміни розпису"));
    m_addButton->setToolTip(kAddHint);
    m_addButton->setStatusTip(kAddHint);
    m_addButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (mf) {
        // The body enters a certificate row on the certificate tabs; on the
        // change rows tab an arrow drops down the change rows to add.
        connect(m_addButton, &QToolButton::clicked, acInsertItemDov, [this] {
            if (activeTab() != Tab::ChangeRows)
                acInsertItemDov->trigger();
        });
    } else {
        // Only the drop-down adds; the body does nothing.
        m_addButton->setMenu(PopupMenu1);
        m_addButton->setPopupMode(QToolButton::MenuButtonPopup);
    }
    bar->addWidget(m_addButton);

    m_changeButtons << ToolButtonFor(bar, acUpdateItem);
    ToolButtonFor(bar, acDelete);
    if (mf)
        m_changeButtons << ToolButtonFor(bar, acCheckZmR);
    m_changeButtons << ToolButtonFor(bar, acAddllAll) << ToolButtonFor(bar, acSaveZminf);
    ToolButtonFor(bar, acPartAll);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    const auto printItem = [this](const QString& name, const QString& caption, QAction* runs) {
        QAction* item = MenuItemFor(PopupMenu2, caption, runs->statusTip(), runs);
        item->setObjectName(name);
        item->setEnabled(runs->isEnabled());
        return item;
    };
    printItem(QStringLiteral("N1"), QStringLiteral("Зміни річного кошторису"), acPrintKoshtZmF);
    printItem(QStringLiteral("N2"), QStringLiteral("Зміни помісячного плану"), acPrintPlanZmZf);
    N21 = printItem(QStringLiteral("N21"), QStringLiteral("Довідка про зміни кошторису"), acPrintKoshtZmI2);
    N22 = printItem(QStringLiteral("N22"),
                    mf ? QStringLiteral("Довідка про зміни до плану асигнувань ЗФ")
                       : QStringLiteral("Довідка про зміни плану асигнувань ЗФ"),
                    acPrintPlanZmZFI2);
    N6 = printItem(QStringLiteral("N6"), QStringLiteral("Довідка про зміни до плану СФ"), acPrintPlanZmSFI2);
    connect(PopupMenu2, &QMenu::aboutToShow, this, &ChangeRegisterWindow::PopupMenu2Popup);
    QAction* print = DropDownButton(bar, "ToolButton27", s->standardIcon(QStyle::SP_FileDialogListView),
                                    QStringLiteral("Друк змін кошторису та помісячного плану"), PopupMenu2);
    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(print))) {
        button->setToolTip(QStringLiteral("Друк змін зведеного річного кошторису та помісячного плану"));
        button->setStatusTip(QStringLiteral("Друк змін зведеного річного кошторису та помісячного плану"));
    }
    m_changeButtons << print;

    bar->addSeparator();
    m_changeButtons << ToolButtonFor(bar, acExcel);
    ToolButtonFor(bar, acHelp);
    ToolButtonFor(bar, acExit);
}

void ChangeRegisterWindow::setUpGrids()
{
    ui->gridZmin->setTable(&m_register.dxMemZminv_gg, ChangeGridColumns(m_family));
    if (ui->gridDvdr)
        ui->gridDvdr->setTable(&m_register.dxMemDvdrv_gg, CertificateGridColumns(false));
    if (ui->gridDvdm)
        ui->gridDvdm->setTable(&m_register.dxMemDvdmv_gg, CertificateGridColumns(true));
    for (MemGrid* grid : {ui->gridDvdr, ui->gridDvdm, ui->gridZmin}) {
        if (!grid)
            continue;
        setUpGrid(grid);
        // A row being deleted: its KVK is 0.
        showDeletedWhereZero(grid, QStringLiteral("KVK"));
    }
}

MemGrid* ChangeRegisterWindow::gridOf(Tab tab) const
{
    switch (tab) {
    case Tab::AnnualCertificates:
        return ui->gridDvdr;
    case Tab::MonthlyCertificates:
        return ui->gridDvdm;
    case Tab::ChangeRows:
        break;
    }
    return ui->gridZmin;
}

ChangeRegister::Tab ChangeRegisterWindow::activeTab() const
{
    const QList<Tab> tabs = m_register.tabs();
    const int index = ui->cxGrid1->currentIndex();
    return index >= 0 && index < tabs.size() ? tabs[index] : Tab::ChangeRows;
}

// ---- Opening and closing -------------------------------------------------------------

void ChangeRegisterWindow::FormShow()
{
    ui->cxGrid1->setCurrentIndex(0);
    if (ministry(m_family))
        cxGrid1ActiveTabChanged(0);
    ui->cxNrgl->setCurrentIndex(0);  // the kind switch runs
    ui->cxGrid1->setToolTip(ministry(m_family)
                                ? QStringLiteral("Перегляд змін річного кошторису та помісячного плану")
                                : QStringLiteral("Перегляд змін річного розпису та помісячного плану асигнувань за "
                                                 "довідками ГРК"));
    m_register.rebuildCertificateList();
    showCertificates();
    ui->cxNrgl->setFocus();
}

void ChangeRegisterWindow::done(int result)
{
    m_register.restoreCodeList();
    RegisterWindow::done(result);
}

// ---- The kind and the tabs -------------------------------------------------------------

void ChangeRegisterWindow::cxNrglPropertiesEditValueChanged()
{
    m_register.setKindText(ui->cxNrgl->currentText());
    const QStringList captions = m_register.tabCaptions();
    for (int i = 0; i < captions.size() && i < ui->cxGrid1->count(); ++i)
        ui->cxGrid1->setTabText(i, captions[i]);
    showCertificates();
}

void ChangeRegisterWindow::showCertificates()
{
    const QSignalBlocker block(ui->cxNom);
    ui->cxNom->clear();
    ui->cxNom->addItems(m_register.certificateItems());
    ui->cxNom->setCurrentIndex(0);
}

void ChangeRegisterWindow::cxGrid1ActiveTabChanged(int)
{
    if (!ministry(m_family))
        return;
    const bool changes = activeTab() == Tab::ChangeRows;
    for (QAction* a : m_changeButtons)
        a->setVisible(changes);
    m_addButton->setMenu(changes ? PopupMenu1 : nullptr);
    m_addButton->setPopupMode(changes ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
    ui->cxGrid1->setToolTip(changes ? kChangesHint : kCertificatesHint);
}

void ChangeRegisterWindow::PopupMenu2Popup()
{
    // The certificates of one institution are for an individual estimate;
    // the main fund manager's register treats its special-fund certificate
    // alike, the Ministry of Finance register leaves that one shown.
    const bool individual = ChangeRegister::showsIndividualPrints();
    N21->setVisible(individual);
    N22->setVisible(individual);
    if (!ministry(m_family))
        N6->setVisible(individual);
}

// ---- Commands ----------------------------------------------------------------------------

void ChangeRegisterWindow::acExecExecute()
{
    m_register.load(ui->cxNom->currentText());
    gridOf(activeTab())->focusCurrentRow();
}

void ChangeRegisterWindow::acInsertItemExecute()
{
    openRowForm(m_register.prepareAnnualRow());
}

void ChangeRegisterWindow::acInsertItem1Execute()
{
    openRowForm(m_register.prepareMonthlyRow());
}

void ChangeRegisterWindow::acUpdateItemExecute()
{
    openRowForm(m_register.prepareChange());
}

void ChangeRegisterWindow::openRowForm(const ChangeRegister::RowOpening& opening)
{
    switch (opening.form) {
    case ChangeRegister::RowForm::Annual:
        OpenChangeRowForm(m_register, m_register.dxMemZminv_gg, opening.editMode);
        break;
    case ChangeRegister::RowForm::Monthly:
        OpenPlanChangeRowForm(m_register, m_register.dxMemZminv_gg, opening.editMode);
        break;
    case ChangeRegister::RowForm::None:
        break;
    }
    ui->gridZmin->focusCurrentRow();
}

void ChangeRegisterWindow::acDeleteExecute()
{
    m_register.deleteCurrent(activeTab());
    gridOf(activeTab())->focusCurrentRow();
}

ChangePrintRequest ChangeRegisterWindow::changePrintRequest() const
{
    const ProgramValues& p = Program();
    return {p.Vrosp,
            ui->cxNrgl->currentText(),
            p.VidB,
            p.BudgetKind,
            SelectCertificate,
            printSource(m_family),
            ChangePrintEntries::over(EstimatePrintInputsOf(dm()), m_register.today())};
}

CertificatePrintRequest ChangeRegisterWindow::certificatePrintRequest() const
{
    const ProgramValues& p = Program();
    return {p.Vrosp, p.VidB, SelectCertificateByKpol, m_askBasis,
            ChangePrintEntries::over(EstimatePrintInputsOf(dm()), m_register.today())};
}

void ChangeRegisterWindow::acPrintKoshtZmFExecute()
{
    if (ministry(m_family))
        PrintAnnualEstimateChanges(m_builder, changePrintRequest());
    else
        m_managerPrints.printAnnualEstimateChanges(changePrintRequest());
}

void ChangeRegisterWindow::acPrintPlanZmZfExecute()
{
    PrintMonthlyPlanChanges(m_planBuilder, changePrintRequest());
}

void ChangeRegisterWindow::acPrintKoshtZmI2Execute()
{
    if (ministry(m_family))
        PrintEstimateChangeCertificates(m_certificates, certificatePrintRequest());
    else
        m_managerPrints.printEstimateChangeCertificates(certificatePrintRequest());
}

void ChangeRegisterWindow::acPrintPlanZmZFI2Execute()
{
    PrintGeneralFundPlanChangeCertificates(m_certificates, certificatePrintRequest());
}

void ChangeRegisterWindow::acPrintPlanZmSFI2Execute()
{
    PrintSpecialFundPlanChangeCertificates(m_certificates, certificatePrintRequest());
}

void ChangeRegisterWindow::acPrintPlanZmZGI2Execute()
{
    m_managerPrints.printGeneralFundPlanChangeCertificates(certificatePrintRequest());
}

void ChangeRegisterWindow::acPrintPlanZmSGI2Execute()
{
    m_managerPrints.printSpecialFundPlanChangeCertificates(certificatePrintRequest());
}

void ChangeRegisterWindow::acExcelExecute()
{
    const MemTableRows rows(m_register.dxMemZminv_gg);
    const RegisterWorkbookResult result = FillRegisterWorkbook(this, QStringLiteral("Zmin.xltx"), {&rows}, QString(),
                                                               QStringLiteral("Звіт на одному листі"));
    if (!result.error.isEmpty())
        ShowError(QStringLiteral("Звіт у форматі Excel не сформовано:\n") + result.error);
}

// ---- Entries ---------------------------------------------------------------------------

void ShowChangeRegister(const BasisQuestion& askBasis)
{
    ShowRegisterWindow(frmR_KoshtZm, askBasis, QDate::currentDate(), QApplication::activeWindow());
}

void ShowChangeRegisterGl(const BasisQuestion& askBasis)
{
    ShowRegisterWindow(frmR_KoshtZmGl, askBasis, QDate::currentDate(), QApplication::activeWindow());
}
