#include "change_reports/prints/PlanChangePrintAction.h"

#include "change_reports/prints/PlanChangePrints.h"

void acPrintPlanZmZfExecute(PlanChangeBuilder& builder, const ChangePrintRequest& request)
{
    ChangePrintRoads roads;
    roads.institutionCount = [&builder](ScheduleKind kind) { return builder.InstitutionCount(kind); };
    roads.summary = [&](ScheduleKind kind) {
        if (builder.acFormPlanZmZf(kind, request.vidB, request.choose) == BuildOutcome::Built)
            PrintSummaryPlanChanges(changereport::SourceRegister::Ministry);
    };
    roads.individual = [&](ScheduleKind kind) {
        if (builder.acFormPlanZmZfI(kind, request.budgetKind, request.choose) == BuildOutcome::Built)
            PrintPlanChanges();
    };
    RunChangePrint(request, roads);
}
