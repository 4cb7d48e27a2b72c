#include "estimates/prints/IndividualEstimatePrint.h"

#include "core/LetterMaps.h"
#include "core/ProgramValues.h"
#include "core/TextRoutines.h"
#include "estimates/prints/EstimatePrintRules.h"

#include <QDate>

using namespace estimateprint;

namespace {

Money amountOf(const ReportDataSet& rows, int row, const char* field)
{
    return AmountOf(rows.value(row, QLatin1String(field)));
}

Money rowSum(const ReportDataSet& rows, int row)
{
    return amountOf(rows, row, "Sutvgr") + amountOf(rows, row, "Sutvsgr");
}

}  // namespace

Money ApprovedEstimateSum(const ReportDataSet& rows)
{
    Money sum;
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (rows.value(row, QStringLiteral("Kekvr")).toLongLong() != 0)
            sum += rowSum(rows, row);
    }
    return sum;
}

TfrmR_ikoshtPr::TfrmR_ikoshtPr(const ReportDataSet& rows, EstimatePrintSources sources)
    : EstimatePrintForm(QStringLiteral("TfrmR_ikoshtPr"), rows), m_sources(std::move(sources)),
      m_approved(ApprovedEstimateSum(rows))
{
    m_kopecks = CountsKopecks(Program().SumK);
    const QString mask = CellMask(AmountStyle::Estimate, m_kopecks);
    for (ReportElement& e : m_report.layout().band(QStringLiteral("QRBand4"))->elements) {
        if (e.kind == ElementKind::Expression)
            e.mask = mask;
    }
    m_report.setExpression(QStringLiteral("qrSutvgr"), [&rows](int row) { return amountOf(rows, row, "Sutvgr").toString(); });
    m_report.setExpression(QStringLiteral("qrSutvsgr"), [&rows](int row) { return amountOf(rows, row, "Sutvsgr").toString(); });
    m_report.setExpression(QStringLiteral("qrSum"), [&rows](int row) { return rowSum(rows, row).toString(); });
    m_report.setBeforePrint(QStringLiteral("QRBand2"), [this](BandContext& b) { return beforeTitle(b); });
    m_report.setBeforePrint(QStringLiteral("QRBand4"), [this](BandContext& b) { return beforeRow(b); });
    m_report.setBeforePrint(QStringLiteral("QRBand7"), [this](BandContext& b) { return beforeSummary(b); });
}

bool TfrmR_ikoshtPr::beforeTitle(BandContext& band)
{
    const ProgramValues& program = Program();
    WriteBudgetKindBlock(band, m_sources.budgetName);
    band.element(QStringLiteral("qrApproved")).text =
        AmountInWords(m_approved) + QStringLiteral("  ") + m_approved.toString() + QStringLiteral(" грн.");
    band.element(QStringLiteral("qrPKer")).text = PostText(program.PKer);
    band.element(QStringLiteral("qrKer")).text = program.Ker.trimmed();
    band.element(QStringLiteral("qrYear")).text = YearLine(QDate::currentDate().year());
    const QVariant kvk = band.value(QStringLiteral("kvkr"));
    band.element(QStringLiteral("qrKvk")).text = KvkText(kvk, program.VidB);
    band.element(QStringLiteral("qrNameVk")).text =
        MainManagerName(m_sources, kvk.toLongLong(), program.VidB, program.NameR, WithoutLocalCodes::InstitutionName);
    band.element(QStringLiteral("qrKpol")).text = QString::number(band.value(QStringLiteral("kpolr")).toLongLong());
    band.element(QStringLiteral("qrNkpol")).text = FixUkrLetters(band.value(QStringLiteral("N_kpol")).toString().trimmed());
    band.element(QStringLiteral("qrUorVor")).text =
        DistrictCodePair(band.value(QStringLiteral("Uorr")), band.value(QStringLiteral("Vorr")));
    band.element(QStringLiteral("qrNuor")).text = FixUkrLetters(band.value(QStringLiteral("N_uor")).toString().trimmed());
    return true;
}

bool TfrmR_ikoshtPr::beforeRow(BandContext& band)
{
    const QString& vidB = Program().VidB;
    band.element(QStringLiteral("qrKpkr")).text =
        ProgrammeCodeText(band.value(QStringLiteral("Kpkr")), band.value(QStringLiteral("Kfkr")), vidB);
    const qint64 kekv = band.value(QStringLiteral("Kekvr")).toLongLong();
    band.element(QStringLiteral("qrKekvr")).text = kekv == 0 ? QString() : QString::number(kekv);
    for (const char* name : {"qrSutvgr", "qrSutvsgr", "qrSum"}) {
        ElementState& cell = band.element(QLatin1String(name));
        cell.text = AmountCellText(cell.text, false, AmountStyle::Estimate, m_kopecks);
    }
    return true;
}

bool TfrmR_ikoshtPr::beforeSummary(BandContext& band)
{
    WriteInstitutionSignatures(band);
    return true;
}
