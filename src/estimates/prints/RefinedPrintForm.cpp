#include "estimates/prints/RefinedPrintForm.h"

#include "core/LetterMaps.h"
#include "core/ProgramValues.h"
#include "estimates/prints/RefinedPrintRules.h"

using namespace estimateprint;
using namespace Qt::StringLiterals;

namespace {

const QString kTitle = u"QRBand2"_s;
const QString kOuter = u"QRGroup1"_s;
const QString kInner = u"QRGroup2"_s;
const QString kRow = u"QRBand4"_s;
const QString kInnerTotal = u"QRBand5"_s;
const QString kOuterTotal = u"QRBand6"_s;
const QString kInnerLevel = u"5"_s;
const QString kOuterLevel = u"6"_s;

QString number(const BandContext& band, const QString& field)
{
    return QString::number(band.value(field).toLongLong());
}

QString repaired(const BandContext& band, const QString& field)
{
    return FixUkrLetters(band.value(field).toString().trimmed());
}

QString inBrackets(const QString& text)
{
    return u"("_s + text + u")"_s;
}

}  // namespace

RefinedPrintForm::RefinedPrintForm(RefinedPrintDesign design, const ReportDataSet& rows, EstimatePrintSources sources,
                                   const QDate& today)
    : EstimatePrintForm(design.formName, rows), m_design(std::move(design)), m_sources(std::move(sources)),
      m_today(today)
{
    const ProgramValues& program = Program();
    m_vidB = program.VidB;
    m_kopecks = CountsKopecks(program.SumK);
    m_regional = program.cxRiv.trimmed() == u"1"_s;

    for (const RefinedAmount& amount : m_design.amounts)
        m_report.setExpression(amount.cell, [this, &amount](int row) { return amountOf(row, amount).toString(); });
    // The summary groups departments, then institutions; the individual
    // forms institutions, then programmes.
    m_report.setExpression(u"outer"_s, [this, &rows](int row) -> QVariant {
        const qint64 kpol = rows.value(row, u"KPOL"_s).toLongLong();
        if (m_design.individual)
            return kpol;
        const qint64 uor = rows.value(row, u"UOR"_s).toLongLong();
        return m_regional ? uor : uor * 100 + rows.value(row, u"VOR"_s).toLongLong();
    });
    m_report.setExpression(u"inner"_s, [this, &rows](int row) -> QVariant {
        if (!m_design.individual)
            return rows.value(row, u"KPOL"_s).toLongLong();
        const QString code = m_vidB == u"ТКВМБ"_s ? u"KFK"_s : u"KPK"_s;
        return rows.value(row, code).toLongLong();
    });

    auto before = [this](const QString& band, bool (RefinedPrintForm::*handler)(BandContext&)) {
        m_report.setBeforePrint(band, [this, handler](BandContext& b) { return (this->*handler)(b); });
    };
    before(kTitle, &RefinedPrintForm::beforeTitle);
    before(kOuter, &RefinedPrintForm::beforeOuter);
    before(kInner, &RefinedPrintForm::beforeInner);
    before(kRow, &RefinedPrintForm::beforeRow);
    before(kInnerTotal, &RefinedPrintForm::beforeInnerTotal);
    before(kOuterTotal, &RefinedPrintForm::beforeOuterTotal);
    m_report.setAfterPrint(kInnerTotal, [this](BandContext& b) { clearTotals(b, kInnerLevel); });
    m_report.setAfterPrint(kOuterTotal, [this](BandContext& b) { clearTotals(b, kOuterLevel); });
}

Money RefinedPrintForm::amountOf(int row, const RefinedAmount& amount) const
{
    Money sum;
    for (const QString& field : amount.fields)
        sum += AmountOf(m_report.dataSet()->value(row, field));
    return sum;
}

QString RefinedPrintForm::departmentCode(const BandContext& band) const
{
    return m_regional ? number(band, u"UOR"_s) : DistrictCodePair(band.value(u"UOR"_s), band.value(u"VOR"_s));
}

QString RefinedPrintForm::programmeCode(const BandContext& band) const
{
    return number(band, m_vidB == u"ТКВМБ"_s ? u"KFK"_s : u"KPK"_s);
}

void RefinedPrintForm::writeTotals(BandContext& band, const QString& level) const
{
    for (const RefinedAmount& amount : m_design.amounts) {
        const std::int64_t units = band.totals().units(amount.cell + level);
        QString text;
        if (!m_design.individual)
            text = RefinedSummaryTotalText(units, m_kopecks);
        else if (amount.yearTotal)
            text = FooterTotalText(units, AmountStyle::Breakdown, m_kopecks);
        else
            text = RefinedIndividualCellText(Money::fromKopecks(units / 100), RefinedCell::Footer, m_kopecks);
        band.element(amount.cell + level).text = text;
    }
}

void RefinedPrintForm::clearTotals(BandContext& band, const QString& level) const
{
    for (const RefinedAmount& amount : m_design.amounts)
        band.totals().reset(amount.cell + level);
}

bool RefinedPrintForm::beforeTitle(BandContext& band)
{
    const ProgramValues& program = Program();
    band.element(u"qrBudget"_s).text = m_sources.budgetCode + u"-"_s + m_sources.budgetName.trimmed();
    const QStringList lines = m_design.titleLines(band.value(u"SK"_s).toInt(), m_vidB,
                                                  RefinedDateLine(m_design.dateOpening, m_today));
    for (int i = 0; i < lines.size(); ++i)
        band.element(u"qrTitle%1"_s.arg(i + 1)).text = lines.at(i);
    const QVariant kvk = band.value(u"KVK"_s);
    band.element(u"qrKvk"_s).text = KvkText(kvk, m_vidB);
    band.element(u"qrNameVk"_s).text =
        MainManagerName(m_sources, kvk.toLongLong(), m_vidB, program.NameR, WithoutLocalCodes::Placeholder, u"Namek"_s);
    if (m_design.individual) {
        band.element(u"qrKpol"_s).text = number(band, u"KPOL"_s);
        band.element(u"qrNkpol"_s).text = repaired(band, u"N_kpol"_s);
        band.element(u"qrDept"_s).text = departmentCode(band);
        band.element(u"qrNuor"_s).text =
            m_regional ? RegionName(m_sources, band.value(u"UOR"_s).toLongLong()) : repaired(band, u"N_uor"_s);
    }
    return true;
}

bool RefinedPrintForm::beforeOuter(BandContext& band)
{
    if (m_design.individual)
        return false;
    band.element(u"qrDept"_s).text = departmentCode(band);
    // A group of a whole region is named after the region.
    band.element(u"qrNuor"_s).text =
        m_regional ? RegionName(m_sources, band.value(u"UOR"_s).toLongLong()) : repaired(band, u"N_uor"_s);
    return true;
}

bool RefinedPrintForm::beforeInner(BandContext& band)
{
    if (m_design.individual)
        return false;
    band.element(u"qrKpol"_s).text = number(band, u"KPOL"_s);
    band.element(u"qrNkpol"_s).text = repaired(band, u"N_kpol"_s);
    return true;
}

bool RefinedPrintForm::beforeRow(BandContext& band)
{
    const int row = band.row();
    for (const RefinedAmount& amount : m_design.amounts) {
        const QString value = amountOf(row, amount).toString();
        band.totals().add(amount.cell + kInnerLevel, value);
        band.totals().add(amount.cell + kOuterLevel, value);
    }
    if (!m_design.individual)
        band.element(u"qrSrk"_s).text = number(band, u"SRK"_s);
    band.element(u"qrKpk"_s).text = programmeCode(band);
    const qint64 kekv = band.value(u"KEKV"_s).toLongLong();
    band.element(u"qrKekv"_s).text = kekv == 0 && m_design.kekvBlankWhenZero ? QString() : QString::number(kekv);
    for (const RefinedAmount& amount : m_design.amounts) {
        const Money value = amountOf(row, amount);
        band.element(amount.cell).text =
            m_design.individual ? RefinedIndividualCellText(value, RefinedCell::Detail, m_kopecks)
                                : RefinedSummaryCellText(value, m_design.style, m_kopecks, amount.yearTotal);
    }
    return true;
}

bool RefinedPrintForm::beforeInnerTotal(BandContext& band)
{
    QString code;
    if (!m_design.individual)
        code = number(band, u"KPOL"_s);
    else
        code = m_design.programmeFooterShowsKpk ? number(band, u"KPK"_s) : programmeCode(band);
    band.element(u"qrCode5"_s).text = inBrackets(code);
    writeTotals(band, kInnerLevel);
    return true;
}

bool RefinedPrintForm::beforeOuterTotal(BandContext& band)
{
    band.element(u"qrCode6"_s).text =
        inBrackets(m_design.individual ? number(band, u"KPOL"_s) : departmentCode(band));
    writeTotals(band, kOuterLevel);
    return true;
}

// ---- The designs -----------------------------------------------------------------------

namespace {

RefinedAmount byField(const char* field)
{
    const QString name = QString::fromLatin1(field);
    return {u"qr"_s + name, {name}};
}

std::vector<RefinedAmount> estimateAmounts()
{
    return {byField("SUTVG"), byField("SUTVSG"), {u"qrSum"_s, {u"SUTVG"_s, u"SUTVSG"_s}, true}};
}

std::vector<RefinedAmount> specialFundAmounts()
{
    std::vector<RefinedAmount> amounts;
    for (const char* field :
         {"SUTVSG", "SUTVS", "S101", "S102", "S103", "S104", "SUTVD", "S201", "S202", "S203", "SUTVI"})
        amounts.push_back(byField(field));
    return amounts;
}

std::vector<RefinedAmount> planAmounts()
{
    std::vector<RefinedAmount> amounts{byField("SUTVR")};
    for (int month = 1; month <= 12; ++month)
        amounts.push_back({u"qrSUTV%1"_s.arg(month), {u"SUTV%1"_s.arg(month)}});
    return amounts;
}

RefinedPrintDesign estimate(const char* formName, bool individual, const QString& title)
{
    RefinedPrintDesign d;
    d.formName = QString::fromLatin1(formName);
    d.individual = individual;
    d.style = AmountStyle::Estimate;
    d.amounts = estimateAmounts();
    d.titleLines = [title](int, const QString&, const QString& dateLine) { return QStringList{title, dateLine}; };
    return d;
}

RefinedPrintDesign specialFund(const char* formName, bool individual)
{
    RefinedPrintDesign d;
    d.formName = QString::fromLatin1(formName);
    d.individual = individual;
    d.amounts = specialFundAmounts();
    d.dateOpening = u"від "_s;
    d.titleLines = [](int, const QString&, const QString& dateLine) {
        return QStringList{u"Уточнені зведені показники спеціального фонду "_s + dateLine};
    };
    return d;
}

RefinedPrintDesign plan(const char* formName, bool individual)
{
    RefinedPrintDesign d;
    d.formName = QString::fromLatin1(formName);
    d.individual = individual;
    d.amounts = planAmounts();
    d.kekvBlankWhenZero = true;
    d.programmeFooterShowsKpk = individual;
    const RefinedPlanWording wording = individual ? RefinedPlanWording::Individual : RefinedPlanWording::Summary;
    d.titleLines = [wording](int sk, const QString& vidB, const QString& dateLine) {
        return RefinedPlanTitleLines(wording, sk, vidB, dateLine);
    };
    return d;
}

}  // namespace

RefinedPrintDesign RefinedSummaryEstimateDesign()
{
    return estimate("TfrmR_koshtUzPr", false, u"Уточнений розподіл показників зведених кошторисів"_s);
}

RefinedPrintDesign RefinedSummarySpecialFundDesign()
{
    return specialFund("TfrmR_koshtzsfUzPr", false);
}

RefinedPrintDesign RefinedSummaryPlanDesign()
{
    return plan("TfrmR_planUzPr", false);
}

RefinedPrintDesign RefinedIndividualEstimateDesign()
{
    return estimate("TfrmR_ikoshtUzPr", true, u"Уточнений кошторис"_s);
}

RefinedPrintDesign RefinedIndividualSpecialFundDesign()
{
    return specialFund("TfrmR_ikoshtzsfUzPr", true);
}

RefinedPrintDesign RefinedIndividualPlanDesign()
{
    return plan("TfrmR_iplanUzPr", true);
}
