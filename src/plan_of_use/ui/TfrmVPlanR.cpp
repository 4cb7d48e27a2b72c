#include "plan_of_use/ui/TfrmVPlanR.h"

#include "core/SumFormat.h"
#include "core/ui/SumEdit.h"
#include "ui_TfrmVPlanR.h"


TfrmVPlanR::TfrmVPlanR(const PlanOfUseSources& sources, PlanRowRegister& reg, MemTable& buffer, QWidget* parent)
    : PlanRowDialog(parent), ui(std::make_unique<Ui::TfrmVPlanR>()), m_entry(sources, reg, buffer)
{
    ui->setupUi(this);
    bindCodes(m_entry);
    const bool kopecks = SumsWithKopecks();
    for (SumEdit* sum : findChildren<SumEdit*>())
        sum->setWithKopecks(kopecks);
    connect(ui->cxSUTVG, &SumEdit::valueEdited, this, [this](Money amount) {
        m_entry.sutvgChanged(amount);
        showTotals();
    });
    connect(ui->cxSUTVSG, &SumEdit::valueEdited, this, [this](Money amount) {
        m_entry.sutvsgChanged(amount);
        showTotals();
    });
}

TfrmVPlanR::~TfrmVPlanR() = default;

void TfrmVPlanR::prepare(int mode)
{
    m_entry.open(mode);
    showFunctionCode();
    if (PlanRowCodes::usesFunctionCode()) {
        ui->lblZfKpk->setText(QStringLiteral("ЗФ по КФК"));
        ui->lblSfKpk->setText(QStringLiteral("СФ по КФК"));
    }
    showFields();
    focusField(codeField());
}

void TfrmVPlanR::readFields()
{
    readCodes();
    m_entry.setSums(ui->cxSUTVG->value(), ui->cxSUTVSG->value());
}

void TfrmVPlanR::showFields()
{
    showCodes();
    ui->cxSUTVG->setValue(m_entry.sutvg());
    ui->cxSUTVSG->setValue(m_entry.sutvsg());
    showTotals();
}

void TfrmVPlanR::showTotals()
{
    using E = PlanOfUseRowEntry;
    const std::pair<SumEdit*, E::Total> totals[] = {
        {ui->cxCurrencyEdit10, E::ZfKvk}, {ui->cxCurrencyEdit11, E::SfKvk}, {ui->cxCurrencyEdit12, E::ZfKpk},
        {ui->cxCurrencyEdit13, E::SfKpk}, {ui->cxCurrencyEdit14, E::ZfKpol}, {ui->cxCurrencyEdit15, E::SfKpol}};
    for (const auto& [edit, which] : totals)
        edit->setValue(m_entry.total(which));
}

QWidget* TfrmVPlanR::widgetOf(PlanField field) const
{
    if (field == PlanField::Sum1)
        return ui->cxSUTVG;
    if (field == PlanField::Sum2)
        return ui->cxSUTVSG;
    return PlanRowDialog::widgetOf(field);
}

void OpenPlanOfUseRowForm(const PlanOfUseSources& sources, PlanRowRegister& reg, MemTable& rowBuffer, int mode)
{
    OpenRowForm<TfrmVPlanR>(sources, reg, rowBuffer, mode);
}
