#include "budget/prints/IndividualPrints.h"

#include "core/settings/ProgramValues.h"
#include "core/values/TextRoutines.h"
#include "print/DisplayMask.h"

#include <QDate>

using estimateprint::AmountStyle;
using estimateprint::CellMask;
using estimateprint::YearLine;

namespace {

IndividualAmount byField(const QString& field)
{
    return {QStringLiteral("qr") + field, {field}};
}

// The approved sum of the breakdowns: in words, `blanks`, then in figures
// grouped by blanks, with kopecks only when there are any.
std::function<QString(Money)> breakdownApproval(const QString& blanks)
{
    return [blanks](Money sum) {
        const QString figures =
            displaymask::formatUnits(sum.kopecks(), 2, CellMask(AmountStyle::Breakdown, sum.hasKopecks()));
        return AmountInWords(sum) + blanks + figures + QStringLiteral(" грн.");
    };
}

}  // namespace

IndividualPrintDesign IndividualEstimateDesign()
{
    IndividualPrintDesign d;
    d.formName = QStringLiteral("TfrmR_ikoshtPr");
    d.style = AmountStyle::Estimate;
    d.amounts = {byField(QStringLiteral("Sutvgr")),
                 byField(QStringLiteral("Sutvsgr")),
                 {QStringLiteral("qrSum"), {QStringLiteral("Sutvgr"), QStringLiteral("Sutvsgr")}}};
    d.approvedFields = {QStringLiteral("Sutvgr"), QStringLiteral("Sutvsgr")};
    d.approvalText = [](Money sum) {
        return AmountInWords(sum) + QStringLiteral("  ") + sum.toString() + QStringLiteral(" грн.");
    };
    d.titleLines = [](const BandContext&, const QDate& day) {
        return QStringList{QStringLiteral("Кошторис"), YearLine(day.year())};
    };
    return d;
}

IndividualPrintDesign IndividualSpecialFundDesign()
{
    IndividualPrintDesign d;
    d.formName = QStringLiteral("TfrmR_ikoshtzsfPr");
    d.style = AmountStyle::Breakdown;
    for (const char* field : {"Sutvsgr", "Sutvsr", "S101r", "S102r", "S103r", "S104r", "Sutvdr", "S201r", "S202r",
                              "S203r", "S204r", "Sutvir"})
        d.amounts.push_back(byField(QLatin1String(field)));
    d.functionCodePadded = false;
    d.approvedFields = {QStringLiteral("Sutvsgr")};
    d.approvalText = breakdownApproval(QStringLiteral("  "));
    d.titleLines = [](const BandContext&, const QDate& day) {
        return QStringList{QStringLiteral("Зведення показників спеціального фонду "), YearLine(day.year())};
    };
    return d;
}

QStringList IndividualPlanTitleLines(int skr, const QString& budgetKind, int year)
{
    const bool state = budgetKind == QStringLiteral("ДБ");
    const QString budgets = state ? QStringLiteral("державного бюджету") : QStringLiteral("місцевих бюджетів");
    switch (skr) {
    case 11:
        return {QStringLiteral("План асигнувань загального фонду ") + budgets, YearLine(year), QString()};
    case 22:
        return {QStringLiteral("План надання кредитів із загального фонду ") + budgets, YearLine(year), QString()};
    case 24:
        return {QStringLiteral("План повернення кредитів із загального фонду ") + budgets, YearLine(year), QString()};
    default:
        return {QStringLiteral("План спеціального фонду ") + budgets,
                QStringLiteral("(за винятком власних надходжень бюджетних установ та відповідних видатків)"),
                YearLine(year)};
    }
}

IndividualPrintDesign IndividualPlanDesign()
{
    IndividualPrintDesign d;
    d.formName = QStringLiteral("TfrmR_iplanPr");
    d.style = AmountStyle::Breakdown;
    d.amounts.push_back(byField(QStringLiteral("Sutvrr")));
    for (int month = 1; month <= 12; ++month)
        d.amounts.push_back(byField(QStringLiteral("Sutv%1r").arg(month)));
    d.approvedFields = {QStringLiteral("Sutvrr")};
    d.approvalText = breakdownApproval(QStringLiteral("   "));
    d.titleLines = [](const BandContext& band, const QDate& day) {
        return IndividualPlanTitleLines(int(band.value(QStringLiteral("Skr")).toLongLong()), Program().BudgetKind,
                                        day.year());
    };
    return d;
}
