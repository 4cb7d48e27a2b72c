#include "budget/certificates/prints/ChangeRegisterForms.h"

#include "budget/prints/EstimatePrintRules.h"
#include "budget/prints/SummaryPrints.h"
#include "core/values/LetterMaps.h"
#include "core/settings/ProgramValues.h"
#include "core/settings/SumFormat.h"
#include "print/DisplayMask.h"

#include <QDate>

using namespace changereport;
using namespace estimateprint;

namespace {

const QString kStateBudget = QStringLiteral("ДБ");

bool isState(const QString& kind)
{
    return kind == kStateBudget;
}

QString trimmedName(const QVariant& value)
{
    return FixUkrLetters(value.toString().trimmed());
}

// The budget block of a summary register: a local budget's code and, for the
// two local classifications, its name; a state budget prints neither, nor
// their captions and lines.
std::function<void(BandContext&)> budgetBlock(QString budgetName)
{
    return [budgetName](BandContext& band) {
        const QString& vidB = Program().VidB;
        if (isState(vidB)) {
            for (const char* name : {"qrBudgetCode", "lbBudgetCode", "qrBudgetName", "lbBudgetName"})
                band.element(QLatin1String(name)).text.clear();
            for (const char* name : {"lnBudgetCode", "lnBudgetName"})
                band.element(QLatin1String(name)).visible = false;
            return;
        }
        band.element(QStringLiteral("qrBudgetCode")).text = band.value(QStringLiteral("Budgetr")).toString().trimmed();
        const bool named = vidB == QStringLiteral("ТКВМБ") || vidB == QStringLiteral("ПКВМБ");
        band.element(QStringLiteral("qrBudgetName")).text = named ? FixUkrLetters(budgetName.trimmed()) : QString();
    };
}

// The title's one line between the register line and the certificate line.
ChangeSubjectLines subjectAndYear(const QString& subject)
{
    return [subject](const BandContext&, const QDate& day) { return QStringList{subject + YearLine(day.year())}; };
}

}  // namespace

SummaryPrintDesign ChangeRegisterDesign(const QString& formName, const ChangeSubjectLines& subjectLines,
                                        SourceRegister source, bool specialFund, const EstimatePrintSources& sources)
{
    SummaryPrintDesign d;
    d.formName = formName;
    d.style = AmountStyle::Breakdown;
    d.departmentalRowsOnly = true;
    d.institutionHeadingPadded = true;
    d.regionOrganCodePadded = !specialFund;
    d.regionTotalPadded = !specialFund;
    d.titleLines = [subjectLines, source, specialFund](const BandContext& band, const QDate& day) {
        const QDate dat = DateOf(band.value(QStringLiteral("Dat")));
        const QString nom = band.value(QStringLiteral("Nom")).toString();
        QString certificate;
        if (specialFund)
            certificate = SpecialFundCertificateLine(source, nom, dat);
        else if (isState(Program().VidB))
            certificate = SummaryCertificateLine(source, nom, dat);
        return QStringList{RegisterLine(band.value(QStringLiteral("Nr")), day)} + subjectLines(band, day)
               + QStringList{certificate};
    };
    d.decorateTitle = budgetBlock(sources.budgetName);
    return d;
}

namespace {

SummaryPrintDesign summaryEstimateChangeDesign(SourceRegister source, const EstimatePrintSources& sources)
{
    SummaryPrintDesign d =
        ChangeRegisterDesign(QStringLiteral("TfrmR_koshtZmPr"),
                             subjectAndYear(QStringLiteral("розподілу показників зведених кошторисів ")), source, false,
                             sources);
    d.amounts = SummaryEstimateDesign().amounts;  // general, special, their sum: Nrvg, Nuvg, Nuvg_ ...
    d.nameOneLine = 85;
    d.nameTwoLines = 170;
    return d;
}

SummaryPrintDesign summarySpecialFundChangeDesign(SourceRegister source, const EstimatePrintSources& sources)
{
    SummaryPrintDesign d =
        ChangeRegisterDesign(QStringLiteral("TfrmR_koshtZmZsfPr"),
                             subjectAndYear(QStringLiteral("зведення показників спеціального фонду ")), source, true,
                             sources);
    const std::pair<const char*, const char*> columns[] = {{"Sutvsgr", "vsg"}, {"Sutvsr", "vs"}, {"S101r", "101"},
                                                           {"S102r", "102"},   {"S103r", "103"}, {"S104r", "104"},
                                                           {"Sutvdr", "vd"},   {"S201r", "201"}, {"S202r", "202"},
                                                           {"S203r", "203"},   {"S204r", "204"}, {"Sutvir", "vi"}};
    for (const auto& [field, total] : columns) {
        const QString t = QLatin1String(total);
        d.amounts.push_back({QStringLiteral("qr") + QLatin1String(field),
                             {QLatin1String(field)},
                             QStringLiteral("Nr") + t,
                             QStringLiteral("Nu") + t,
                             QStringLiteral("Nu") + t + QLatin1Char('_')});
    }
    // The name takes one line up to 130 characters, two beyond.
    d.nameOneLine = 130;
    d.nameTwoLines = std::numeric_limits<int>::max();
    return d;
}

}  // namespace

TfrmR_koshtZmPr::TfrmR_koshtZmPr(const ReportDataSet& rows, EstimatePrintSources sources, SourceRegister source,
                                 const QDate& day)
    : SummaryPrintForm(summaryEstimateChangeDesign(source, sources), rows, sources, day)
{
}

TfrmR_koshtZmZsfPr::TfrmR_koshtZmZsfPr(const ReportDataSet& rows, EstimatePrintSources sources, SourceRegister source,
                                       const QDate& day)
    : SummaryPrintForm(summarySpecialFundChangeDesign(source, sources), rows, sources, day)
{
}

// ---------------------------------------------------------------------------
// The individual registers

IndividualChangeDesign IndividualEstimateChangeDesign()
{
    IndividualChangeDesign d;
    d.formName = QStringLiteral("TfrmR_ikoshtZmPr");
    d.subjectLines = subjectAndYear(QStringLiteral("кошторису "));
    d.territoryLabel = QStringLiteral("QRExpr10");
    d.amounts = {{QStringLiteral("qrSutvgr"), {QStringLiteral("Sutvgr")}},
                 {QStringLiteral("qrSutvsgr"), {QStringLiteral("Sutvsgr")}},
                 {QStringLiteral("qrSum"), {QStringLiteral("Sutvgr"), QStringLiteral("Sutvsgr")}}};
    d.kopecksMask = displaymask::kGroupedKopecks;
    return d;
}

IndividualChangeDesign IndividualSpecialFundChangeDesign()
{
    IndividualChangeDesign d;
    d.formName = QStringLiteral("TfrmR_ikoshtZmZsfPr");
    d.subjectLines = subjectAndYear(QStringLiteral("зведення показників спеціального фонду "));
    d.territoryLabel = QStringLiteral("QRExpr23");
    for (const char* field : {"Sutvsgr", "Sutvsr", "S101r", "S102r", "S103r", "S104r", "Sutvdr", "S201r", "S202r",
                              "S203r", "S204r", "Sutvir"})
        d.amounts.push_back({QStringLiteral("qr") + QLatin1String(field), {QLatin1String(field)}});
    d.kopecksMask = QStringLiteral("###########0.00");
    return d;
}

IndividualChangeForm::IndividualChangeForm(IndividualChangeDesign design, const ReportDataSet& rows,
                                           EstimatePrintSources sources, const QDate& day)
    : EstimatePrintForm(design.formName, rows), m_design(std::move(design)), m_sources(std::move(sources)), m_day(day)
{
    // One institution's forms name its main fund manager without the
    // budget's own manager name.
    m_sources.budgetManager.clear();
    m_kopecks = SumsWithKopecks(Program().SumK);
    // The design mask of the amount cells is whole hryvnias.
    if (m_kopecks) {
        QStringList cells;
        for (const auto& amount : m_design.amounts)
            cells << amount.first;
        m_report.layout().setMask(QStringLiteral("QRBand4"), cells, m_design.kopecksMask);
    }
    for (const auto& [cell, fields] : m_design.amounts) {
        m_report.setExpression(cell, [&rows, fields = fields](int row) {
            Money sum;
            for (const QString& field : fields)
                sum += AmountOf(rows.value(row, field));
            return sum.toString();
        });
    }
    m_report.setBeforePrint(QStringLiteral("QRBand2"), [this](BandContext& b) { return beforeTitle(b); });
    m_report.setBeforePrint(QStringLiteral("QRBand4"), [this](BandContext& b) { return beforeRow(b); });
    m_report.setBeforePrint(QStringLiteral("QRBand7"), [](BandContext& b) {
        WriteInstitutionSignatures(b);
        return true;
    });
}

bool IndividualChangeForm::beforeTitle(BandContext& band)
{
    const ProgramValues& program = Program();
    WriteBudgetKindBlock(band, m_sources.budgetName);
    WriteApprover(band);
    const QDate dat = DateOf(band.value(QStringLiteral("Dat")));
    const QStringList lines =
        QStringList{RegisterLine(band.value(QStringLiteral("Nr")), m_design.registerDatedToday ? m_day : dat)}
        + m_design.subjectLines(band, m_day)
        + QStringList{IndividualCertificateLine(band.value(QStringLiteral("Nom")).toString(), dat)};
    for (int i = 0; i < lines.size(); ++i)
        band.element(QStringLiteral("qrTitle%1").arg(i + 1)).text = lines.at(i);
    const QVariant kvk = band.value(QStringLiteral("kvkr"));
    band.element(QStringLiteral("qrKvk")).text = KvkText(kvk, program.VidB);
    band.element(QStringLiteral("qrNameVk")).text =
        MainManagerName(m_sources, kvk.toLongLong(), program.VidB, program.NameR, WithoutLocalCodes::Empty);
    band.element(QStringLiteral("qrKpol")).text = ZeroFilled(band.value(QStringLiteral("kpolr")), 6);
    band.element(QStringLiteral("qrNkpol")).text = trimmedName(band.value(QStringLiteral("N_kpol")));
    const QVariant uor = band.value(QStringLiteral("Uorr"));
    band.element(m_design.territoryLabel).text = program.cxRiv.trimmed() == QStringLiteral("1")
                                                     ? QString::number(uor.toLongLong())
                                                     : DistrictCodePair(uor, band.value(QStringLiteral("Vorr")));
    band.element(QStringLiteral("qrNuor")).text = trimmedName(band.value(QStringLiteral("N_uor")));
    return true;
}

bool IndividualChangeForm::beforeRow(BandContext& band)
{
    const ProgramValues& program = Program();
    // A state budget by programme code; a local one by function code when
    // it is kept so, else by programme code with its short local form.
    QString kind = program.VidB == QStringLiteral("ТКВМБ") ? program.VidB : QStringLiteral("ПКВМБ");
    if (isState(program.BudgetKind))
        kind = kStateBudget;
    band.element(QStringLiteral("qrKpkr")).text =
        ProgrammeCodeText(band.value(QStringLiteral("Kpkr")), band.value(QStringLiteral("Kfkr")), kind);
    band.element(QStringLiteral("qrKekvr")).text = ZeroCodeText(band.value(QStringLiteral("Kekvr")));
    for (const auto& amount : m_design.amounts) {
        ElementState& cell = band.element(amount.first);
        cell.text = IndividualAmountText(cell.text, m_kopecks);
    }
    return true;
}
