#include "change_reports/prints/EstimateChangePrintAction.h"

#include "change_reports/prints/ChangePrints.h"

using changereport::SourceRegister;

void acPrintKoshtZmFExecute(EstimateChangeBuilder& builder, const ChangePrintRequest& request)
{
    ChangePrintRoads roads;
    roads.institutionCount = [&builder](ScheduleKind kind) { return builder.InstitutionCount(kind); };
    roads.summary = [&](ScheduleKind kind) {
        if (builder.acFormKoshtZmFV2(kind, request.vidB, request.choose) != BuildOutcome::Built)
            return;
        PrintSummaryEstimateChanges(SourceRegister::Ministry);
        if (builder.acFormKoshtZmFV2Sf(request.vidB) == BuildOutcome::Built)
            PrintSummarySpecialFundChanges(SourceRegister::Ministry);
    };
    roads.individual = [&](ScheduleKind kind) {
        if (builder.acFormKoshtZmFI(kind, request.budgetKind, request.choose) != BuildOutcome::Built)
            return;
        PrintEstimateChanges();
        PrintSpecialFundChanges();
    };
    RunChangePrint(request, roads);
}
