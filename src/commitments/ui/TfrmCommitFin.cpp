#include "commitments/ui/TfrmCommitFin.h"

#include "commitments/ui/CommitmentLists.h"
#include "reference/ui/Pickers.h"
#include "ui_TfrmCommitFin.h"


TfrmCommitFin::TfrmCommitFin(CommitmentRegister& documents, MemTable& buffer, QWidget* parent)
    : CommitmentHeadDialog(parent), ui(std::make_unique<Ui::TfrmCommitFin>()), m_entry(documents, buffer)
{
    ui->setupUi(this);
    bindHead({ui->OperDate, ui->BaseNum, ui->aCode,    ui->aName,   ui->kvk,  ui->aAccount, ui->aBal,
              ui->lblBal,   ui->Kpol,    ui->BaseDate, ui->Np,      ui->KPK,  ui->lblKpk,   ui->KFK,
              ui->lblKfk,   ui->KEKV,    ui->Budget,   ui->DateDoc, ui->nDoc, ui->Amount,   ui->cS1},
             ui->btnSave, ui->btnClear, ui->btnClose);
    AcceptOnly(ui->bMFO, QStringLiteral("\\d{0,6}"));
    // Two letters or digits (a country code), then digits.
    AcceptOnly(ui->bAccount, QStringLiteral("[A-Za-z0-9]{0,2}\\d{0,28}"));
    SetupOptionalDate(ui->Daterz);
    SetupOptionalDate(ui->Note);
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
    connect(ui->bMFO, &ButtonEdit::buttonClicked, this, [this] { ui->bMFO->setText(SelectBank(ui->bMFO->text())); });
    connect(ui->bAccount, &ButtonEdit::buttonClicked, this, [this] {
        runCheck([this] {
            return widgetOf(m_entry.pickPayee([](const QString& account) -> std::optional<QString> {
                bool confirmed = false;
                const QString chosen = SelectPayee(account, &confirmed);
                return confirmed ? std::optional<QString>(chosen) : std::nullopt;
            }));
        });
    });

    connect(ui->chkPMPub, &QCheckBox::toggled, this, [this](bool checked) {
        m_entry.notPublishedChanged(checked);
        showPublicationChoice();
    });
}

TfrmCommitFin::~TfrmCommitFin() = default;

bool TfrmCommitFin::prepare(EditMode mode)
{
    if (!m_entry.open(mode, QDate::currentDate()))
        return false;
    prepareHead(m_entry.adding());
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
    readHead(f);
    f.dateDocF = DateOf(ui->DateDocF);
    f.nDocF = ui->nDocF->text();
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
    showHead(f);
    ShowDate(ui->DateDocF, f.dateDocF);
    ui->nDocF->setText(f.nDocF);
    ui->bMFO->setText(f.bMFO);
    ui->bpMFO->setText(f.bpMFO);
    ui->bAccount->setText(f.bAccount);
    ui->bCode->setText(f.bCode);
    ui->bName->setText(f.bName);
    ShowOptionalDate(ui->Daterz, f.daterz);
    ShowOptionalDate(ui->Note, f.note);
    ui->chkPMPub->setChecked(f.notPublished);
    ui->chkPKPerson->setChecked(f.hidePersonal);
    ui->Note->setToolTip(m_entry.noteHint());
    ui->lblNote->setToolTip(m_entry.noteHint());
}

void TfrmCommitFin::check(FocusRequest<FinField> (FinCommitmentEntry::*check)())
{
    runCheck([this, check] { return widgetOf((m_entry.*check)()); });
}

QWidget* TfrmCommitFin::widgetOf(FocusRequest<FinField> field) const
{
    if (!field)
        return nullptr;
    switch (*field) {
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
    finishSave(result.saved, m_entry.adding(), widgetOf(result.focus));
}

void TfrmCommitFin::acClearExecute()
{
    readFields();
    m_entry.clear();
    showCleared();
}
