#include "budget/prints/StatementForms.h"

#include "budget/prints/EstimatePrintRules.h"
#include "core/values/LetterMaps.h"
#include "core/settings/ProgramValues.h"
#include "core/settings/SumFormat.h"

#include <QDate>

#include <algorithm>
#include <cmath>

using namespace estimateprint;
using namespace statementprint;

namespace {

const QString kTitle = QStringLiteral("QRBand2");
const QString kHeader = QStringLiteral("QRBand3");
const QString kRow = QStringLiteral("QRBand4");
const QString kTotal = QStringLiteral("QRBand5");
const QString kSummary = QStringLiteral("QRBand7");

bool isStateBudget(const QString& vidB)
{
    return vidB == QStringLiteral("ДБ");
}

QString yearText(const QDate& day)
{
    return QStringLiteral(" на %1 рік").arg(day.year());
}

// Lines of `lineHeight` per started `perLine` characters, at least one and
// at most two for the state budget, four for any other.
std::function<double(const QString&)> linesOf(double lineHeight, int perLine, const QString& vidB)
{
    const int most = isStateBudget(vidB) ? 2 : 4;
    return [=](const QString& name) {
        const int lines = std::clamp(int((name.size() + perLine - 1) / perLine), 1, most);
        return lineHeight * lines;
    };
}

Money amountOf(const BandContext& band, const char* field)
{
    return AmountOf(band.value(QLatin1String(field)));
}

void applyFont(ElementState& cell, const LineFont& font, bool centred)
{
    cell.font.setBold(font.bold);
    cell.font.setItalic(font.italic);
    cell.alignment = (centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
}

const char* const kPlanAmounts[] = {"Sutv1r", "Sutv2r", "Sutv3r",  "Sutv4r",  "Sutv5r",  "Sutv6r", "Sutv7r",
                                    "Sutv8r", "Sutv9r", "Sutv10r", "Sutv11r", "Sutv12r", "Sutvrr"};
const char* const kSpecialFundAmounts[] = {"Sutvsgr", "Sutvsr", "S101r", "S102r", "S103r", "S104r",
                                           "Sutvdr",  "S201r",  "S202r", "S203r", "S204r", "Sutvir"};
// The receipts of the special-fund summary that line 26, the balances, does not split.
const char* const kReceiptAmounts[] = {"Sutvsr", "S101r", "S102r", "S103r", "S104r",
                                       "Sutvdr", "S201r", "S202r", "S203r", "S204r"};

}  // namespace

// ---- The shared title --------------------------------------------------------------

StatementPrintForm::StatementPrintForm(const QString& formName, const ReportDataSet& rows, EstimatePrintSources sources,
                                       const QDate& day, StatementNameHeights heights)
    : EstimatePrintForm(formName, rows), m_sources(std::move(sources)), m_day(day), m_heights(std::move(heights))
{
    const ProgramValues& program = Program();
    m_kopecks = SumsWithKopecks(program.SumK);
    m_vidB = program.VidB;
    m_report.setBeforePrint(kSummary, [](BandContext& band) {
        WriteInstitutionSignatures(band);
        return true;
    });
}

void StatementPrintForm::writeTitle(BandContext& band)
{
    const ProgramValues& program = Program();
    auto write = [&band](const char* name, const QString& text, const std::function<double(const QString&)>& height) {
        ElementState& cell = band.element(QLatin1String(name));
        cell.text = text;
        if (height)
            cell.rect.setHeight(height(text));
    };
    band.element(QStringLiteral("qrKokpo")).text = band.value(QStringLiteral("N_kokpo")).toString().trimmed();
    write("qrNkpol", FixUkrLetters(band.value(QStringLiteral("N_kpol")).toString().trimmed()), m_heights.institution);
    band.element(QStringLiteral("qrNReg")).text = program.NReg.trimmed();
    band.element(QStringLiteral("qrBudgetKind")).text =
        isStateBudget(m_vidB) ? QStringLiteral("державний бюджет") : QStringLiteral("місцевий");

    const QVariant kvk = band.value(QStringLiteral("kvkr"));
    band.element(QStringLiteral("qrKvk")).text = KvkText(kvk, m_vidB);
    write("qrNameVk",
          MainManagerName(m_sources, kvk.toLongLong(), m_vidB, program.NameR, WithoutLocalCodes::Placeholder),
          m_heights.department);

    // The state budget names its programme on the state line, any other
    // budget on the local one; the other line stays empty.
    const QVariant kpk = band.value(QStringLiteral("Kpkr"));
    const QVariant kfk = band.value(QStringLiteral("Kfkr"));
    const QString programme = ProgrammeOrFunctionName(m_sources, m_vidB, kpk.toLongLong(), kfk.toLongLong());
    if (isStateBudget(m_vidB)) {
        band.element(QStringLiteral("qrStateKpk")).text = ZeroFilled(kpk, 7);
        write("qrStateName", programme, m_heights.programme);
    } else {
        band.element(QStringLiteral("qrLocalCode")).text = ProgrammeCodeText(kpk, kfk, m_vidB);
        write("qrLocalName", programme, m_heights.programme);
    }
}

void StatementPrintForm::writeFonts(BandContext& band, FontColumn name, FontColumn code)
{
    const qint64 line = band.value(QStringLiteral("Kekvr")).toLongLong();
    if (const auto font = FontOfLine(name, line))
        m_nameFont = *font;
    if (const auto font = FontOfLine(code, line))
        m_codeFont = *font;
    applyFont(band.element(QStringLiteral("qrNkekvr")), m_nameFont, m_nameFont.centred);
    applyFont(band.element(QStringLiteral("qrKekvr")), m_codeFont, true);
}

// ---- The statement of the estimate ---------------------------------------------------

TfrmR_ikoshtPr2::TfrmR_ikoshtPr2(const ReportDataSet& rows, EstimatePrintSources sources, const QDate& day)
    : StatementPrintForm(QStringLiteral("TfrmR_ikoshtPr2"), rows, std::move(sources), day,
                         {[](const QString& name) { return name.size() < 116 ? 12.0 : 36.0; },
                          [](const QString& name) {
                              return name.size() < 116 ? 12.0 : name.size() < 231 ? 24.0 : 36.0;
                          },
                          linesOf(18, 80, Program().VidB)})
{
    m_report.setBeforePrint(kTitle, [this](BandContext& b) { return beforeTitle(b); });
    m_report.setBeforePrint(kRow, [this](BandContext& b) { return beforeRow(b); });
}

bool TfrmR_ikoshtPr2::beforeTitle(BandContext& band)
{
    // Approved in the receipts' total, the first line's.
    band.element(QStringLiteral("qrApproved")).text =
        EstimateApprovalText(amountOf(band, "Sutvgr") + amountOf(band, "Sutvsgr"));
    WriteApprover(band);
    band.element(QStringLiteral("qrTitle")).text = QStringLiteral("Кошторис") + yearText(m_day);
    writeTitle(band);
    return true;
}

bool TfrmR_ikoshtPr2::beforeRow(BandContext& band)
{
    const qint64 code = band.value(QStringLiteral("Kekvr")).toLongLong();
    band.element(QStringLiteral("qrNkekvr")).text =
        FixUkrLetters(band.value(QStringLiteral("Nkekvr")).toString().trimmed());
    band.element(QStringLiteral("qrKekvr")).text = EstimateCodeText(code);
    writeFonts(band, FontColumn::EstimateName, FontColumn::EstimateCode);
    const EstimateAmounts amounts = EstimateAmountTexts(code, amountOf(band, "Sutvgr"), amountOf(band, "Sutvsgr"),
                                                        amountOf(band, "Sutvtgr"), m_kopecks);
    band.element(QStringLiteral("qrSutvgr")).text = amounts.general;
    band.element(QStringLiteral("qrSutvsgr")).text = amounts.special;
    band.element(QStringLiteral("qrSutvtgr")).text = amounts.total;
    return true;
}

// ---- The special-fund summary -------------------------------------------------------

TfrmR_ikoshtzsfPr2::TfrmR_ikoshtzsfPr2(const ReportDataSet& rows, EstimatePrintSources sources, const QDate& day)
    : StatementPrintForm(QStringLiteral("TfrmR_ikoshtzsfPr2"), rows, std::move(sources), day,
                         {[](const QString& name) { return name.size() > 95 ? 36.0 : 18.0; },
                          [](const QString& name) { return name.size() > 100 ? 34.0 : 17.0; },
                          linesOf(17, 110, Program().VidB)})
{
    m_report.setBeforePrint(kTitle, [this](BandContext& b) { return beforeTitle(b); });
    m_report.setBeforePrint(kRow, [this](BandContext& b) { return beforeRow(b); });
}

bool TfrmR_ikoshtzsfPr2::beforeTitle(BandContext& band)
{
    band.element(QStringLiteral("qrTitle")).text =
        QStringLiteral("Зведення показників спеціального фонду кошторису") + yearText(m_day);
    writeTitle(band);
    // The state budget's title draws no rules under the local programme.
    if (isStateBudget(m_vidB)) {
        band.element(QStringLiteral("lnLocalCode")).visible = false;
        band.element(QStringLiteral("lnLocalName")).visible = false;
    }
    return true;
}

bool TfrmR_ikoshtzsfPr2::beforeRow(BandContext& band)
{
    const qint64 code = band.value(QStringLiteral("Kekvr")).toLongLong();
    band.element(QStringLiteral("qrNkekvr")).text =
        FixUkrLetters(band.value(QStringLiteral("Nkekvr")).toString().trimmed());
    band.element(QStringLiteral("qrKekvr")).text = SpecialFundCodeText(code);
    writeFonts(band, FontColumn::SpecialFundName, FontColumn::SpecialFundCode);
    for (const char* field : kSpecialFundAmounts)
        band.element(QStringLiteral("qr") + QLatin1String(field)).text =
            SpecialFundAmountText(amountOf(band, field), m_kopecks);
    // The balances carried over belong to no receipt.
    if (code == 26) {
        for (const char* field : kReceiptAmounts)
            band.element(QStringLiteral("qr") + QLatin1String(field)).text = QStringLiteral("x");
    }
    return true;
}

// ---- The monthly plan ---------------------------------------------------------------

TfrmR_iplanPr2::TfrmR_iplanPr2(const ReportDataSet& rows, EstimatePrintSources sources, const QDate& day)
    : StatementPrintForm(QStringLiteral("TfrmR_iplanPr2"), rows, std::move(sources), day,
                         {{},
                          [](const QString& name) { return name.size() >= 96 ? 34.0 : 17.0; },
                          [vidB = Program().VidB](const QString& name) {
                              if (name.size() >= 151 && !isStateBudget(vidB))
                                  return 51.0;
                              return name.size() >= 76 ? 34.0 : 17.0;
                          }})
{
    for (int row = 0; row < rows.rowCount(); ++row)
        m_approved += AmountOf(rows.value(row, QStringLiteral("Sutvrr")));
    for (const char* field : kPlanAmounts)
        m_report.sumField(QStringLiteral("Nr") + QLatin1String(field), QLatin1String(field));
    m_report.setBeforePrint(kTitle, [this](BandContext& b) { return beforeTitle(b); });
    m_report.setBeforePrint(kHeader, [this](BandContext& b) { return beforeHeader(b); });
    m_report.setBeforePrint(kRow, [this](BandContext& b) { return beforeRow(b); });
    m_report.setBeforePrint(kTotal, [this](BandContext& b) { return beforeTotal(b); });
}

bool TfrmR_iplanPr2::beforeTitle(BandContext& band)
{
    band.element(QStringLiteral("qrApproved")).text = PlanApprovalText(m_approved);
    WriteApprover(band);
    const bool general = band.value(QStringLiteral("Skr")).toLongLong() == 11;
    ElementState& heading = band.element(QStringLiteral("qrTitle"));
    heading.text = general ? QStringLiteral("ПЛАН АСИГНУВАНЬ (ЗА ВИНЯТКОМ НАДАННЯ КРЕДИТІВ З БЮДЖЕТУ) ЗАГАЛЬНОГО ФОНДУ "
                                            "БЮДЖЕТУ")
                                 + yearText(m_day)
                           : QStringLiteral("ПЛАН\nСПЕЦІАЛЬНОГО ФОНДУ БЮДЖЕТУ(ЗА ВИНЯТКОМ ВЛАСНИХ НАДХОДЖЕНЬ "
                                            "БЮДЖЕТНИХ УСТАНОВ ТА ВІДПОВІДНИХ ВИДАТКІВ)")
                                 + yearText(m_day);
    heading.font.setPointSize(general ? 11 : 10);
    writeTitle(band);
    return true;
}

bool TfrmR_iplanPr2::beforeHeader(BandContext& band)
{
    band.element(QStringLiteral("qrKekvCaption")).text =
        band.value(QStringLiteral("Skr")).toLongLong() == 11 ? QStringLiteral("КЕКВ") : QStringLiteral("код");
    return true;
}

bool TfrmR_iplanPr2::beforeRow(BandContext& band)
{
    const qint64 code = band.value(QStringLiteral("Kekvr")).toLongLong();
    band.element(QStringLiteral("qrNkekvr")).text =
        FixUkrLetters(band.value(QStringLiteral("Nkekvr")).toString().trimmed());
    band.element(QStringLiteral("qrKekvr")).text = PlanCodeText(code);
    for (const char* field : kPlanAmounts)
        band.element(QStringLiteral("qr") + QLatin1String(field)).text =
            PlanAmountText(amountOf(band, field), m_kopecks);
    return true;
}

bool TfrmR_iplanPr2::beforeTotal(BandContext& band)
{
    for (const char* field : kPlanAmounts) {
        const QString total = QStringLiteral("Nr") + QLatin1String(field);
        band.element(total).text = PlanAmountText(Money::fromKopecks(band.totals().units(total) / 100), m_kopecks);
    }
    return true;
}
