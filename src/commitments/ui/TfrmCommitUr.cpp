#include "commitments/ui/TfrmCommitUr.h"

#include "ui_TfrmCommitUr.h"

TfrmCommitUr::TfrmCommitUr(CommitmentRegister& documents, MemTable& buffer, QWidget* parent)
    : CommitmentHeadDialog(parent), ui(std::make_unique<Ui::TfrmCommitUr>()), m_entry(documents, buffer)
{
    ui->setupUi(this);
    bindHead({ui->OperDate, ui->BaseNum, ui->aCode,    ui->aName,   ui->kvk,  ui->aAccount, ui->aBal,
              ui->lblBal,   ui->Kpol,    ui->BaseDate, ui->Np,      ui->KPK,  ui->lblKpk,   ui->KFK,
              ui->lblKfk,   ui->KEKV,    ui->Budget,   ui->DateDoc, ui->nDoc, ui->Amount,   ui->cS1},
             ui->btnSave, ui->btnClear, ui->btnClose);
    prepareFields();

    onLeave(ui->KEKV, [this] { check(&LegalCommitmentEntry::kekvLeft); });
    onLeave(ui->nDoc, [this] { check(&LegalCommitmentEntry::nDocLeft); });
    onLeave(ui->Amount, [this] { check(&LegalCommitmentEntry::amountLeft); });
    onLeave(ui->cS1, [this] { check(&LegalCommitmentEntry::prepaymentLeft); });
}

TfrmCommitUr::~TfrmCommitUr() = default;

bool TfrmCommitUr::prepare(EditMode mode)
{
    if (!m_entry.open(mode, QDate::currentDate()))
        return false;
    prepareHead(m_entry.adding());
    showFields();
    return true;
}

void TfrmCommitUr::readFields()
{
    LegalCommitmentFields& f = m_entry.fields();
    readHead(f);
    f.datePoch = DateOf(ui->DatePoch);
    f.dateTerm = DateOf(ui->DateTerm);
    f.note = ui->Note->text();
    f.ozntn = ui->edtOZNTN->text();
}

void TfrmCommitUr::showFields()
{
    const LegalCommitmentFields& f = m_entry.fields();
    showHead(f);
    ShowDate(ui->DatePoch, f.datePoch);
    ShowDate(ui->DateTerm, f.dateTerm);
    ui->Note->setText(f.note);
    ui->edtOZNTN->setText(f.ozntn);
}

void TfrmCommitUr::check(FocusRequest<LegalField> (LegalCommitmentEntry::*check)())
{
    runCheck([this, check] { return widgetOf((m_entry.*check)()); });
}

QWidget* TfrmCommitUr::widgetOf(FocusRequest<LegalField> field) const
{
    if (!field)
        return nullptr;
    switch (*field) {
    case LegalField::Kekv:
        return ui->KEKV;
    case LegalField::DateDoc:
        return ui->DateDoc;
    case LegalField::nDoc:
        return ui->nDoc;
    case LegalField::Amount:
        return ui->Amount;
    case LegalField::cS1:
        return ui->cS1;
    }
    return ui->DateDoc;
}

void TfrmCommitUr::acSaveExecute()
{
    readFields();
    const SaveResult<LegalField> result = m_entry.save();
    finishSave(result.saved, m_entry.adding(), widgetOf(result.focus));
}

void TfrmCommitUr::acClearExecute()
{
    readFields();
    m_entry.clear();
    showCleared();
}
