#include "budget/prints/SummaryPrintForm.h"

#include "core/values/LetterMaps.h"
#include "core/values/Money.h"
#include "core/settings/ProgramValues.h"
#include "core/settings/SumFormat.h"

#include <QDate>

using namespace estimateprint;

namespace {

const QString kTitle = QStringLiteral("QRBand2");
const QString kManagerLine = QStringLiteral("QRGroup1");
const QString kRegion = QStringLiteral("qrgrpUOR");
const QString kDistrict = QStringLiteral("QRGroup2");
const QString kInstitution = QStringLiteral("QRGroup3");
const QString kRow = QStringLiteral("QRBand4");
const QString kInstitutionTotal = QStringLiteral("QRBand5");
const QString kDistrictTotal = QStringLiteral("QRBand6");
const QString kRegionTotal = QStringLiteral("qrbndUOR");
const QString kSummary = QStringLiteral("QRBand7");

QString text(const BandContext& band, const char* field)
{
    return FixUkrLetters(band.value(QLatin1String(field)).toString().trimmed());
}

}  // namespace

SummaryPrintForm::SummaryPrintForm(SummaryPrintDesign design, const ReportDataSet& rows, EstimatePrintSources sources,
                                   const QDate& day)
    : EstimatePrintForm(design.formName, rows), m_design(std::move(design)), m_sources(std::move(sources)), m_day(day)
{
    const ProgramValues& program = Program();
    m_vidB = program.VidB;
    m_kopecks = SumsWithKopecks(program.SumK);
    m_regional = program.cxRiv.trimmed() == QStringLiteral("1");
    m_localBudget = program.BudgetKind == QStringLiteral("МБ");

    // The amount cells print by the form's design mask, in whole hryvnias;
    // with kopecks they take the style's mask before the rule rewrites them.
    if (m_kopecks) {
        QStringList cells;
        for (const SummaryAmount& amount : m_design.amounts)
            cells << amount.cell;
        for (const QString& band : {kRow, kManagerLine})
            m_report.layout().setMask(band, cells, CellMask(m_design.style, true));
    }
    for (const SummaryAmount& amount : m_design.amounts)
        m_report.setExpression(amount.cell, [this, &amount](int row) { return amountText(row, amount); });
    const bool byRegion = m_design.regions == RegionBands::DistrictByRegion && m_regional;
    m_report.setExpression(QStringLiteral("uvor"), [&rows, byRegion](int row) {
        const qint64 vor = byRegion ? 0 : rows.value(row, QStringLiteral("Vorr")).toLongLong();
        return rows.value(row, QStringLiteral("Uorr")).toLongLong() * 100 + vor;
    });

    auto before = [this](const QString& band, bool (SummaryPrintForm::*handler)(BandContext&)) {
        m_report.setBeforePrint(band, [this, handler](BandContext& b) { return (this->*handler)(b); });
    };
    before(kTitle, &SummaryPrintForm::beforeTitle);
    before(kManagerLine, &SummaryPrintForm::beforeManagerLine);
    before(kDistrict, &SummaryPrintForm::beforeDistrict);
    before(kInstitution, &SummaryPrintForm::beforeInstitution);
    before(kRow, &SummaryPrintForm::beforeRow);
    before(kInstitutionTotal, &SummaryPrintForm::beforeInstitutionTotal);
    before(kDistrictTotal, &SummaryPrintForm::beforeDistrictTotal);
    before(kSummary, &SummaryPrintForm::beforeSummary);
    // Each footer clears its level, whether it printed or not.
    m_report.setAfterPrint(kInstitutionTotal,
                           [this](BandContext& b) { clearTotals(b, &SummaryAmount::institutionTotal); });
    m_report.setAfterPrint(kDistrictTotal, [this](BandContext& b) { clearTotals(b, &SummaryAmount::districtTotal); });
    if (m_design.regions == RegionBands::Grouped) {
        before(kRegion, &SummaryPrintForm::beforeRegion);
        before(kRegionTotal, &SummaryPrintForm::beforeRegionTotal);
        m_report.setAfterPrint(kRegionTotal, [this](BandContext& b) { clearTotals(b, &SummaryAmount::regionTotal); });
    }
}

QString SummaryPrintForm::amountText(int row, const SummaryAmount& amount) const
{
    Money sum;
    for (const QString& field : amount.fields)
        sum += AmountOf(m_report.dataSet()->value(row, field));
    return sum.toString();
}

void SummaryPrintForm::writeAmountCells(BandContext& band, bool rollUp) const
{
    for (const SummaryAmount& amount : m_design.amounts) {
        ElementState& cell = band.element(amount.cell);
        cell.text = AmountCellText(cell.text, rollUp, m_design.style, m_kopecks);
    }
}

void SummaryPrintForm::writeTotals(BandContext& band, const QString SummaryAmount::*level) const
{
    for (const SummaryAmount& amount : m_design.amounts) {
        const QString& total = amount.*level;
        band.element(total).text = FooterTotalText(band.totals().units(total), m_design.style, m_kopecks);
    }
}

void SummaryPrintForm::clearTotals(BandContext& band, const QString SummaryAmount::*level) const
{
    for (const SummaryAmount& amount : m_design.amounts)
        band.totals().reset(amount.*level);
}

bool SummaryPrintForm::beforeTitle(BandContext& band)
{
    const ProgramValues& program = Program();
    m_managerLineKvk = 0;
    WriteApprover(band);
    WriteTitleLines(band, m_design.titleLines(band, m_day));
    const QVariant kvk = band.value(QStringLiteral("kvkr"));
    band.element(QStringLiteral("qrKvk")).text = KvkText(kvk, m_vidB);
    ElementState& name = band.element(QStringLiteral("qrNameVk"));
    name.text = MainManagerName(m_sources, kvk.toLongLong(), m_vidB, program.NameR, WithoutLocalCodes::Empty);
    const int nameLines = NameLines(name.text, m_design.nameOneLine, m_design.nameTwoLines);
    name.rect.setHeight(nameLines == 2 && m_design.nameTwoLineHeight > 0 ? m_design.nameTwoLineHeight
                                                                         : name.design->rect.height() * nameLines);
    if (m_design.decorateTitle)
        m_design.decorateTitle(band);
    return true;
}

bool SummaryPrintForm::beforeManagerLine(BandContext& band)
{
    // The grand total row of a local budget heads the print instead of
    // standing among the rows.
    const bool heads =
        m_design.managerLine == ManagerLine::LocalBudgets ? m_localBudget : m_vidB == QStringLiteral("ТКВМБ");
    if (!heads || band.value(QStringLiteral("Kfkr")).toLongLong() != 0)
        return false;
    // A roll-up over no rows (a group of another KEKVB) has no departmental
    // code: it heads nothing, and the row after it goes on under the line
    // already printed for its code.
    const qint64 kvk = band.value(QStringLiteral("kvkr")).toLongLong();
    if (kvk == 0 || kvk == m_managerLineKvk)
        return false;
    m_managerLineKvk = kvk;
    writeAmountCells(band, IsRollUpRow(band.value(QStringLiteral("Uorr"))));
    return true;
}

bool SummaryPrintForm::beforeRegion(BandContext& band)
{
    const QVariant uor = band.value(QStringLiteral("Uorr"));
    if (IsRollUpRow(uor) || !m_regional)
        return false;
    band.element(QStringLiteral("qrUorTer")).text = ZeroFilled(uor, 2);
    band.element(QStringLiteral("qrUorCode")).text =
        m_design.regionOrganCodePadded ? ZeroFilled(uor, 2) : QString::number(uor.toLongLong());
    band.element(QStringLiteral("qrUorName")).text = RegionName(m_sources, uor.toLongLong());
    return true;
}

bool SummaryPrintForm::beforeDistrict(BandContext& band)
{
    const QVariant uor = band.value(QStringLiteral("Uorr"));
    if (IsRollUpRow(uor))
        return false;
    band.element(QStringLiteral("qrVorTer")).text = ZeroFilled(uor, 2);
    band.element(QStringLiteral("qrVorCode")).text = DistrictCodePair(uor, band.value(QStringLiteral("Vorr")));
    band.element(QStringLiteral("qrNuor")).text = text(band, "N_uor");
    return true;
}

bool SummaryPrintForm::beforeInstitution(BandContext& band)
{
    const QVariant kpol = band.value(QStringLiteral("kpolr"));
    if (kpol.toLongLong() == 0)
        return false;
    band.element(QStringLiteral("qrKpol")).text =
        m_design.institutionHeadingPadded ? ZeroFilled(kpol, 6) : QString::number(kpol.toLongLong());
    band.element(QStringLiteral("qrNkpol")).text = text(band, "N_kpol");
    return true;
}

bool SummaryPrintForm::beforeRow(BandContext& band)
{
    const int row = band.row();
    const bool live = !m_design.departmentalRowsOnly || band.value(QStringLiteral("kvkr")).toLongLong() != 0;
    bool counts = live;
    if (m_design.skipZeroFirstAmount && !m_design.amounts.empty())
        counts = counts && Money::parse(amountText(row, m_design.amounts.front())).value_or(Money()) != Money();
    if (counts) {
        for (const SummaryAmount& amount : m_design.amounts) {
            const QString value = amountText(row, amount);
            band.totals().add(amount.institutionTotal, value);
            band.totals().add(amount.districtTotal, value);
            band.totals().add(amount.regionTotal, value);
        }
    }
    const QVariant kpk = band.value(QStringLiteral("Kpkr"));
    const QVariant kfk = band.value(QStringLiteral("Kfkr"));
    if (!live || !RowPrintsForKind(m_vidB, kpk, kfk, counts))
        return false;
    const bool rollUp = IsRollUpRow(band.value(QStringLiteral("Uorr")));
    band.element(QStringLiteral("qrSrkr")).text =
        rollUp ? QString() : QString::number(band.value(QStringLiteral("Srkr")).toLongLong());
    band.element(QStringLiteral("qrKpkr")).text = ProgrammeCodeText(kpk, kfk, m_vidB);
    if (m_design.economicCodeName) {
        band.element(QStringLiteral("qrNkekvr")).text = text(band, "Nkekvr");
    } else {
        const qint64 kekv = band.value(QStringLiteral("Kekvr")).toLongLong();
        band.element(QStringLiteral("qrKekvr")).text = kekv == 0 ? QString() : QString::number(kekv);
    }
    writeAmountCells(band, rollUp);
    return true;
}

bool SummaryPrintForm::beforeInstitutionTotal(BandContext& band)
{
    const QVariant kpol = band.value(QStringLiteral("kpolr"));
    if (kpol.toLongLong() == 0)
        return false;
    band.element(QStringLiteral("qrKpolTotal")).text = QLatin1Char('(') + ZeroFilled(kpol, 6) + QLatin1Char(')');
    writeTotals(band, &SummaryAmount::institutionTotal);
    return true;
}

bool SummaryPrintForm::beforeDistrictTotal(BandContext& band)
{
    const QVariant uor = band.value(QStringLiteral("Uorr"));
    if (IsRollUpRow(uor) || (m_localBudget && !m_design.localBudgetDistrictTotals))
        return false;
    const QVariant vor = band.value(QStringLiteral("Vorr"));
    const QString codes = m_design.districtTotalJoined ? QString::number(uor.toLongLong()) + ZeroFilled(vor, 2)
                                                       : DistrictCodePair(uor, vor);
    band.element(QStringLiteral("qrVorTotal")).text = QLatin1Char('(') + codes + QLatin1Char(')');
    writeTotals(band, &SummaryAmount::districtTotal);
    return true;
}

bool SummaryPrintForm::beforeRegionTotal(BandContext& band)
{
    const QVariant uor = band.value(QStringLiteral("Uorr"));
    if (IsRollUpRow(uor) || !m_regional)
        return false;
    const QString code = m_design.regionTotalPadded ? ZeroFilled(uor, 2) : QString::number(uor.toLongLong());
    band.element(QStringLiteral("qrUorTotal")).text = QLatin1Char('(') + code + QLatin1Char(')');
    writeTotals(band, &SummaryAmount::regionTotal);
    return true;
}

bool SummaryPrintForm::beforeSummary(BandContext& band)
{
    const ProgramValues& program = Program();
    band.element(QStringLiteral("qrPBuh")).text = PostText(program.PBuh);
    band.element(QStringLiteral("qrBuh")).text = program.Buh.trimmed();
    return true;
}
