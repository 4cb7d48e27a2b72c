#include "budget/certificates/prints/PlanChangeRegisterForms.h"

#include "budget/prints/EstimatePrintRules.h"
#include "budget/prints/SummaryPrints.h"
#include "core/settings/ProgramValues.h"

#include <QDate>

#include <limits>

using namespace estimateprint;

namespace {

int rowCode(const BandContext& band)
{
    return int(band.value(QStringLiteral("Skr")).toLongLong());
}

}  // namespace

QStringList SummaryPlanChangeTitleLines(int skr, bool state, int year)
{
    const QString yearLine = YearLine(year);
    switch (skr) {
    case 11:
        return {
            state
                ? QStringLiteral("розподілу показників зведених планів асигнувань загального фонду державного бюджету")
                : QStringLiteral("розподілу показників зведених планів асигнувань загального фонду місцевих бюджетів"),
            state ? QStringLiteral("(за винятком надання кредитів з державного бюджету)")
                  : QStringLiteral("(за винятком надання кредитів з місцевих бюджетів)"),
            yearLine};
    case 22:
        return {state
                    ? QStringLiteral(
                        "розподілу показників зведених планів надання кредитів із загального фонду державного бюджету")
                    : QStringLiteral(
                        "розподілу показників зведених планів надання кредитів із загального фонду місцевих бюджетів"),
                yearLine, QString()};
    case 24:
        return {
            state ? QStringLiteral(
                "розподілу показників зведених планів повернення кредитів із загального фонду державного бюджету")
                  : QStringLiteral(
                      "розподілу показників зведених планів повернення кредитів із загального фонду місцевих бюджетів"),
            yearLine, QString()};
    default:
        return {state ? QStringLiteral("розподілу показників зведених планів спеціального фонду державного бюджету")
                      : QStringLiteral(
                          "розподілу показників зведених планів асигнувань спеціального фонду місцевих бюджетів"),
                QStringLiteral("(за винятком власних надходжень бюджетних установ та відповідних видатків)"), yearLine};
    }
}

QStringList IndividualPlanChangeTitleLines(int skr, bool state, int year)
{
    const QString yearLine = YearLine(year);
    switch (skr) {
    case 11:
        return {state ? QStringLiteral("плану асигнувань загального фонду державного бюджету")
                      : QStringLiteral("плану асигнувань загального фонду місцевих бюджетів"),
                yearLine, QString()};
    case 22:
        return {state ? QStringLiteral("плану надання кредитів із загального фонду державного бюджету")
                      : QStringLiteral("плану надання кредитів із загального фонду місцевих бюджетів"),
                yearLine, QString()};
    case 24:
        return {state ? QStringLiteral("плану повернення кредитів із загального фонду державного бюджету")
                      : QStringLiteral("плану повернення кредитів із загального фонду місцевих бюджетів"),
                yearLine, QString()};
    default:
        return {state ? QStringLiteral("плану спеціального фонду державного бюджету")
                      : QStringLiteral("плану спеціального фонду місцевих бюджетів"),
                QStringLiteral("(за винятком власних надходжень бюджетних установ та відповідних видатків)"), yearLine};
    }
}

namespace {

SummaryPrintDesign summaryPlanChangeDesign(changereport::SourceRegister source, const EstimatePrintSources& sources)
{
    SummaryPrintDesign d = ChangeRegisterDesign(
        QStringLiteral("TfrmR_PlanZmPr"),
        [](const BandContext& band, const QDate& day) {
            return SummaryPlanChangeTitleLines(rowCode(band), Program().VidB == QStringLiteral("ДБ"), day.year());
        },
        source, false, sources);
    d.style = AmountStyle::Ungrouped;
    d.amounts = SummaryPlanDesign().amounts;  // the year and the months: Nrvr, Nuvr, Nuvr_ ...
    d.districtTotalJoined = true;
    // The name takes one line up to 130 characters, 23 units beyond.
    d.nameOneLine = 130;
    d.nameTwoLines = std::numeric_limits<int>::max();
    d.nameTwoLineHeight = 23;
    return d;
}

IndividualChangeDesign individualPlanChangeDesign()
{
    IndividualChangeDesign d;
    d.formName = QStringLiteral("TfrmR_iPlanZmPr");
    d.subjectLines = [](const BandContext& band, const QDate& day) {
        return IndividualPlanChangeTitleLines(rowCode(band), Program().BudgetKind == QStringLiteral("ДБ"), day.year());
    };
    d.registerDatedToday = true;
    d.territoryLabel = QStringLiteral("QRExpr29");
    d.amounts.push_back({QStringLiteral("qrSutvrr"), {QStringLiteral("Sutvrr")}});
    for (int month = 1; month <= 12; ++month)
        d.amounts.push_back({QStringLiteral("qrSutv%1r").arg(month), {QStringLiteral("Sutv%1r").arg(month)}});
    d.kopecksMask = QStringLiteral("0.00");
    return d;
}

}  // namespace

TfrmR_PlanZmPr::TfrmR_PlanZmPr(const ReportDataSet& rows, EstimatePrintSources sources,
                               changereport::SourceRegister source, const QDate& day)
    : SummaryPrintForm(summaryPlanChangeDesign(source, sources), rows, sources, day)
{
}

TfrmR_iPlanZmPr::TfrmR_iPlanZmPr(const ReportDataSet& rows, EstimatePrintSources sources, const QDate& day)
    : IndividualChangeForm(individualPlanChangeDesign(), rows, std::move(sources), day)
{
}
