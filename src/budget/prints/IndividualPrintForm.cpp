#include "budget/prints/IndividualPrintForm.h"

#include "core/values/LetterMaps.h"
#include "core/settings/ProgramValues.h"
#include "core/settings/SumFormat.h"

using namespace estimateprint;

namespace {

Money sumOf(const ReportDataSet& rows, int row, const QStringList& fields)
{
    Money sum;
    for (const QString& field : fields)
        sum += AmountOf(rows.value(row, field));
    return sum;
}

}  // namespace

Money ApprovedSum(const ReportDataSet& rows, const QStringList& fields)
{
    Money sum;
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (rows.value(row, QStringLiteral("Kekvr")).toLongLong() != 0)
            sum += sumOf(rows, row, fields);
    }
    return sum;
}

IndividualPrintForm::IndividualPrintForm(IndividualPrintDesign design, const ReportDataSet& rows,
                                         EstimatePrintSources sources, const QDate& day)
    : EstimatePrintForm(design.formName, rows),
      m_design(std::move(design)),
      m_sources(std::move(sources)),
      m_day(day),
      m_approved(ApprovedSum(rows, m_design.approvedFields))
{
    m_kopecks = SumsWithKopecks(Program().SumK);
    // The design mask of the amount cells is whole hryvnias.
    if (m_kopecks) {
        QStringList cells;
        for (const IndividualAmount& amount : m_design.amounts)
            cells << amount.cell;
        m_report.layout().setMask(QStringLiteral("QRBand4"), cells, CellMask(m_design.style, true));
    }
    for (const IndividualAmount& amount : m_design.amounts) {
        m_report.setExpression(amount.cell,
                               [&rows, &amount](int row) { return sumOf(rows, row, amount.fields).toString(); });
    }
    m_report.setBeforePrint(QStringLiteral("QRBand2"), [this](BandContext& b) { return beforeTitle(b); });
    m_report.setBeforePrint(QStringLiteral("QRBand4"), [this](BandContext& b) { return beforeRow(b); });
    m_report.setBeforePrint(QStringLiteral("QRBand7"), [](BandContext& b) {
        WriteInstitutionSignatures(b);
        return true;
    });
}

bool IndividualPrintForm::beforeTitle(BandContext& band)
{
    const ProgramValues& program = Program();
    WriteBudgetKindBlock(band, m_sources.budgetName);
    band.element(QStringLiteral("qrApproved")).text = m_design.approvalText(m_approved);
    WriteApprover(band);
    WriteTitleLines(band, m_design.titleLines(band, m_day));
    const QVariant kvk = band.value(QStringLiteral("kvkr"));
    band.element(QStringLiteral("qrKvk")).text = KvkText(kvk, program.VidB);
    band.element(QStringLiteral("qrNameVk")).text =
        MainManagerName(m_sources, kvk.toLongLong(), program.VidB, program.NameR, WithoutLocalCodes::InstitutionName);
    band.element(QStringLiteral("qrKpol")).text = QString::number(band.value(QStringLiteral("kpolr")).toLongLong());
    band.element(QStringLiteral("qrNkpol")).text =
        FixUkrLetters(band.value(QStringLiteral("N_kpol")).toString().trimmed());
    band.element(QStringLiteral("qrUorVor")).text =
        DistrictCodePair(band.value(QStringLiteral("Uorr")), band.value(QStringLiteral("Vorr")));
    band.element(QStringLiteral("qrNuor")).text =
        FixUkrLetters(band.value(QStringLiteral("N_uor")).toString().trimmed());
    return true;
}

bool IndividualPrintForm::beforeRow(BandContext& band)
{
    const QString& vidB = Program().VidB;
    const QVariant kfkr = band.value(QStringLiteral("Kfkr"));
    band.element(QStringLiteral("qrKpkr")).text =
        vidB == QStringLiteral("ТКВМБ") && !m_design.functionCodePadded
            ? QString::number(kfkr.toLongLong())
            : ProgrammeCodeText(band.value(QStringLiteral("Kpkr")), kfkr, vidB);
    const qint64 kekv = band.value(QStringLiteral("Kekvr")).toLongLong();
    band.element(QStringLiteral("qrKekvr")).text = kekv == 0 ? QString() : QString::number(kekv);
    for (const IndividualAmount& amount : m_design.amounts) {
        ElementState& cell = band.element(amount.cell);
        cell.text = AmountCellText(cell.text, false, m_design.style, m_kopecks);
    }
    return true;
}
