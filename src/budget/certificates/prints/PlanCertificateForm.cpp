#include "budget/certificates/prints/PlanCertificateForm.h"

#include "budget/certificates/prints/CertificateRules.h"
#include "budget/certificates/prints/CertificateTitle.h"
#include "budget/certificates/prints/ChangeReportFrame.h"
#include "budget/prints/EstimatePrintRules.h"
#include "core/values/LetterMaps.h"
#include "core/settings/ProgramValues.h"
#include "core/settings/SumFormat.h"
#include "print/DisplayMask.h"

using namespace changereport;
using namespace estimateprint;

namespace {

const QString kDetail = QStringLiteral("QRBand3");
const QString kSummary = QStringLiteral("QRBand4");

QString cellOf(const QString& field)
{
    return QStringLiteral("qr") + field;
}

QString totalOf(const QString& field)
{
    return QStringLiteral("qrTotal") + field;
}

// The amount columns of a certificate: the fields of the twelve months and
// of the year (its cells qr<field> in the detail band), and whether the
// summary band totals them (qrTotal<field>).
struct AmountColumns {
    QString month;  // "Sutv" gives Sutv1r ... Sutv12r
    QString year;
    bool totals = false;

    QString monthField(int month) const { return QStringLiteral("%1%2r").arg(this->month).arg(month); }

    QStringList all() const
    {
        QStringList fields;
        for (int m = 1; m <= 12; ++m)
            fields << monthField(m);
        return fields << year;
    }
};

const AmountColumns kGeneralFund{QStringLiteral("Sutv"), QStringLiteral("Sutvrr"), true};
const AmountColumns kSpecialFund{QStringLiteral("Sutvf"), QStringLiteral("Sutvfr"), false};

// The design masks of the amounts give way to kopecks when the program
// counts them; returns whether it does.
bool maskKopecks(ReportLayout& layout, const AmountColumns& columns)
{
    const bool kopecks = SumsWithKopecks(Program().SumK);
    if (!kopecks)
        return false;
    QStringList cells;
    QStringList totals;
    for (const QString& field : columns.all()) {
        cells << cellOf(field);
        totals << totalOf(field);
    }
    const QString mask = QStringLiteral("### ### ### ##0.00 ");
    layout.setMask(kDetail, cells, mask);
    if (columns.totals)
        layout.setMask(kSummary, totals, mask);
    return true;
}

// A month that shows more than 13 characters (blanks left out) shrinks the
// twelve month columns, with their totals, to size 6, and the rows are read
// no further; a long year does the same to the year column.
void fitAmountFonts(ReportLayout& layout, const ReportDataSet& rows, const AmountColumns& columns)
{
    const auto shown = [&](int row, const QString& field) {
        return displaymask::formatValue(rows.value(row, field), layout.element(kDetail, cellOf(field)).mask);
    };
    const auto shrink = [&](const QString& field) {
        layout.element(kDetail, cellOf(field)).font.setPointSizeF(6);
        if (columns.totals)
            layout.element(kSummary, totalOf(field)).font.setPointSizeF(6);
    };
    bool longMonth = false;
    for (int row = 0; row < rows.rowCount() && !longMonth; ++row) {
        for (int month = 1; month <= 12 && !longMonth; ++month)
            longMonth = IsLongAmount(shown(row, columns.monthField(month)));
        if (IsLongAmount(shown(row, columns.year)))
            shrink(columns.year);
    }
    if (longMonth) {
        for (int month = 1; month <= 12; ++month)
            shrink(columns.monthField(month));
    }
}

// The head of a plan certificate: the institution and its codes, the basis
// line with the number and date of the first row, the programme's name
// fitted above its line, the year of `day`; returns what it wrote.
CertificateTitle writePlanCertificateHead(BandContext& band, const EstimatePrintSources& sources,
                                          const CertificateBasis& basisAsked, const QString& nom, const QString& dat,
                                          const QDate& day)
{
    const CertificateTitle title = WriteApprovedCertificateHead(band, sources, true, day);
    ElementState& basis = band.element(QStringLiteral("qrBasis"));
    basis.text = PlanCertificateBasisLine(basisAsked.text, basisAsked.editMode, band.value(nom).toString(),
                                          DateOf(band.value(dat)), basis.text);
    FitProgrammeNames(band, LinesHeight(int(title.programmeName().size()), {110, 220, 360}, 18), 2,
                      ProgrammeLines::OfTheBudget);
    return title;
}

}  // namespace

TfrmR_iplanZmPr2::TfrmR_iplanZmPr2(const ReportDataSet& rows, EstimatePrintSources sources, CertificateBasis basis,
                                   const QDate& day)
    : EstimatePrintForm(QStringLiteral("TfrmR_iplanZmPr2"), rows),
      m_sources(std::move(sources)),
      m_basis(std::move(basis)),
      m_day(day)
{
    for (const QString& field : kGeneralFund.all())
        m_report.sumField(field, field);
    m_kopecks = maskKopecks(m_report.layout(), kGeneralFund);
    fitAmountFonts(m_report.layout(), rows, kGeneralFund);
    m_report.setBeforePrint(QStringLiteral("QRBand1"), [this](BandContext& b) { return beforeTitle(b); });
    m_report.setBeforePrint(kDetail, [this](BandContext& b) { return beforeRow(b); });
    m_report.setBeforePrint(kSummary, [this](BandContext& b) { return beforeSummary(b); });
}

bool TfrmR_iplanZmPr2::beforeTitle(BandContext& band)
{
    const CertificateTitle title =
        writePlanCertificateHead(band, m_sources, m_basis, QStringLiteral("Nom"), QStringLiteral("Dat"), m_day);
    FitDown(band, {QStringLiteral("qrKvk"), QStringLiteral("qrNameVk")},
            LinesHeight(int(title.department.size()), {80, 160}, 18));
    return true;
}

bool TfrmR_iplanZmPr2::beforeRow(BandContext& band)
{
    band.element(QStringLiteral("qrKekvr")).text =
        PlanCertificateCodeText(band.value(QStringLiteral("Kekvr")).toLongLong());
    ElementState& name = band.element(QStringLiteral("qrNkekvr"));
    name.text = FixUkrLetters(name.text.trimmed());
    ElementState& january = band.element(cellOf(kGeneralFund.monthField(1)));
    january.text = CertificateKopecksText(january.text, m_kopecks);
    for (const QString& field : kGeneralFund.all().mid(1)) {
        ElementState& cell = band.element(cellOf(field));
        cell.text = PlanAmountText(cell.text, m_kopecks);
    }
    return true;
}

bool TfrmR_iplanZmPr2::beforeSummary(BandContext& band)
{
    for (const QString& field : kGeneralFund.all()) {
        ElementState& total = band.element(totalOf(field));
        total.text = PlanAmountText(total.text, m_kopecks);
    }
    WriteInstitutionSignatures(band);
    return true;
}

TfrmR_iplanZmPr2S::TfrmR_iplanZmPr2S(const ReportDataSet& rows, EstimatePrintSources sources, CertificateBasis basis,
                                     const QDate& day)
    : EstimatePrintForm(QStringLiteral("TfrmR_iplanZmPr2S"), rows),
      m_sources(std::move(sources)),
      m_basis(std::move(basis)),
      m_day(day)
{
    m_kopecks = maskKopecks(m_report.layout(), kSpecialFund);
    fitAmountFonts(m_report.layout(), rows, kSpecialFund);
    m_report.setBeforePrint(QStringLiteral("QRBand1"), [this](BandContext& b) {
        writePlanCertificateHead(b, m_sources, m_basis, QStringLiteral("Nomr"), QStringLiteral("Datr"), m_day);
        return true;
    });
    m_report.setBeforePrint(kDetail, [this](BandContext& b) { return beforeRow(b); });
    m_report.setBeforePrint(kSummary, [](BandContext& b) {
        WriteInstitutionSignatures(b);
        return true;
    });
}

bool TfrmR_iplanZmPr2S::beforeRow(BandContext& band)
{
    band.element(QStringLiteral("qrKodr")).text = CertificateCodeText(band.value(QStringLiteral("Kodr")).toLongLong());
    ElementState& name = band.element(QStringLiteral("qrNkodr"));
    name.text = FixUkrLetters(name.text.trimmed());
    for (const QString& field : kSpecialFund.all()) {
        ElementState& cell = band.element(cellOf(field));
        cell.text = CertificateKopecksText(cell.text, m_kopecks);
    }
    return true;
}
