#include "plan_of_use/ui/TfrmVPlanm.h"

#include "core/SumFormat.h"
#include "core/ui/SumEdit.h"
#include "ui_TfrmVPlanm.h"

#include <QSignalBlocker>

TfrmVPlanm::TfrmVPlanm(const PlanOfUseSources& sources, PlanRowRegister& reg, MemTable& buffer, QWidget* parent)
    : PlanRowDialog(parent), ui(std::make_unique<Ui::TfrmVPlanm>()), m_entry(sources, reg, buffer)
{
    ui->setupUi(this);
    bindCodes(m_entry);
    m_months = {ui->cxSUTV1, ui->cxSUTV2, ui->cxSUTV3, ui->cxSUTV4, ui->cxSUTV5,  ui->cxSUTV6,
                ui->cxSUTV7, ui->cxSUTV8, ui->cxSUTV9, ui->cxSUTV10, ui->cxSUTV11, ui->cxSUTV12};
    const bool kopecks = SumsWithKopecks();
    for (SumEdit* sum : findChildren<SumEdit*>())
        sum->setWithKopecks(kopecks);
    for (int m = 0; m < 12; ++m) {
        connect(m_months[std::size_t(m)], &SumEdit::valueEdited, this,
                [this, m](Money amount) { m_entry.setMonth(m, amount); });
        onLeave(m_months[std::size_t(m)], [this] {
            readFields();
            m_entry.monthLeft();
            ui->cxSUTVR->setValue(m_entry.yearTotal());
            showTotals();
        });
    }
    connect(ui->rbGeneral, &QRadioButton::toggled, this, [this] { cxRadioGroup1PropertiesChange(); });
}

TfrmVPlanm::~TfrmVPlanm() = default;

void TfrmVPlanm::prepare(int mode)
{
    m_entry.open(mode);
    showFunctionCode();
    if (PlanRowCodes::usesFunctionCode())
        ui->lblByKpk->setText(QStringLiteral("по КФК"));
    showFields();
    focusField(codeField());
}

void TfrmVPlanm::cxRadioGroup1PropertiesChange()
{
    readFields();
    m_entry.setFund(ui->rbSpecial->isChecked() ? 12 : 11);
    ui->cxSk->setText(QString::number(m_entry.sk()));
    showTotals();
}

void TfrmVPlanm::readFields()
{
    readCodes();
    for (int m = 0; m < 12; ++m)
        m_entry.setMonth(m, m_months[std::size_t(m)]->value());
}

void TfrmVPlanm::showFields()
{
    showCodes();
    {
        const QSignalBlocker general(ui->rbGeneral);
        ui->rbGeneral->setChecked(m_entry.sk() != 12);
        ui->rbSpecial->setChecked(m_entry.sk() == 12);
    }
    ui->cxSk->setText(QString::number(m_entry.sk()));
    for (int m = 0; m < 12; ++m)
        m_months[std::size_t(m)]->setValue(m_entry.month(m));
    ui->cxSUTVR->setValue(m_entry.yearTotal());
    showTotals();
}

void TfrmVPlanm::showTotals()
{
    using E = PlanOfUseMonthRowEntry;
    ui->cxCurrencyEdit11->setValue(m_entry.total(E::ByKpol));
    ui->cxCurrencyEdit13->setValue(m_entry.total(E::ByKpk));
    ui->cxCurrencyEdit15->setValue(m_entry.total(E::ByKvk));
}

QWidget* TfrmVPlanm::widgetOf(PlanField field) const
{
    if (field == PlanField::Month)
        return ui->cxSUTV1;
    return PlanRowDialog::widgetOf(field);
}

void OpenPlanOfUseMonthRowForm(const PlanOfUseSources& sources, PlanRowRegister& reg, MemTable& rowBuffer, int mode)
{
    OpenRowForm<TfrmVPlanm>(sources, reg, rowBuffer, mode);
}
