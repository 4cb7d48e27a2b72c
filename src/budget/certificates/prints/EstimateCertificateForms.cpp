#include "budget/certificates/prints/EstimateCertificateForms.h"

#include "budget/certificates/prints/CertificateTitle.h"
#include "budget/certificates/prints/ChangeReportFrame.h"
#include "budget/prints/EstimatePrintRules.h"
#include "core/values/LetterMaps.h"
#include "core/settings/ProgramValues.h"
#include "core/settings/SumFormat.h"
#include "print/DisplayMask.h"

#include <QDate>

using namespace changereport;
using namespace estimateprint;

namespace {

// A text style on an element: its font, and its alignment unless only the
// font changes.
void applyStyle(ElementState& element, const TextStyle& style, bool alignment)
{
    element.font.setBold(style.bold);
    element.font.setItalic(style.italic);
    if (alignment)
        element.alignment = (style.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
}

QString repairedName(const QString& text)
{
    return FixUkrLetters(text.trimmed());
}

bool isStateBudget()
{
    return Program().VidB == QStringLiteral("ДБ");
}

}  // namespace

// ---------------------------------------------------------------------------
// The certificate

TfrmR_ikoshtZmPr2::TfrmR_ikoshtZmPr2(const ReportDataSet& rows, EstimatePrintSources sources, CertificateBasis basis,
                                     const QDate& day)
    : EstimatePrintForm(QStringLiteral("TfrmR_ikoshtZmPr2"), rows),
      m_sources(std::move(sources)),
      m_basis(std::move(basis)),
      m_day(day)
{
    m_kopecks = SumsWithKopecks(Program().SumK);
    if (m_kopecks) {
        m_report.layout().setMask(QStringLiteral("QRBand3"),
                                  {QStringLiteral("qrSutvgr"), QStringLiteral("qrSutvsgr"),
                                   QStringLiteral("qrSutvtgr")},
                                  QStringLiteral("### ### ### ##0.00 "));
    }
    m_report.setBeforePrint(QStringLiteral("QRBand1"), [this](BandContext& b) { return beforeTitle(b); });
    m_report.setBeforePrint(QStringLiteral("QRBand3"), [this](BandContext& b) { return beforeRow(b); });
    m_report.setBeforePrint(QStringLiteral("QRBand4"), [](BandContext& b) {
        WriteInstitutionSignatures(b);
        return true;
    });
}

bool TfrmR_ikoshtZmPr2::beforeTitle(BandContext& band)
{
    const CertificateTitle title = WriteApprovedCertificateHead(band, m_sources, false, m_day);
    ElementState& basis = band.element(QStringLiteral("qrBasis"));
    basis.text =
        EstimateCertificateBasisLine(m_basis.text, m_basis.editMode, band.value(QStringLiteral("Nomr")).toString(),
                                     DateOf(band.value(QStringLiteral("Datr"))), basis.text);

    // The names take as many lines as they need: the institution up to two,
    // the department up to three, the programme up to four (ending above
    // its line).
    FitDown(band, {QStringLiteral("qrKokpo"), QStringLiteral("qrNkpol")},
            LinesHeight(int(title.institution.size()), {80}, 18));
    FitDown(band, {QStringLiteral("qrKvk"), QStringLiteral("qrNameVk")},
            LinesHeight(int(title.department.size()), {80, 160}, 18));
    FitProgrammeNames(band, LinesHeight(int(title.programmeName().size()), {70, 140, 210}, 18), 2,
                      ProgrammeLines::OfTheBudget);
    return true;
}

bool TfrmR_ikoshtZmPr2::beforeRow(BandContext& band)
{
    const qint64 code = band.value(QStringLiteral("Kekvr")).toLongLong();
    band.element(QStringLiteral("qrKekvr")).text = CertificateCodeText(code);
    ElementState& name = band.element(QStringLiteral("qrNkekvr"));
    name.text = repairedName(name.text);
    if (const std::optional<TextStyle> style = CertificateNameStyle(code))
        m_nameStyle = *style;
    applyStyle(name, m_nameStyle, true);
    ElementState& general = band.element(QStringLiteral("qrSutvgr"));
    general.text = CertificateAmountText(general.text, code, true, m_kopecks);
    for (const char* field : {"qrSutvsgr", "qrSutvtgr"}) {
        ElementState& cell = band.element(QLatin1String(field));
        cell.text = CertificateAmountText(cell.text, code, false, m_kopecks);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Its special-fund summary

namespace {

const QStringList kReceiptCells{QStringLiteral("qrSutvsr"), QStringLiteral("qrS101r"), QStringLiteral("qrS102r"),
                                QStringLiteral("qrS103r"),  QStringLiteral("qrS104r"), QStringLiteral("qrSutvdr"),
                                QStringLiteral("qrS201r"),  QStringLiteral("qrS202r"), QStringLiteral("qrS203r"),
                                QStringLiteral("qrS204r")};

}  // namespace

TfrmR_ikoshtZMzsfPr2::TfrmR_ikoshtZMzsfPr2(const ReportDataSet& rows, EstimatePrintSources sources, const QDate& day)
    : EstimatePrintForm(QStringLiteral("TfrmR_ikoshtZMzsfPr2"), rows), m_sources(std::move(sources)), m_day(day)
{
    m_kopecks = SumsWithKopecks(Program().SumK);
    if (m_kopecks) {
        m_report.layout().setMask(QStringLiteral("QRBand3"),
                                  kReceiptCells + QStringList{QStringLiteral("qrSutvsgr"), QStringLiteral("qrSutvir")},
                                  displaymask::kGroupedKopecks);
    }
    m_report.setBeforePrint(QStringLiteral("QRBand1"), [this](BandContext& b) { return beforeTitle(b); });
    m_report.setBeforePrint(QStringLiteral("QRBand3"), [this](BandContext& b) { return beforeRow(b); });
    m_report.setBeforePrint(QStringLiteral("QRBand4"), [](BandContext& b) {
        WriteInstitutionSignatures(b);
        return true;
    });
}

bool TfrmR_ikoshtZMzsfPr2::beforeTitle(BandContext& band)
{
    const ProgramValues& program = Program();
    const CertificateTitle title = CertificateTitleOf(band, m_sources, false);
    WriteCertificateTitle(band, title);
    ElementState& heading = band.element(QStringLiteral("qrTitle"));
    heading.text += QStringLiteral(" на ") + QString::number(m_day.year()) + QStringLiteral(" рік");
    band.element(QStringLiteral("qrNReg")).text = program.NReg.trimmed();

    // Each name ends one unit above its line: the institution in one or two
    // lines, the department's name as the program knows it in one or two,
    // the programme's in up to two lines for a state budget, four otherwise.
    FitAbove(band, QStringLiteral("qrNkpol"), LinesHeight(int(title.institution.size()), {96}, 18),
             QStringLiteral("lnNkpol"), 1, {QStringLiteral("qrKokpo")});
    const QString department = m_sources.departmentName(band.value(QStringLiteral("Kvkr")).toLongLong(),
                                                        band.value(QStringLiteral("Budgetr")).toString());
    FitAbove(band, QStringLiteral("qrNameVk"), LinesHeight(int(department.size()), {101}, 17),
             QStringLiteral("lnNameVk"), 1, {QStringLiteral("qrKvk")});
    const int length = int(getKKKName(band).size());
    const int height = isStateBudget() ? LinesHeight(length, {111}, 17) : LinesHeight(length, {111, 221, 331}, 17);
    FitProgrammeNames(band, height, 1, ProgrammeLines::Both);
    return true;
}

QString TfrmR_ikoshtZMzsfPr2::getKKKName(const BandContext& band) const
{
    return ProgrammeOrFunctionName(m_sources, Program().VidB, band.value(QStringLiteral("Kpkr")).toLongLong(),
                                   band.value(QStringLiteral("Kfkr")).toLongLong());
}

bool TfrmR_ikoshtZMzsfPr2::beforeRow(BandContext& band)
{
    const qint64 code = band.value(QStringLiteral("Kekvr")).toLongLong();
    const SummaryStyle style = SummaryRowStyle(code);
    if (style.name)
        m_nameStyle = *style.name;
    if (style.code)
        m_codeStyle = *style.code;
    ElementState& codeCell = band.element(QStringLiteral("qrKekvr"));
    codeCell.text = SummaryCodeText(code);
    applyStyle(codeCell, m_codeStyle, false);
    ElementState& name = band.element(QStringLiteral("qrNkekvr"));
    name.text = repairedName(name.text);
    applyStyle(name, m_nameStyle, true);
    for (const char* field : {"qrSutvsgr", "qrSutvir"}) {
        ElementState& cell = band.element(QLatin1String(field));
        cell.text = SummaryAmountText(cell.text, m_kopecks);
    }
    for (const QString& field : kReceiptCells) {
        ElementState& cell = band.element(field);
        cell.text = code == 36 ? QStringLiteral("x") : SummaryAmountText(cell.text, m_kopecks);
    }
    return true;
}
