#include "commitments/exchange/ui/TfrmFndR_Docum.h"

#include "commitments/exchange/ui/DocumentCards.h"
#include "commitments/exchange/ui/DocumentHelp.h"
#include "commitments/exchange/ui/DocumentWindows.h"
#include "commitments/exchange/ui/ExchangeDataModuleSources.h"
#include "core/ui/EntryDialog.h"
#include "reference/ui/Pickers.h"
#include "ui_TfrmFndR_Docum.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QStyle>

TfrmFndR_Docum::TfrmFndR_Docum(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmFndR_Docum>()), m_search(ExchangeDataModuleSources())
{
    ui->setupUi(this);
    const QStyle* s = style();
    QAction* acExec = newAction("acExec", QStringLiteral("Завантажити"), &TfrmFndR_Docum::acExecExecute);
    acExec->setIcon(s->standardIcon(QStyle::SP_BrowserReload));
    // Printing from the search has never been offered; the button stays.
    QAction* acPrint = newAction("acPrint", QStringLiteral("Друк ПД"), nullptr);
    acPrint->setEnabled(false);
    QAction* acHelp = newAction("acHelp", QStringLiteral("Допомога"), nullptr);
    acHelp->setIcon(s->standardIcon(QStyle::SP_DialogHelpButton));
    connect(acHelp, &QAction::triggered, this, [] { ShowSearchHelp(); });
    QAction* acExit = newAction("acExit", QStringLiteral("Вихід"), nullptr);
    acExit->setIcon(s->standardIcon(QStyle::SP_DialogCloseButton));
    connect(acExit, &QAction::triggered, this, &QDialog::close);
    for (const auto& [button, action] :
         {std::pair{ui->tbExec, acExec}, {ui->tbPrint, acPrint}, {ui->tbHelp, acHelp}, {ui->tbExit, acExit}}) {
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
    }

    m_panel2 = new QLabel(this);
    ui->StatusBar1->addWidget(new QLabel(this), 1);
    ui->StatusBar1->addWidget(m_panel2, 3);
    ui->StatusBar1->setSizeGripEnabled(false);

    ui->cbPeriod->addItems(PeriodKindNames());
    ui->cbPeriod->setCurrentIndex(-1);
    ui->cbSel->setVisible(false);
    ui->lbSel->setVisible(false);
    connect(ui->cbPeriod, &QComboBox::activated, this, &TfrmFndR_Docum::cbPeriodChanged);
    connect(ui->cbSel, &QComboBox::activated, this, &TfrmFndR_Docum::cbSelChanged);

    const auto digits = [](int n) {
        return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,%1}").arg(n)));
    };
    ui->aAccount->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z]{0,2}[0-9]{0,27}")), ui->aAccount));
    ui->bMfo->setValidator(digits(9));
    ui->pKekv->setValidator(digits(4));
    ui->Sum->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9 ]*[.,]?[0-9]{0,2}"))));
    connect(ui->cbSK, &ButtonEdit::editingLeft, this, &TfrmFndR_Docum::cbSKExit);
    connect(ui->cbSK, &ButtonEdit::buttonClicked, this, &TfrmFndR_Docum::pickFund);
    connect(ui->aAccount, &ButtonEdit::buttonClicked, this, [this] {
        // The account list is the fund's: a fund being typed is left first.
        leaveTypedField();
        ui->aAccount->setText(SelectAccount(ui->aAccount->text()));
    });
    // Enter in a field goes on to the next one.
    for (QWidget* field :
         std::initializer_list<QWidget*>{ui->cbPeriod, ui->cbSel, ui->stDa, ui->FinDA, ui->cbSK, ui->aAccount, ui->Ndoc,
                                         ui->Nzp, ui->Sum, ui->pKekv, ui->bMfo, ui->bAccount, ui->bCode})
        field->installEventFilter(this);

    ui->cvLegal->setDocuments(&m_search.buffers().of(DocumentPage::Legal), DocumentPage::Legal);
    ui->cvFinancial->setDocuments(&m_search.buffers().of(DocumentPage::Financial), DocumentPage::Financial);
    ui->cvPayment->setDocuments(&m_search.buffers().of(DocumentPage::Payment), DocumentPage::Payment);
}

TfrmFndR_Docum::~TfrmFndR_Docum() = default;

QAction* TfrmFndR_Docum::newAction(const char* name, const QString& hint, void (TfrmFndR_Docum::*handler)())
{
    auto* action = new QAction(hint, this);
    action->setObjectName(QLatin1String(name));
    action->setToolTip(hint);
    addAction(action);
    if (handler)
        connect(action, &QAction::triggered, this, handler);
    return action;
}

DocumentPage TfrmFndR_Docum::activeKind() const
{
    return DocumentPage(ui->pcDocuments->currentIndex());
}

QString TfrmFndR_Docum::statusText() const
{
    return m_panel2->text();
}

void TfrmFndR_Docum::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // One reading of the clock: the year list must reach the year of the
    // dates it opens on, also when the window opens as the year turns.
    const QDate today = QDate::currentDate();
    m_years = m_search.yearChoices(today);
    ui->stDa->setDate(today);
    ui->FinDA->setDate(today);
    ui->cbSK->setText(m_search.openingFund());
}

bool TfrmFndR_Docum::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmFndR_Docum::cbPeriodChanged(int index)
{
    if (index < 0)
        return;
    const PeriodView view = PeriodOfKind(PeriodKind(index), QDate::currentDate(), m_years, YearReach::ToToday);
    ui->cbSel->clear();
    ui->cbSel->addItems(view.choices);
    ui->cbSel->setCurrentIndex(view.chosen);
    // A day is picked in the first date field under the label "на"; a custom
    // period in both date fields, "з" and "по".
    ui->lbSel->setVisible(view.showsChoice || (view.showsStart && !view.showsEnd));
    ui->cbSel->setVisible(view.showsChoice);
    ui->stDa->setVisible(view.showsStart);
    ui->lbStDa->setVisible(view.showsEnd);
    ui->FinDA->setVisible(view.showsEnd);
    ui->lbFinDA->setVisible(view.showsEnd);
    ui->stDa->setDate(view.start);
    ui->FinDA->setDate(view.end);
}

void TfrmFndR_Docum::cbSelChanged(int index)
{
    const int kind = ui->cbPeriod->currentIndex();
    if (kind < 0)
        return;
    const PeriodDates dates = PeriodOfChoice(PeriodKind(kind), index, m_years, QDate::currentDate());
    if (!dates.start.isValid())
        return;
    ui->stDa->setDate(dates.start);
    ui->FinDA->setDate(dates.end);
}

void TfrmFndR_Docum::cbSKExit()
{
    ui->cbSK->setText(m_search.fundLeft(ui->cbSK->text()));
}

SearchFilters TfrmFndR_Docum::filters() const
{
    SearchFilters f;
    f.fund = ui->cbSK->text();
    f.account = ui->aAccount->text();
    f.number = ui->Ndoc->text();
    f.request = ui->Nzp->text();
    f.sum = ui->Sum->text();
    f.kekv = ui->pKekv->text();
    f.payeeBank = ui->bMfo->text();
    f.payeeAccount = ui->bAccount->text();
    f.payeeCode = ui->bCode->text();
    return f;
}

// The tool buttons take no focus, and a key leaves it where it is: a date
// or fund being typed is left first, as Tab leaves it, so that a half-typed
// date searches the date shown, an emptied fund searches fund 0 and the
// accounts follow the fund shown.
void TfrmFndR_Docum::leaveTypedField()
{
    TakeTypedValue(focusWidget());
    if (focusWidget() == ui->cbSK)
        cbSKExit();
}

void TfrmFndR_Docum::acExecExecute()
{
    leaveTypedField();
    QString status;
    const int kind = ui->cbPeriod->currentIndex();
    if (m_search.search(activeKind(), kind < 0 ? std::nullopt : std::optional(PeriodKind(kind)),
                        {ui->stDa->date(), ui->FinDA->date()}, filters(), status))
        m_panel2->setText(status);
}

void TfrmFndR_Docum::pickFund()
{
    ui->cbSK->setText(SelectFund(ui->cbSK->text().left(1)));
    cbSKExit();
}

void ShowDocumentSearch()
{
    TfrmFndR_Docum window(QApplication::activeWindow());
    window.exec();
}
