#include "commitments/ui/TfrmR_ZalDoc.h"

#include "commitments/ui/CommitmentWindows.h"
#include "core/ui/MemGrid.h"
#include "datamodule/Tdm.h"
#include "documents/DocumentCodes.h"
#include "reference/ui/Pickers.h"
#include "ui_TfrmR_ZalDoc.h"

#include <QAction>
#include <QKeyEvent>
#include <QTableView>
#include <QToolBar>

namespace {

QList<MemTableModel::Column> legalColumns()
{
    return {{QStringLiteral("NP"), QStringLiteral("№ з/п"), false},
            {QStringLiteral("DATERU"), QStringLiteral("Дата реєстрації"), false},
            {QStringLiteral("DATEDOC"), QStringLiteral("Дата зобов."), false},
            {QStringLiteral("NDOC"), QStringLiteral("№ док-та зобов."), false},
            {QStringLiteral("SU"), QStringLiteral("Сума зобов\"язання"), true},
            {QStringLiteral("SOU"), QStringLiteral("Сума поп. оплати"), true},
            {QStringLiteral("DATEDOCF"), QStringLiteral("Дата фінас. зобов."), false},
            {QStringLiteral("NDOCF"), QStringLiteral("№ док-та фін. зобов."), false},
            {QStringLiteral("SF"), QStringLiteral("Сума фін. зобов."), true},
            {QStringLiteral("SOF"), QStringLiteral("Сума поп. оплати"), true},
            {QStringLiteral("ZSU"), QStringLiteral("Залишок зобов\"язань"), false}};
}

QList<MemTableModel::Column> finColumns()
{
    return {{QStringLiteral("NP"), QStringLiteral("№ з/п"), false},
            {QStringLiteral("DATERF"), QStringLiteral("Дата реєстрації"), false},
            {QStringLiteral("DATEDOCF"), QStringLiteral("Дата фін. зобов."), false},
            {QStringLiteral("NDOCF"), QStringLiteral("   №  док-та    фін. зобов."), false},
            {QStringLiteral("SF"), QStringLiteral("Сума фін. зобов\"язання"), true},
            {QStringLiteral("SOF"), QStringLiteral("Сума поп.оплати"), true},
            {QStringLiteral("DA"), QStringLiteral("Дата плат. док-та"), false},
            {QStringLiteral("ND"), QStringLiteral("№ плат. док-та"), false},
            {QStringLiteral("SP"), QStringLiteral("Сума плат. док-та"), true},
            {QStringLiteral("ZSF"), QStringLiteral("Залишок суми фін.зобов\"язань"), false}};
}

}  // namespace

TfrmR_ZalDoc::TfrmR_ZalDoc(const QString& account, const QDate& endDate, int kind, QWidget* parent)
    : QDialog(parent),
      ui(std::make_unique<Ui::TfrmR_ZalDoc>()),
      m_balances(dm().ADOConnection2),
      m_account(account),
      m_endDate(endDate)
{
    ui->setupUi(this);
    auto* bar = new QToolBar(this);
    acZalZ = bar->addAction(QStringLiteral("Залишки"), this, &TfrmR_ZalDoc::acZalZExecute);
    acZalZ->setObjectName(QStringLiteral("acZalZ"));
    acZalZ->setToolTip(QStringLiteral("Завантажити"));
    acPrintZal = bar->addAction(QStringLiteral("Друк"), this, &TfrmR_ZalDoc::acPrintZalExecute);
    acPrintZal->setObjectName(QStringLiteral("acPrintZal"));
    acPrintZal->setToolTip(QStringLiteral("Друк залишків"));
    acExit = bar->addAction(QStringLiteral("Вихід"), this, &QDialog::reject);
    acExit->setObjectName(QStringLiteral("acExit"));
    ui->mainLayout->insertWidget(0, bar);

    ui->cxGridUr->setTable(&m_balances.rows(CommitmentBalances::Tab::Legal), legalColumns());
    ui->cxGridFin->setTable(&m_balances.rows(CommitmentBalances::Tab::Financial), finColumns());
    ui->cxGridUr->fitColumnsToWidth();
    ui->cxGridFin->fitColumnsToWidth();
    ui->cxPageControl->setCurrentWidget(kind == 1 ? ui->tsLegal : ui->tsFin);
    ui->OperDate->setDate(endDate);
    ui->aAccount->setText(account);
    connect(ui->KEKV, &ButtonEdit::buttonClicked, this, [this] { ui->KEKV->setText(SelectKekv(ui->KEKV->text())); });
    connect(ui->KEKV, &ButtonEdit::editingLeft, this, &TfrmR_ZalDoc::KEKVExit);
    connect(ui->KEKV, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    connect(ui->cxPageControl, &QTabWidget::currentChanged, this, &TfrmR_ZalDoc::showPrintAction);
    showPrintAction();
}

TfrmR_ZalDoc::~TfrmR_ZalDoc() = default;

CommitmentBalances::Tab TfrmR_ZalDoc::activeTab() const
{
    return ui->cxPageControl->currentWidget() == ui->tsLegal ? CommitmentBalances::Tab::Legal
                                                             : CommitmentBalances::Tab::Financial;
}

void TfrmR_ZalDoc::showPrintAction()
{
    acPrintZal->setVisible(!m_balances.rows(activeTab()).isEmpty());
}

void TfrmR_ZalDoc::KEKVExit()
{
    // Leaving for another window (a message box) checks nothing.
    if (isActiveWindow())
        leaveKekv();
}

bool TfrmR_ZalDoc::leaveKekv()
{
    if (KekvAccepted(dm().dxMemR_ZPK, ui->KEKV->text()))
        return true;
    ui->KEKV->setFocus();
    return false;
}

void TfrmR_ZalDoc::acZalZExecute()
{
    // A tool button takes no focus: the code being typed is left here, as
    // Tab would leave it, before the build reads it.
    if (focusWidget() == ui->KEKV && !leaveKekv())
        return;
    m_balances.build(activeTab(), m_account, ui->KEKV->text(), m_endDate);
    showPrintAction();
}

void TfrmR_ZalDoc::acPrintZalExecute()
{
    const CommitmentBalances::Tab tab = activeTab();
    if (m_balances.rows(tab).isEmpty())
        return;
    m_balances.closeRows(tab);
    showPrintAction();
    if (tab == CommitmentBalances::Tab::Legal)
        PrintLegalCommitmentBalances(m_endDate);
    else
        PrintFinCommitmentBalances(m_endDate);
}
