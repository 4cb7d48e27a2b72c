#include "estimates/prints/EstimatePrintActions.h"

#include "budget/EstimateRows.h"
#include "budget/EstimateSettings.h"
#include "budget/prints/EstimatePrints.h"
#include "core/messages/FailureText.h"
#include "core/messages/Messages.h"
#include "core/messages/Progress.h"
#include "db/MemTable.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "estimates/EstimatePrintData.h"
#include "estimates/IndividualPrintData.h"
#include "print/PrintGuard.h"

#include <exception>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The number of institutions of the year table, or nothing after a failure
// that has been shown.
std::optional<int> institutions(const EstimatePrintData& data)
{
    try {
        return data.InstitutionCount();
    } catch (const std::exception& e) {
        ShowFailure(e, ActionFailure{EstimateLoadFailureText(), MessageKind::Information});
        return std::nullopt;
    }
}

// An individual print serves one institution: with more it says how many.
bool oneInstitution(const EstimatePrintData& data)
{
    const std::optional<int> count = institutions(data);
    if (!count)
        return false;
    if (*count > 1) {
        ProgressHide();
        ShowError(
            QStringLiteral("Кошторис містить дані по %1 розпорядниках коштів. Звіт формуватися не буде!").arg(*count));
    } else if (*count == 0) {
        ProgressHide();
    }
    return *count == 1;
}

// The institution whose allocations of row code `sk` print, and its
// programmes: the one institution there is, or the one the user picks.
struct Programmes {
    qint64 kpol = 0;
    std::vector<std::pair<qint64, qint64>> codes;  // Kpk, Kfk
};

std::optional<Programmes> programmesOf(const EstimatePrintRequest& request, int sk, const FundManagerPicker& selectKpol)
{
    SqlConnection& db = request.scope.database;
    const QString table =
        db.tableName(YearTableName(YearTableFamily::Estimate, ScheduleKind::Allocations, request.scope.today));
    SqlQuery managers(db, FundManagersSelect(table, QStringLiteral("t.Sk = :paSk")));
    managers.setParameter(QStringLiteral("paSk"), sk);
    managers.open();
    MemTable& list = managers.rows();
    Programmes programmes;
    if (list.rowCount() >= 2) {
        list.first();
        programmes.kpol = selectKpol(list);
        if (programmes.kpol == 0)
            return std::nullopt;
    } else if (list.rowCount() == 1) {
        programmes.kpol = list.value(0, QStringLiteral("Kpol")).toLongLong();
    } else {
        return std::nullopt;
    }
    SqlQuery pairs(
        db, QStringLiteral("SELECT DISTINCT Kpk, Kfk FROM\n%1\nWHERE Sk = :paSk AND Kpol = :paKpol ORDER BY Kpk, Kfk")
                .arg(table));
    pairs.setParameter(QStringLiteral("paSk"), sk);
    pairs.setParameter(QStringLiteral("paKpol"), programmes.kpol);
    pairs.open();
    const MemTable& rows = pairs.rows();
    for (int r = 0; r < rows.rowCount(); ++r)
        programmes.codes.emplace_back(rows.value(r, 0).toLongLong(), rows.value(r, 1).toLongLong());
    return programmes;
}

std::optional<PlanFund> fundOf(const QString& fund)
{
    if (fund == QStringLiteral("ZF"))
        return PlanFund::General;
    if (fund == QStringLiteral("SF"))
        return PlanFund::Special;
    return std::nullopt;
}

}  // namespace

void PrintAnnualEstimate(const EstimatePrintRequest& request)
{
    ProgressShow(QStringLiteral("Формування даних для звіту про розподіл показників річного кошторису ..."));
    EstimatePrintData data(request.scope);
    if (!IsIndividualEstimate(request.vrosp)) {
        if (data.acFormKoshtV2(request.vidB)) {
            PrintSummaryEstimate(request.data, request.scope.today);
            PrintSummarySpecialFundEstimate(request.data, request.scope.today);
        }
        return;
    }
    if (oneInstitution(data) && data.acFormKoshtI(request.budgetKind)) {
        PrintIndividualEstimate(request.data, request.scope.today);
        PrintIndividualEstimateSpecialFund(request.data, request.scope.today);
    }
}

void PrintMonthlyPlan(const EstimatePrintRequest& request, const QString& fund)
{
    const std::optional<PlanFund> planFund = fundOf(fund);
    if (!planFund)
        return;
    EstimatePrintData data(request.scope);
    if (!IsIndividualEstimate(request.vrosp)) {
        if (data.acFormPlan(*planFund, request.vidB))
            PrintSummaryPlan(request.data, request.scope.today);
        return;
    }
    if (oneInstitution(data) && data.acFormPlanI(*planFund, request.budgetKind))
        PrintIndividualPlan(request.data, request.scope.today);
}

void PrintIndividualAnnualEstimates(const EstimatePrintRequest& request, const FundManagerPicker& selectKpol)
{
    if (!IsIndividualEstimate(request.vrosp))
        return;
    GuardedDataPrint([&] {
        const std::optional<Programmes> programmes = programmesOf(request, 10, selectKpol);
        if (!programmes)
            return;
        IndividualPrintData data(request.scope.database, request.vidB, request.scope.today);
        for (const auto& [kpk, kfk] : programmes->codes) {
            if (!data.acFormKoshtI2(kpk, kfk, programmes->kpol))
                return;
            PrintIndividualEstimate2(request.data, request.scope.today, kpk, kfk);
            PrintIndividualEstimateSpecialFund2(request.data, request.scope.today);
        }
    });
}

void PrintIndividualMonthlyPlans(const EstimatePrintRequest& request, int sk, const FundManagerPicker& selectKpol)
{
    if (!IsIndividualEstimate(request.vrosp))
        return;
    GuardedDataPrint([&] {
        const std::optional<Programmes> programmes = programmesOf(request, sk, selectKpol);
        if (!programmes)
            return;
        IndividualPrintData data(request.scope.database, request.vidB, request.scope.today);
        for (const auto& [kpk, kfk] : programmes->codes) {
            if (!data.acFormPlanI2(sk, kpk, kfk, programmes->kpol))
                return;
            PrintIndividualPlan2(request.data, request.scope.today, kpk, kfk);
        }
    });
}
