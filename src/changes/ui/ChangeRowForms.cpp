#include "changes/ui/ChangeRowForms.h"

#include "ui_TfrmKoshtZmf.h"
#include "ui_TfrmPlanZmf.h"

#include "core/messages/Messages.h"
#include "core/settings/ProgramValues.h"
#include "core/settings/SumFormat.h"
#include "core/ui/SumEdit.h"
#include "datamodule/Tdm.h"
#include "reference/ui/OtherReceiptsDialog.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>


// ---- ChangeRowDialog ---------------------------------------------------------------------

ChangeRowDialog::ChangeRowDialog(QWidget* parent) : RowCodesDialog(parent) {}

void ChangeRowDialog::bindChange(ChangeEntry& entry)
{
    m_entry = &entry;
    m_sk = findChild<QLineEdit*>(QStringLiteral("cxSk"));
    m_nr = findChild<QSpinBox*>(QStringLiteral("BaseNum"));
    m_nom = findChild<QLineEdit*>(QStringLiteral("cxNdov"));
    m_dat = findChild<QDateEdit*>(QStringLiteral("Dat"));
    bindCodes(entry);
    ShowDate(m_dat, QDate());
    connect(findChild<QToolButton*>(QStringLiteral("bToday")), &QToolButton::clicked, this,
            [this] { m_dat->setDate(QDate::currentDate()); });
    onLeave(m_nr, [this] { runCheck([this] { return m_entry->nrLeft(); }); });
    onLeave(m_nom, [this] { runCheck([this] { return m_entry->nomLeft(); }); });
    onLeave(m_dat, [this] { runCheck([this] { return m_entry->datLeft(); }); });
    const bool kopecks = SumsWithKopecks();
    for (SumEdit* sum : findChildren<SumEdit*>())
        sum->setWithKopecks(kopecks);
    SetSumColumns(*this, u"Zmin.Dbf");
    SetMonthsTotal(*this);
}

void ChangeRowDialog::prepare(EditMode editMode)
{
    m_entry->open(editMode);
    setWindowTitle(m_entry->caption());
    showFunctionCode();
    prepared();
    showFields();
    focusField(m_nr);
}

void ChangeRowDialog::readCertificate()
{
    readCodes();
    ChangeCertificateFields& c = m_entry->certificate();
    c.nr = m_nr->value();
    c.nom = m_nom->text();
    c.dat = DateOf(m_dat);
}

void ChangeRowDialog::showCertificate()
{
    showCodes();
    const ChangeCertificateFields& c = m_entry->certificate();
    m_sk->setText(QString::number(m_entry->sk()));
    m_nr->setValue(c.nr);
    m_nom->setText(c.nom);
    ShowDate(m_dat, c.dat);
}

QWidget* ChangeRowDialog::widgetOf(RowField field) const
{
    switch (field) {
    case RowField::Register:
        return m_nr;
    case RowField::Number:
        return m_nom;
    case RowField::Date:
        return m_dat;
    default:
        break;
    }
    return RowCodesDialog::widgetOf(field);
}

// ---- TfrmKoshtZmf ------------------------------------------------------------------------

TfrmKoshtZmf::TfrmKoshtZmf(const RowCodeSources& sources, SqlConnection& database, ChangeRowStore& store,
                           MemTable& buffer, QWidget* parent)
    : ChangeRowDialog(parent), ui(std::make_unique<Ui::TfrmKoshtZmf>()), m_entry(sources, database, store, buffer)
{
    ui->setupUi(this);
    bindChange(m_entry);
    // A fee or a receipt is refused where it would make a subtotal too wide.
    ui->cxSUTVS->setParts({ui->cxS101, ui->cxS102, ui->cxS103, ui->cxS104});
    ui->cxSUTVD->setParts({ui->cxS201, ui->cxS202, ui->cxS203, ui->cxS204});
    ui->cxSUTVSG->setParts({ui->cxSUTVI, ui->cxSUTVS, ui->cxSUTVD});

    connect(ui->cxSUTVG, &SumEdit::valueEdited, this, [this](Money amount) {
        m_entry.amounts().sutvg = amount;
        showTotals();
    });
    for (SumEdit* fee : {ui->cxS101, ui->cxS102, ui->cxS103, ui->cxS104})
        onLeave(fee, [this] {
            readFields();
            m_entry.feesLeft();
            showFields();
        });
    for (SumEdit* own : {ui->cxS201, ui->cxS202, ui->cxS203, ui->cxS204})
        onLeave(own, [this] {
            readFields();
            m_entry.ownOtherLeft();
            showFields();
        });
    onLeave(ui->cxSUTVI, [this] {
        readFields();
        m_entry.specialFundLeft();
        showFields();
    });
    connect(ui->SpeedButton1, &QToolButton::clicked, this, &TfrmKoshtZmf::SpeedButton1Click);
}

TfrmKoshtZmf::~TfrmKoshtZmf() = default;

void TfrmKoshtZmf::prepared()
{
    ui->SpeedButton1->setVisible(m_entry.offersOtherReceipts());
}

void TfrmKoshtZmf::readFields()
{
    readCertificate();
    AnnualChangeEntry::Amounts& a = m_entry.amounts();
    a.sutvg = ui->cxSUTVG->value();
    a.fees = {ui->cxS101->value(), ui->cxS102->value(), ui->cxS103->value(), ui->cxS104->value()};
    a.ownOther = {ui->cxS201->value(), ui->cxS202->value(), ui->cxS203->value(), ui->cxS204->value()};
    a.sutvi = ui->cxSUTVI->value();
}

void TfrmKoshtZmf::showFields()
{
    showCertificate();
    const AnnualChangeEntry::Amounts& a = m_entry.amounts();
    ui->cxSUTVG->setValue(a.sutvg);
    ui->cxSUTVSG->setValue(a.sutvsg);
    const std::array<SumEdit*, 4> fees{ui->cxS101, ui->cxS102, ui->cxS103, ui->cxS104};
    const std::array<SumEdit*, 4> own{ui->cxS201, ui->cxS202, ui->cxS203, ui->cxS204};
    for (std::size_t i = 0; i < 4; ++i) {
        fees[i]->setValue(a.fees[i]);
        own[i]->setValue(a.ownOther[i]);
    }
    ui->cxSUTVS->setValue(a.sutvs);
    ui->cxSUTVD->setValue(a.sutvd);
    ui->cxSUTVI->setValue(a.sutvi);
    showTotals();
}

void TfrmKoshtZmf::showTotals()
{
    ui->cxTotalZf->setValue(m_entry.generalTotal());
    ui->cxTotalSf->setValue(m_entry.specialTotal());
}

QWidget* TfrmKoshtZmf::widgetOf(RowField field) const
{
    return field == RowField::Sum1 ? ui->cxSUTVG : ChangeRowDialog::widgetOf(field);
}

// The other receipts of the row, itemised; the row need not be saved first.
void TfrmKoshtZmf::SpeedButton1Click()
{
    // The button takes no focus: a code or sum being typed is left first, as
    // Tab leaves it, so that the receipts are not itemised under a code the
    // field refuses.
    if (!leaveFocusedField())
        return;
    readFields();
    const std::optional<OtherReceiptsKey> key = m_entry.otherReceiptsKey();
    if (!key)
        return;
    try {
        if (const std::optional<Money> raised =
                ShowOtherReceiptsDialog(m_entry.otherReceiptsTable(), *key, m_entry.amounts().sutvi))
            m_entry.otherReceiptsRaised(*raised);
    } catch (const DbfError& e) {
        ShowError(e.message());
    }
    showFields();
}

// ---- TfrmPlanZmf -------------------------------------------------------------------------

TfrmPlanZmf::TfrmPlanZmf(const RowCodeSources& sources, SqlConnection& database, ChangeRowStore& store,
                         MemTable& buffer, QWidget* parent)
    : ChangeRowDialog(parent), ui(std::make_unique<Ui::TfrmPlanZmf>()), m_entry(sources, database, store, buffer)
{
    ui->setupUi(this);
    bindChange(m_entry);
    for (SumEdit* month : findChildren<SumEdit*>(QRegularExpression(QStringLiteral("^cxSUTV\\d+$"))))
        onLeave(month, [this] {
            readFields();
            m_entry.monthLeft();
            showFields();
        });
    connect(ui->rbSpecial, &QRadioButton::toggled, this, &TfrmPlanZmf::cxRadioGroup1PropertiesChange);
}

TfrmPlanZmf::~TfrmPlanZmf() = default;

void TfrmPlanZmf::prepared()
{
    const QSignalBlocker block(ui->rbSpecial);
    ui->rbSpecial->setChecked(m_entry.specialFund());
    ui->rbGeneral->setChecked(!m_entry.specialFund());
}

void TfrmPlanZmf::readFields()
{
    readCertificate();
    for (int m = 0; m < 12; ++m)
        m_entry.months()[std::size_t(m)] = findChild<SumEdit*>(QStringLiteral("cxSUTV%1").arg(m + 1))->value();
}

void TfrmPlanZmf::showFields()
{
    showCertificate();
    for (int m = 0; m < 12; ++m)
        findChild<SumEdit*>(QStringLiteral("cxSUTV%1").arg(m + 1))->setValue(m_entry.months()[std::size_t(m)]);
    ui->cxSUTVR->setValue(m_entry.yearTotal());
    ui->cxTotal->setValue(m_entry.certificateTotal());
}

QWidget* TfrmPlanZmf::widgetOf(RowField field) const
{
    return field == RowField::Month ? ui->cxSUTV1 : ChangeRowDialog::widgetOf(field);
}

void TfrmPlanZmf::cxRadioGroup1PropertiesChange()
{
    readFields();
    m_entry.setSpecialFund(ui->rbSpecial->isChecked());
    showFields();
}

// ---- Openers -----------------------------------------------------------------------------

void OpenChangeRowForm(ChangeRowStore& store, MemTable& rowBuffer, EditMode editMode)
{
    ShowRowForm<TfrmKoshtZmf>(store, rowBuffer, editMode);
}

void OpenPlanChangeRowForm(ChangeRowStore& store, MemTable& rowBuffer, EditMode editMode)
{
    ShowRowForm<TfrmPlanZmf>(store, rowBuffer, editMode);
}
