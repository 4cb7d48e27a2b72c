#include "change_reports/prints/EstimateChangePrintAction.h"

void acPrintKoshtZmFExecute(EstimateChangeBuilder& builder, const ChangePrintRequest& request)
{
    const ChangePrintEntries& prints = request.prints;
    ChangePrintRoads roads;
    roads.institutionCount = [&builder](ScheduleKind kind) { return builder.InstitutionCount(kind); };
    roads.summary = [&](ScheduleKind kind) {
        if (builder.acFormKoshtZmFV2(kind, request.vidB, request.choose) != BuildOutcome::Built)
            return;
        prints.summaryEstimateChanges(request.source);
        if (builder.acFormKoshtZmFV2Sf(request.vidB) == BuildOutcome::Built)
            prints.summarySpecialFundChanges(request.source);
    };
    roads.individual = [&](ScheduleKind kind) {
        if (builder.acFormKoshtZmFI(kind, request.budgetKind, request.choose) != BuildOutcome::Built)
            return;
        prints.estimateChanges();
        prints.specialFundChanges();
    };
    RunChangePrint(request, roads);
}
