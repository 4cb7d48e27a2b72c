#include "change_reports/prints/EstimateChangePrintAction.h"

#include "change_reports/prints/ChangePrints.h"

using changereport::SourceRegister;

void acPrintKoshtZmFExecute(EstimateChangeBuilder& builder, const ChangePrintRequest& request)
{
    const ChangePrintRoute route =
        RouteOf(request, [&builder](ScheduleKind kind) { return builder.InstitutionCount(kind); });
    switch (route.road) {
    case ChangePrintRoute::Nothing:
        return;
    case ChangePrintRoute::Summary:
        if (builder.acFormKoshtZmFV2(route.kind, request.vidB, request.choose) != BuildOutcome::Built)
            return;
        PrintSummaryEstimateChanges(SourceRegister::Ministry);
        if (builder.acFormKoshtZmFV2Sf(request.vidB) == BuildOutcome::Built)
            PrintSummarySpecialFundChanges(SourceRegister::Ministry);
        return;
    case ChangePrintRoute::Individual:
        if (builder.acFormKoshtZmFI(route.kind, request.budgetKind, request.choose) == BuildOutcome::Built) {
            PrintEstimateChanges();
            PrintSpecialFundChanges();
        }
        return;
    }
}
