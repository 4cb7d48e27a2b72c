#include "plan_of_use/prints/PlanOfUseIndividualPrints.h"

#include "budget/EstimateSettings.h"
#include "budget/certificates/prints/CertificateTitle.h"
#include "budget/certificates/prints/ChangeReportFrame.h"
#include "budget/prints/EstimatePrintRules.h"
#include "budget/prints/EstimatePrints.h"
#include "core/messages/FailureText.h"
#include "core/values/LetterMaps.h"
#include "core/messages/Messages.h"
#include "core/settings/ProgramValues.h"
#include "core/messages/Progress.h"
#include "core/settings/SumFormat.h"
#include "core/values/TextRoutines.h"
#include "print/DisplayMask.h"
#include "print/PrintEntry.h"

#include <QDate>

#include <algorithm>
#include <exception>
#include <functional>

using namespace changereport;
using namespace estimateprint;

namespace {

const QString kTitle = QStringLiteral("QRBand1");
const QString kDetail = QStringLiteral("QRBand3");
const QString kSummary = QStringLiteral("QRBand4");
using displaymask::kGroupedKopecks;
using displaymask::kGroupedWhole;

QString monthField(int month)
{
    return QStringLiteral("Sutv%1r").arg(month);
}

// The thirteen amounts of the monthly forms: the months, then the year.
QStringList monthlyFields()
{
    QStringList fields;
    for (int month = 1; month <= 12; ++month)
        fields << monthField(month);
    return fields << QStringLiteral("Sutvrr");
}

// The name, its letters repaired, in the style its code sets or the one
// before kept.
void writeName(BandContext& band, qint64 code, TextStyle& style)
{
    ElementState& name = band.element(QStringLiteral("qrNkekvr"));
    name.text = FixUkrLetters(name.text.trimmed());
    if (const std::optional<TextStyle> own = PlanOfUseNameStyle(code))
        style = *own;
    name.font.setBold(style.bold);
    name.font.setItalic(style.italic);
    name.alignment = Qt::AlignLeft | Qt::AlignVCenter;
}

// The head shared by the four forms: the institution and its codes, the
// year of `day`, the KEKVB and the town.
CertificateTitle writeHead(BandContext& band, const EstimatePrintSources& sources, const QDate& day)
{
    const CertificateTitle title = CertificateTitleOf(band, sources, false);
    WriteCertificateTitle(band, title);
    band.element(QStringLiteral("qrYear")).text = YearLine(day.year());
    band.element(QStringLiteral("qrKekvb")).text = QString::number(band.value(QStringLiteral("Kekvbr")).toLongLong());
    return title;
}

QString emptyMessage(qint64 kpk, qint64 kfk)
{
    return QStringLiteral("По КПК: %1; КФК: %2 інформація відсутня !").arg(kpk).arg(kfk);
}

// The institution of a row of the work table read as "zr".
const QString kInstitution =
    QStringLiteral("(SELECT MAX(f.Npop) FROM \"fpo.dbf\" f WHERE f.Kpol = zr.Kpolr) AS N_kpol, "
                   "(SELECT MAX(f.Kokpo) FROM \"fpo.dbf\" f WHERE f.Kpol = zr.Kpolr) AS N_kokpo ");

QString annualQuery(const char* table, bool notice)
{
    return QStringLiteral("SELECT zr.Budgetr, zr.Srkr, %1zr.Kvkr, zr.Kpolr, zr.Uorr, zr.Vorr, zr.Kpkr, zr.Kfkr, "
                          "zr.Kekvbr, zr.Kekvr, zr.Skr, zr.Sutvgr, zr.Sutvsgr, "
                          "ROUND((zr.Sutvgr + zr.Sutvsgr) * 100) / 100.0 AS Sutvtgr, zr.Nkekvr, ")
               .arg(notice ? QStringLiteral("zr.Nomr, zr.Datr, ") : QString())
           + kInstitution
           + QStringLiteral("FROM \"%1\" zr WHERE zr.Kvkr IS NOT NULL AND zr.Kvkr <> 0 ORDER BY zr.rowid")
                 .arg(QLatin1String(table));
}

QString monthlyQuery(const char* table, bool notice)
{
    QString sums = QStringLiteral("zr.Sutvrr");
    for (int month = 1; month <= 12; ++month)
        sums += QStringLiteral(", zr.Sutv%1r").arg(month);
    // The names as NDI's dictionary gives them, where the lines were chosen.
    return QStringLiteral("SELECT zr.Budgetr, zr.Srkr, %1zr.Kvkr, zr.Kpolr, zr.Uorr, zr.Vorr, zr.Kpkr, zr.Kfkr, "
                          "zr.Kekvbr, zr.Kekvr, zr.Skr, %2, ")
               .arg(notice ? QStringLiteral("zr.Nomr, zr.Datr, ") : QString(), sums)
           + kInstitution
           + QStringLiteral(", (SELECT MAX(k.Na) FROM \"\\ndi\\klstt.dbf\" k WHERE k.Kekv = zr.Kekvr) AS Nkekvr "
                            "FROM \"%1\" zr WHERE zr.Kvkr IS NOT NULL AND zr.Kvkr <> 0 ORDER BY zr.rowid")
                 .arg(QLatin1String(table));
}

// An individual command runs for estimates of one institution only.
bool individual(const QString& vrosp)
{
    if (IsIndividualEstimate(vrosp))
        return true;
    ShowMessage(QStringLiteral("Установіть вид кошторису: індивідуальний в меню Налаштування"));
    return false;
}

// The plan's prints serve one institution: with more the message says how
// many (the text of `tooMany`), with none nothing happens.
bool oneInstitution(PlanOfUseIndividualBuilder& builder, const QString& tooMany)
{
    int count = 0;
    try {
        count = builder.InstitutionCount();
    } catch (const std::exception& e) {
        ShowFailure(e, ActionFailure{EstimateLoadFailureText(), MessageKind::Information});
        return false;
    }
    if (count > 1) {
        ProgressHide();
        ShowError(tooMany.arg(count));
    }
    return count == 1;
}

const QString kMonthlyTooMany =
    QStringLiteral("План використання містить дані по %1 розпорядниках коштів. Звіт формуватися не буде!");

}  // namespace

// ---------------------------------------------------------------------------
// Rules

QString PlanOfUseLineNumber(qint64 code)
{
    switch (code) {
    case 17:
        return QStringLiteral("1");
    case 2000:
        return QStringLiteral("1.1");
    case 3000:
        return QStringLiteral("1.2");
    case 4110:
        return QStringLiteral("1.3");
    case 4210:
        return QStringLiteral("1.4");
    default:
        return QString();
    }
}

std::optional<TextStyle> PlanOfUseNameStyle(qint64 code)
{
    const auto in = [code](std::initializer_list<qint64> codes) {
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    };
    const auto between = [code](qint64 from, qint64 to) { return code >= from && code <= to; };
    if (in({10, 17, 18, 2000, 3000, 4110, 4210, 2700, 2800, 3100, 3200, 9000}))
        return TextStyle{true, false, false};
    if (between(11, 13) || between(4121, 4123)
        || in({2210, 2220, 2230, 2240, 2250, 2260, 2270, 2280, 2410, 2420, 2610, 2620, 2630, 2710,
               2720, 2730, 3110, 3120, 3130, 3140, 3150, 3160, 3210, 3220, 3230, 3240, 4220}))
        return TextStyle{false, false, false};
    if (between(14, 16) || between(2271, 2275) || between(3141, 3143) || between(4111, 4113)
        || in({2111, 2112, 2281, 2282, 3121, 3122, 3131, 3132}))
        return TextStyle{false, true, false};
    if (in({2110, 2120, 2200, 2400, 2600}))
        return TextStyle{true, true, false};
    return std::nullopt;
}

namespace {

bool shownZero(const QString& text)
{
    const QString plain = text.trimmed();
    return plain == QStringLiteral("0") || plain == QStringLiteral("0.00");
}

}  // namespace

QString PlanOfUseAmountText(const QString& maskedText, bool kopecks)
{
    return AmountCellText(maskedText, true, AmountStyle::Breakdown, kopecks);
}

QString PlanOfUseGeneralText(const QString& maskedText, qint64 code, bool kopecks)
{
    if (shownZero(maskedText) && code != 10 && code != 12 && QString::number(code).size() != 4)
        return QStringLiteral("x");
    return PlanOfUseAmountText(maskedText, kopecks);
}

QString PlanOfUseSpecialText(const QString& maskedText, qint64 code, bool kopecks)
{
    if (shownZero(maskedText) && code == 12)
        return QStringLiteral("x");
    return PlanOfUseAmountText(maskedText, kopecks);
}

QString ApprovedSumFigures(Money sum, bool kopecks)
{
    const bool fraction = kopecks && sum.hasKopecks();
    return displaymask::formatUnits(sum.kopecks(), 2, fraction ? kGroupedKopecks : kGroupedWhole).trimmed()
           + QStringLiteral(" грн.");
}

QString MonthNoticeBasisLine(const QString& basis, const QString& nom, const QDate& dat)
{
    // Written the same on every desktop, whatever its date format.
    return basis + QStringLiteral("Довідка №") + nom.trimmed() + QStringLiteral(" від ")
           + (dat.isValid() ? dat.toString(QStringLiteral("dd.MM.yyyy")) : QString());
}

QString PlanProgrammeName(const EstimatePrintSources& sources, const QString& code)
{
    const qint64 number = code.trimmed().toLongLong();
    return ProgrammeOrFunctionName(sources, Program().VidB, number, number);
}

int ProgrammeNameHeight(const QString& name, const QString& vidB)
{
    const int lines = std::clamp(int((name.size() + 79) / 80), 1, vidB == QStringLiteral("ДБ") ? 2 : 4);
    return lines * 18;
}

// ---------------------------------------------------------------------------
// The annual form and its notice

AnnualPlanOfUseForm::AnnualPlanOfUseForm(const QString& formName, bool notice, const ReportDataSet& rows,
                                         EstimatePrintSources sources, const QDate& day, NoticeBasis basis)
    : EstimatePrintForm(formName, rows),
      m_notice(notice),
      m_sources(std::move(sources)),
      m_day(day),
      m_basis(std::move(basis))
{
    m_kopecks = SumsWithKopecks(Program().SumK);
    if (m_kopecks) {
        m_report.layout().setMask(
            kDetail, {QStringLiteral("qrSutvgr"), QStringLiteral("qrSutvsgr"), QStringLiteral("qrSutvtgr")},
            kGroupedKopecks);
    }
    // The expenditure total heads the table: the plan is approved in its sum,
    // figures and words from the same kopecks.
    if (rows.rowCount() > 0)
        m_approved =
            AmountOf(rows.value(0, QStringLiteral("Sutvgr"))) + AmountOf(rows.value(0, QStringLiteral("Sutvsgr")));
    m_report.setBeforePrint(kTitle, [this](BandContext& b) { return beforeTitle(b); });
    m_report.setBeforePrint(kDetail, [this](BandContext& b) { return beforeRow(b); });
    m_report.setBeforePrint(kSummary, [](BandContext& b) {
        WriteInstitutionSignatures(b);
        b.element(QStringLiteral("qrPKeru")).text += QStringLiteral("**");
        return true;
    });
}

bool AnnualPlanOfUseForm::beforeTitle(BandContext& band)
{
    const ProgramValues& program = Program();
    writeHead(band, m_sources, m_day);
    band.element(QStringLiteral("qrPKeru")).text = PostText(program.PKeru);
    band.element(QStringLiteral("qrKeru")).text = program.Keru.trimmed();
    WriteApprover(band);  // the agreeing manager
    band.element(QStringLiteral("qrNReg")).text = program.NReg.trimmed();
    if (m_notice) {
        ElementState& basis = band.element(QStringLiteral("qrBasis"));
        basis.text =
            EstimateCertificateBasisLine(m_basis.text, m_basis.editMode, band.value(QStringLiteral("Nomr")).toString(),
                                         DateOf(band.value(QStringLiteral("Datr"))), basis.text);
    } else {
        band.element(QStringLiteral("qrApproved")).text = ApprovedSumFigures(m_approved, m_kopecks);
        band.element(QStringLiteral("qrWords")).text = AmountInWords(m_approved);
        // The state budget's plan has no local programme line.
        if (program.BudgetKind == QStringLiteral("ДБ")) {
            for (const char* name : {"qrKpkMb", "qrNameKpkMb", "lnNameKpkMb"})
                band.element(QLatin1String(name)).visible = false;
        }
    }
    // The local programme's name takes the lines it needs, ending above its line.
    const bool byFunction = program.VidB == QStringLiteral("ТКВМБ");
    const QString code = band.value(byFunction ? QStringLiteral("Kfkr") : QStringLiteral("Kpkr")).toString();
    FitAbove(band, QStringLiteral("qrNameKpkMb"), ProgrammeNameHeight(PlanProgrammeName(m_sources, code), program.VidB),
             QStringLiteral("lnNameKpkMb"), 2, {QStringLiteral("qrKpkMb")});
    return true;
}

bool AnnualPlanOfUseForm::beforeRow(BandContext& band)
{
    const qint64 code = band.value(QStringLiteral("Kekvr")).toLongLong();
    band.element(QStringLiteral("qrNumber")).text = PlanOfUseLineNumber(code);
    writeName(band, code, m_nameStyle);
    ElementState& general = band.element(QStringLiteral("qrSutvgr"));
    general.text = PlanOfUseGeneralText(general.text, code, m_kopecks);
    ElementState& special = band.element(QStringLiteral("qrSutvsgr"));
    special.text = PlanOfUseSpecialText(special.text, code, m_kopecks);
    ElementState& both = band.element(QStringLiteral("qrSutvtgr"));
    both.text = PlanOfUseAmountText(both.text, m_kopecks);
    return true;
}

// ---------------------------------------------------------------------------
// The monthly form and its notice

MonthlyPlanOfUseForm::MonthlyPlanOfUseForm(const QString& formName, bool notice, const ReportDataSet& rows,
                                           EstimatePrintSources sources, const QDate& day, NoticeBasis basis)
    : EstimatePrintForm(formName, rows),
      m_notice(notice),
      m_sources(std::move(sources)),
      m_day(day),
      m_basis(std::move(basis))
{
    m_kopecks = SumsWithKopecks(Program().SumK);
    QStringList cells;
    QStringList totals;
    for (const QString& field : monthlyFields()) {
        m_report.sumField(field, field);
        cells << QStringLiteral("qr") + field;
        totals << QStringLiteral("qrTotal") + field;
    }
    if (m_kopecks) {
        m_report.layout().setMask(kDetail, cells, kGroupedKopecks);
        m_report.layout().setMask(kSummary, totals, kGroupedKopecks);
    }
    // Approved in the year total of its lines, the same kopecks as "УСЬОГО".
    for (int row = 0; row < rows.rowCount(); ++row)
        m_approved += AmountOf(rows.value(row, QStringLiteral("Sutvrr")));
    m_report.setBeforePrint(kTitle, [this](BandContext& b) { return beforeTitle(b); });
    m_report.setBeforePrint(kDetail, [this](BandContext& b) { return beforeRow(b); });
    m_report.setBeforePrint(kSummary, [this](BandContext& b) { return beforeSummary(b); });
}

bool MonthlyPlanOfUseForm::beforeTitle(BandContext& band)
{
    const ProgramValues& program = Program();
    writeHead(band, m_sources, m_day);
    WriteApprover(band);
    if (m_notice) {
        band.element(QStringLiteral("qrFund")).text = band.value(QStringLiteral("Skr")).toLongLong() == 11
                                                          ? QStringLiteral("загальний")
                                                          : QStringLiteral("спеціальний");
        band.element(QStringLiteral("qrBasis")).text =
            MonthNoticeBasisLine(m_basis.text, band.value(QStringLiteral("Nomr")).toString(),
                                 DateOf(band.value(QStringLiteral("Datr"))));
    } else {
        band.element(QStringLiteral("qrNReg")).text = program.NReg.trimmed();
        band.element(QStringLiteral("qrApproved")).text = ApprovedSumFigures(m_approved, m_kopecks);
        band.element(QStringLiteral("qrWords")).text = AmountInWords(m_approved);
    }
    return true;
}

bool MonthlyPlanOfUseForm::beforeRow(BandContext& band)
{
    ElementState& name = band.element(QStringLiteral("qrNkekvr"));
    name.text = FixUkrLetters(name.text.trimmed());
    for (const QString& field : monthlyFields()) {
        ElementState& cell = band.element(QStringLiteral("qr") + field);
        cell.text = PlanOfUseAmountText(cell.text, m_kopecks);
    }
    return true;
}

bool MonthlyPlanOfUseForm::beforeSummary(BandContext& band)
{
    for (const QString& field : monthlyFields()) {
        ElementState& total = band.element(QStringLiteral("qrTotal") + field);
        total.text = PlanOfUseAmountText(total.text, m_kopecks);
    }
    WriteInstitutionSignatures(band);
    if (m_notice)
        band.element(QStringLiteral("qrPKeru")).text += QStringLiteral("*");
    return true;
}

// ---------------------------------------------------------------------------
// Statements and entries

QString IndividualAnnualPlanOfUseQuery()
{
    return annualQuery(kIndividualAnnualPlanTable, false);
}

QString IndividualMonthlyPlanOfUseQuery()
{
    return monthlyQuery(kIndividualMonthlyPlanTable, false);
}

QString AnnualNoticeQuery()
{
    return annualQuery(kAnnualNoticeTable, true);
}

QString MonthlyNoticeQuery()
{
    return monthlyQuery(kMonthlyNoticeTable, true);
}

namespace {

// Every individual plan and notice previews its form over its statement, or
// says the pair printed nothing.
template <typename Form, typename... FormArguments>
void printPairForm(const PlanOfUsePrintSources& d, const QString& query, const QString& progress, qint64 kpk,
                   qint64 kfk, const FormArguments&... arguments)
{
    GuardedDataPrint([&] {
        PreviewPrintOrTell<Form>(d.database, query, progress, emptyMessage(kpk, kfk), d.names, d.day, arguments...);
    });
}

}  // namespace

void PrintIndividualAnnualPlanOfUse(const PlanOfUsePrintSources& d, qint64, qint64 kpk, qint64 kfk)
{
    printPairForm<TfrmR_iPlanVrPr>(
        d, IndividualAnnualPlanOfUseQuery(),
        QStringLiteral("Формування звіту про розподіл показників річного індивідуального кошторису ..."), kpk, kfk);
}

void PrintIndividualMonthlyPlanOfUse(const PlanOfUsePrintSources& d, qint64, qint64 kpk, qint64 kfk)
{
    printPairForm<TfrmR_iPlanVmPr>(
        d, IndividualMonthlyPlanOfUseQuery(),
        QStringLiteral("Формування даних для індивідуального плану асигнувань загального фонду ..."), kpk, kfk);
}

void PrintPlanOfUseChangeNotice(const PlanOfUsePrintSources& d, const NoticeBasis& basis, qint64, qint64 kpk,
                                qint64 kfk)
{
    printPairForm<TfrmR_iPlanVrZmPr>(
        d, AnnualNoticeQuery(), QStringLiteral("Формування звіту про зміни до плану використання бюджетних коштів ..."),
        kpk, kfk, basis);
}

void PrintPlanOfUseMonthChangeNotice(const PlanOfUsePrintSources& d, const NoticeBasis& basis, qint64, qint64 kpk,
                                     qint64 kfk)
{
    printPairForm<TfrmR_iPlanVmZmPr>(
        d, MonthlyNoticeQuery(),
        QStringLiteral("Формування даних для індивідуального плану асигнувань загального фонду ..."), kpk, kfk, basis);
}

// ---------------------------------------------------------------------------
// Commands

void printAnnualIndividual(const PlanOfUsePrintSources& d, PlanOfUseIndividualBuilder& builder, const QString& vrosp)
{
    if (!individual(vrosp)
        || !oneInstitution(builder, QStringLiteral("Плану використання містять дані по %1 розпорядниках коштів. Звіт "
                                                   "формуватися не буде!")))
        return;
    builder.acFormPlanVrI([&d](const PlanCombination& c) { PrintIndividualAnnualPlanOfUse(d, c.kekvb, c.kpk, c.kfk); });
}

void printMonthlyIndividual(const PlanOfUsePrintSources& d, PlanOfUseIndividualBuilder& builder, const QString& vrosp)
{
    if (!individual(vrosp) || !oneInstitution(builder, kMonthlyTooMany))
        return;
    builder.acFormPlanVmI([&d](const PlanCombination& c) {
        PrintIndividualMonthlyPlanOfUse(d, c.kekvb, c.kpk, c.kfk);
    });
}

void printMonthlySpecialFundIndividual(const PlanOfUsePrintSources& d, PlanOfUseIndividualBuilder& builder,
                                       const QString& vrosp)
{
    if (!individual(vrosp) || !oneInstitution(builder, kMonthlyTooMany))
        return;
    builder.acFormPlanVMISF([&d](const PlanCombination& c) {
        PrintIndividualMonthlyPlanOfUse(d, c.kekvb, c.kpk, c.kfk);
    });
}

void printAnnualChangeNotices(const PlanOfUsePrintSources& d, PlanOfUseNoticeBuilder& builder,
                              const NoticePrintRequest& request)
{
    if (!individual(request.vrosp))
        return;
    builder.acFormplanvzmrI(request.choose, [&d, &request](const PlanCombination& c) {
        // The notice's data are formed by now; the progress window, which
        // stays on top, would cover the dialog's button.
        ProgressHide();
        const NoticeBasis basis{request.askBasis(kMainManagerBasisMode), kMainManagerBasisMode};
        PrintPlanOfUseChangeNotice(d, basis, c.kekvb, c.kpk, c.kfk);
    });
}

void printMonthlyChangeNotices(const PlanOfUsePrintSources& d, PlanOfUseNoticeBuilder& builder,
                               const NoticePrintRequest& request)
{
    if (!individual(request.vrosp))
        return;
    builder.acFormplanvzmmI(request.choose, [&d, &request](const PlanCombination& c) {
        PrintPlanOfUseMonthChangeNotice(d, {request.storedBasis}, c.kekvb, c.kpk, c.kfk);
    });
}
