#include "commitments/TfrmCommitFin.h"

#include "commitments/CommitmentLists.h"
#include "reference/Pickers.h"
#include "ui_TfrmCommitFin.h"

#include <QAction>
#include <QShortcut>

TfrmCommitFin::TfrmCommitFin(CommitmentRegister& documents, MemTable& buffer, QWidget* parent)
    : CommitmentDialog(parent), ui(std::make_unique<Ui::TfrmCommitFin>()), m_entry(documents, buffer)
{
    ui->setupUi(this);
    AcceptOnly(ui->KEKV, QStringLiteral("\\d{0,4}"));
    AcceptOnly(ui->bMFO, QStringLiteral("\\d{0,6}"));
    // Two letters or digits (a country code), then digits.
    AcceptOnly(ui->bAccount, QStringLiteral("[A-Za-z0-9]{0,2}\\d{0,28}"));
    SetupOptionalDate(ui->Daterz);
    SetupOptionalDate(ui->Note);
    setCloseButton(ui->btnClose);
    prepareFields();

    onLeave(ui->KEKV, [this] { check(&FinCommitmentEntry::kekvLeft); });
    onLeave(ui->nDoc, [this] { check(&FinCommitmentEntry::nDocLeft); });
    onLeave(ui->nDocF, [this] { check(&FinCommitmentEntry::nDocFLeft); });
    onLeave(ui->Amount, [this] { check(&FinCommitmentEntry::amountLeft); });
    onLeave(ui->cS1, [this] { check(&FinCommitmentEntry::prepaymentLeft); });
    onLeave(ui->bMFO, [this] { check(&FinCommitmentEntry::bankLeft); });
    onLeave(ui->bAccount, [this] { check(&FinCommitmentEntry::accountLeft); });
    onLeave(ui->bCode, [this] { check(&FinCommitmentEntry::codeLeft); });
    onLeave(ui->bName, [this] { check(&FinCommitmentEntry::nameLeft); });
    onEnter(ui->bName, [this] {
        readFields();
        m_entry.nameEntered();
        showFields();
    });

    connect(ui->nDoc, &ButtonEdit::buttonClicked, this, [this] {
        readFields();
        m_entry.pickLegalCommitment(SelectLegalCommitment);
        showFields();
    });
    connect(ui->SpeedButton1, &QToolButton::clicked, this, [this] {
        readFields();
        m_entry.pickAccountLegalCommitment(SelectLegalCommitment);
        showFields();
    });
    connect(ui->KEKV, &ButtonEdit::buttonClicked, this, [this] { ui->KEKV->setText(SelectKekv(ui->KEKV->text())); });
    connect(ui->bMFO, &ButtonEdit::buttonClicked, this, [this] { ui->bMFO->setText(SelectBank(ui->bMFO->text())); });
    // The payee picker joins with the payees dictionary.
    for (QAction* action : ui->bAccount->actions())
        action->setEnabled(false);

    connect(ui->chkPMPub, &QCheckBox::toggled, this, [this](bool checked) {
        m_entry.notPublishedChanged(checked);
        showPublicationChoice();
    });
    connect(ui->btnSave, &QPushButton::clicked, this, &TfrmCommitFin::acSaveExecute);
    connect(ui->btnClear, &QPushButton::clicked, this, &TfrmCommitFin::acClearExecute);
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(new QShortcut(QKeySequence(Qt::Key_F4), this), &QShortcut::activated, this,
            &TfrmCommitFin::acSaveExecute);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete), this), &QShortcut::activated, this,
            &TfrmCommitFin::acClearExecute);
}

TfrmCommitFin::~TfrmCommitFin() = default;

bool TfrmCommitFin::prepare(int mode)
{
    if (!m_entry.open(mode))
        return false;
    const bool byFunction = ClassifiesByFunction();
    ui->KPK->setVisible(!byFunction);
    ui->lblKpk->setVisible(!byFunction);
    ui->KFK->setVisible(byFunction);
    ui->lblKfk->setVisible(byFunction);
    ui->BaseNum->setEnabled(m_entry.adding());
    ui->BaseDate->setEnabled(!m_entry.adding());
    ui->aBal->setVisible(!m_entry.adding());
    ui->lblBal->setVisible(!m_entry.adding());
    showFields();
    showPublicationChoice();
    return true;
}

void TfrmCommitFin::showPublicationChoice()
{
    // chkPKPerson stands beside chkPMPub, or takes its place when it is hidden.
    const bool shown = m_entry.publicationChoiceShown();
    ui->chkPMPub->setVisible(shown);
    ui->chkPKPerson->setVisible(!(shown && m_entry.fields().notPublished));
    QGridLayout* notes = ui->notesLayout;
    notes->removeWidget(ui->chkPKPerson);
    notes->addWidget(ui->chkPKPerson, 1, shown ? 2 : 0, 1, 2);
    ui->chkPKPerson->setChecked(m_entry.fields().hidePersonal);
}

void TfrmCommitFin::readFields()
{
    FinCommitmentFields& f = m_entry.fields();
    f.baseNum = ui->BaseNum->text();
    f.aCode = ui->aCode->text();
    f.aName = ui->aName->text();
    f.kvk = ui->kvk->text();
    f.aAccount = ui->aAccount->text();
    f.kpol = ui->Kpol->text();
    f.baseDate = DateOf(ui->BaseDate);
    f.codes.kpk = ui->KPK->text();
    f.codes.kfk = ui->KFK->text();
    f.kekv = ui->KEKV->text();
    f.budget = ui->Budget->text();
    f.dateDoc = DateOf(ui->DateDoc);
    f.nDoc = ui->nDoc->text();
    f.dateDocF = DateOf(ui->DateDocF);
    f.nDocF = ui->nDocF->text();
    f.amount = MoneyFromField(ui->Amount->text());
    f.cS1 = MoneyFromField(ui->cS1->text());
    f.bMFO = ui->bMFO->text();
    f.bpMFO = ui->bpMFO->text();
    f.bAccount = ui->bAccount->text();
    f.bCode = ui->bCode->text();
    f.bName = ui->bName->text();
    f.daterz = OptionalDate(ui->Daterz);
    f.note = OptionalDate(ui->Note);
    f.notPublished = ui->chkPMPub->isChecked();
    f.hidePersonal = ui->chkPKPerson->isChecked();
}

void TfrmCommitFin::showFields()
{
    const FinCommitmentFields& f = m_entry.fields();
    ShowDate(ui->OperDate, f.operDate);
    ui->BaseNum->setText(f.baseNum);
    ui->aCode->setText(f.aCode);
    ui->aName->setText(f.aName);
    ui->kvk->setText(f.kvk);
    ui->aAccount->setText(f.aAccount);
    ui->Kpol->setText(f.kpol);
    ShowDate(ui->BaseDate, f.baseDate);
    ui->Np->setText(f.np);
    ui->KPK->setText(f.codes.kpk);
    ui->KFK->setText(f.codes.kfk);
    ui->KEKV->setText(f.kekv);
    ui->Budget->setText(f.budget);
    ShowDate(ui->DateDoc, f.dateDoc);
    ui->nDoc->setText(f.nDoc);
    ShowDate(ui->DateDocF, f.dateDocF);
    ui->nDocF->setText(f.nDocF);
    ui->Amount->setText(MoneyFieldText(f.amount));
    ui->cS1->setText(MoneyFieldText(f.cS1));
    ui->bMFO->setText(f.bMFO);
    ui->bpMFO->setText(f.bpMFO);
    ui->bAccount->setText(f.bAccount);
    ui->bCode->setText(f.bCode);
    ui->bName->setText(f.bName);
    ShowOptionalDate(ui->Daterz, f.daterz);
    ShowOptionalDate(ui->Note, f.note);
    ui->chkPMPub->setChecked(f.notPublished);
    ui->chkPKPerson->setChecked(f.hidePersonal);
    if (f.balance) {
        ui->aBal->setText(MoneyFieldText(*f.balance));
        ui->aBal->setStyleSheet(*f.balance < Money() ? QStringLiteral("color: red") : QString());
    }
    ui->Note->setToolTip(m_entry.noteHint());
    ui->lblNote->setToolTip(m_entry.noteHint());
}

void TfrmCommitFin::check(FocusRequest<FinField> (FinCommitmentEntry::*check)())
{
    readFields();
    const FocusRequest<FinField> focus = (m_entry.*check)();
    showFields();
    applyFocus(focus);
}

void TfrmCommitFin::applyFocus(const FocusRequest<FinField>& focus)
{
    if (focus)
        focusField(widgetOf(*focus));
}

QWidget* TfrmCommitFin::widgetOf(FinField field) const
{
    switch (field) {
    case FinField::BaseDate:
        return ui->BaseDate;
    case FinField::Kekv:
        return ui->KEKV;
    case FinField::DateDoc:
        return ui->DateDoc;
    case FinField::nDoc:
        return ui->nDoc;
    case FinField::nDocF:
        return ui->nDocF;
    case FinField::Amount:
        return ui->Amount;
    case FinField::cS1:
        return ui->cS1;
    case FinField::bMFO:
        return ui->bMFO;
    case FinField::bAccount:
        return ui->bAccount;
    case FinField::bCode:
        return ui->bCode;
    case FinField::bName:
        return ui->bName;
    }
    return ui->DateDoc;
}

void TfrmCommitFin::acSaveExecute()
{
    readFields();
    const SaveResult<FinField> result = m_entry.save();
    if (result.saved && !m_entry.adding()) {
        accept();
        return;
    }
    showFields();
    if (result.saved)
        focusField(ui->DateDoc);
    applyFocus(result.focus);
}

void TfrmCommitFin::acClearExecute()
{
    readFields();
    m_entry.clear();
    showFields();
    focusField(ui->DateDoc);
}
