#include "change_reports/prints/EstimateChangePrintAction.h"

#include "change_reports/prints/ChangePrints.h"


void acPrintKoshtZmFExecute(EstimateChangeBuilder& builder, const ChangePrintRequest& request)
{
    ChangePrintRoads roads;
    roads.institutionCount = [&builder](ScheduleKind kind) { return builder.InstitutionCount(kind); };
    roads.summary = [&](ScheduleKind kind) {
        if (builder.acFormKoshtZmFV2(kind, request.vidB, request.choose) != BuildOutcome::Built)
            return;
        PrintSummaryEstimateChanges(request.source);
        if (builder.acFormKoshtZmFV2Sf(request.vidB) == BuildOutcome::Built)
            PrintSummarySpecialFundChanges(request.source);
    };
    roads.individual = [&](ScheduleKind kind) {
        if (builder.acFormKoshtZmFI(kind, request.budgetKind, request.choose) != BuildOutcome::Built)
            return;
        PrintEstimateChanges();
        PrintSpecialFundChanges();
    };
    RunChangePrint(request, roads);
}
