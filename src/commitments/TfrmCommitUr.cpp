#include "commitments/TfrmCommitUr.h"

#include "reference/Pickers.h"
#include "ui_TfrmCommitUr.h"

#include <QShortcut>

TfrmCommitUr::TfrmCommitUr(CommitmentRegister& documents, MemTable& buffer, QWidget* parent)
    : CommitmentDialog(parent), ui(std::make_unique<Ui::TfrmCommitUr>()), m_entry(documents, buffer)
{
    ui->setupUi(this);
    AcceptOnly(ui->KEKV, QStringLiteral("\\d{0,4}"));
    setCloseButton(ui->btnClose);
    prepareFields();

    onLeave(ui->KEKV, [this] { check(&LegalCommitmentEntry::kekvLeft); });
    onLeave(ui->nDoc, [this] { check(&LegalCommitmentEntry::nDocLeft); });
    onLeave(ui->Amount, [this] { check(&LegalCommitmentEntry::amountLeft); });
    onLeave(ui->cS1, [this] { check(&LegalCommitmentEntry::prepaymentLeft); });
    connect(ui->KEKV, &ButtonEdit::buttonClicked, this, [this] { ui->KEKV->setText(SelectKekv(ui->KEKV->text())); });

    connect(ui->btnSave, &QPushButton::clicked, this, &TfrmCommitUr::acSaveExecute);
    connect(ui->btnClear, &QPushButton::clicked, this, &TfrmCommitUr::acClearExecute);
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete), this), &QShortcut::activated, this,
            &TfrmCommitUr::acClearExecute);
}

TfrmCommitUr::~TfrmCommitUr() = default;

bool TfrmCommitUr::prepare(int mode)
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
    return true;
}

void TfrmCommitUr::readFields()
{
    LegalCommitmentFields& f = m_entry.fields();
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
    f.amount = MoneyFromField(ui->Amount->text());
    f.datePoch = DateOf(ui->DatePoch);
    f.dateTerm = DateOf(ui->DateTerm);
    f.note = ui->Note->text();
    f.cS1 = MoneyFromField(ui->cS1->text());
    f.ozntn = ui->edtOZNTN->text();
}

void TfrmCommitUr::showFields()
{
    const LegalCommitmentFields& f = m_entry.fields();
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
    ui->Amount->setText(MoneyFieldText(f.amount));
    ShowDate(ui->DatePoch, f.datePoch);
    ShowDate(ui->DateTerm, f.dateTerm);
    ui->Note->setText(f.note);
    ui->cS1->setText(MoneyFieldText(f.cS1));
    ui->edtOZNTN->setText(f.ozntn);
    if (f.balance) {
        ui->aBal->setText(MoneyFieldText(*f.balance));
        ui->aBal->setStyleSheet(*f.balance < Money() ? QStringLiteral("color: red") : QString());
    }
}

void TfrmCommitUr::check(FocusRequest<LegalField> (LegalCommitmentEntry::*check)())
{
    readFields();
    const FocusRequest<LegalField> focus = (m_entry.*check)();
    showFields();
    applyFocus(focus);
}

void TfrmCommitUr::applyFocus(const FocusRequest<LegalField>& focus)
{
    if (focus)
        focusField(widgetOf(*focus));
}

QWidget* TfrmCommitUr::widgetOf(LegalField field) const
{
    switch (field) {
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
    if (result.saved && !m_entry.adding()) {
        accept();
        return;
    }
    showFields();
    if (result.saved)
        focusField(ui->DateDoc);
    applyFocus(result.focus);
}

void TfrmCommitUr::acClearExecute()
{
    readFields();
    m_entry.clear();
    showFields();
    focusField(ui->DateDoc);
}
