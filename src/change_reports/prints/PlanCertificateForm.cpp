#include "change_reports/prints/PlanCertificateForm.h"

#include "change_reports/prints/CertificateRules.h"
#include "change_reports/prints/CertificateTitle.h"
#include "change_reports/prints/ChangeReportFrame.h"
#include "core/LetterMaps.h"
#include "core/ProgramValues.h"
#include "estimates/prints/EstimatePrintRules.h"
#include "print/DisplayMask.h"

using namespace changereport;
using namespace estimateprint;

namespace {

const QString kDetail = QStringLiteral("QRBand3");
const QString kSummary = QStringLiteral("QRBand4");

// The amount columns: the field of the detail band (and the total of the
// closing line) of each month, then of the year.
QString monthField(int month)
{
    return QStringLiteral("Sutv%1r").arg(month);
}
const QString kYearField = QStringLiteral("Sutvrr");

QString cellOf(const QString& field)
{
    return QStringLiteral("qr") + field;
}

QString totalOf(const QString& field)
{
    return QStringLiteral("qrTotal") + field;
}

QStringList amountFields()
{
    QStringList fields;
    for (int month = 1; month <= 12; ++month)
        fields << monthField(month);
    return fields << kYearField;
}

}  // namespace

TfrmR_iplanZmPr2::TfrmR_iplanZmPr2(const ReportDataSet& rows, EstimatePrintSources sources)
    : EstimatePrintForm(QStringLiteral("TfrmR_iplanZmPr2"), rows), m_sources(std::move(sources))
{
    m_kopecks = CountsKopecks(Program().SumK);
    for (const QString& field : amountFields()) {
        m_report.sumField(field, field);
        if (m_kopecks) {
            m_report.layout().element(kDetail, cellOf(field)).mask = QStringLiteral("### ### ### ##0.00 ");
            m_report.layout().element(kSummary, totalOf(field)).mask = QStringLiteral("### ### ### ##0.00 ");
        }
    }
    fitAmountFonts(rows);
    m_report.setBeforePrint(QStringLiteral("QRBand1"), [this](BandContext& b) { return beforeTitle(b); });
    m_report.setBeforePrint(kDetail, [this](BandContext& b) { return beforeRow(b); });
    m_report.setBeforePrint(kSummary, [this](BandContext& b) { return beforeSummary(b); });
}

// A month that shows more than 13 characters (blanks left out) shrinks the
// twelve month columns, detail and totals, to size 6, and the rows are read
// no further; a long year does the same to the year column.
void TfrmR_iplanZmPr2::fitAmountFonts(const ReportDataSet& rows)
{
    ReportLayout& layout = m_report.layout();
    const auto shown = [&](int row, const QString& field) {
        return displaymask::formatValue(rows.value(row, field), layout.element(kDetail, cellOf(field)).mask);
    };
    const auto shrink = [&layout](const QString& field) {
        layout.element(kDetail, cellOf(field)).font.setPointSizeF(6);
        layout.element(kSummary, totalOf(field)).font.setPointSizeF(6);
    };
    bool longMonth = false;
    for (int row = 0; row < rows.rowCount() && !longMonth; ++row) {
        for (int month = 1; month <= 12 && !longMonth; ++month)
            longMonth = IsLongAmount(shown(row, monthField(month)));
        if (IsLongAmount(shown(row, kYearField)))
            shrink(kYearField);
    }
    if (longMonth) {
        for (int month = 1; month <= 12; ++month)
            shrink(monthField(month));
    }
}

bool TfrmR_iplanZmPr2::beforeTitle(BandContext& band)
{
    const ProgramValues& program = Program();
    const CertificateTitle title = WriteApprovedCertificateHead(band, m_sources, true);
    ElementState& basis = band.element(QStringLiteral("qrBasis"));
    basis.text = PlanCertificateBasisLine(program.BasisText, program.EditMode, band.value(QStringLiteral("Nom")).toString(),
                                          DateOf(band.value(QStringLiteral("Dat"))), basis.text);
    FitDown(band, {QStringLiteral("qrKvk"), QStringLiteral("qrNameVk")}, LinesHeight(int(title.department.size()), {80, 160}, 18));
    FitProgrammeNames(band, LinesHeight(int(title.programmeName().size()), {110, 220, 360}, 18), 2,
                      ProgrammeLines::OfTheBudget);
    return true;
}

bool TfrmR_iplanZmPr2::beforeRow(BandContext& band)
{
    band.element(QStringLiteral("qrKekvr")).text = PlanCertificateCodeText(band.value(QStringLiteral("Kekvr")).toLongLong());
    ElementState& name = band.element(QStringLiteral("qrNkekvr"));
    name.text = FixUkrLetters(name.text.trimmed());
    ElementState& january = band.element(cellOf(monthField(1)));
    january.text = PlanJanuaryText(january.text, m_kopecks);
    for (const QString& field : amountFields().mid(1)) {
        ElementState& cell = band.element(cellOf(field));
        cell.text = PlanAmountText(cell.text, m_kopecks);
    }
    return true;
}

bool TfrmR_iplanZmPr2::beforeSummary(BandContext& band)
{
    for (const QString& field : amountFields()) {
        ElementState& total = band.element(totalOf(field));
        total.text = PlanAmountText(total.text, m_kopecks);
    }
    WriteInstitutionSignatures(band);
    return true;
}
