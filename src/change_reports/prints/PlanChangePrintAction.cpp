#include "change_reports/prints/PlanChangePrintAction.h"

#include "change_reports/prints/PlanChangePrints.h"

void acPrintPlanZmZfExecute(PlanChangeBuilder& builder, const ChangePrintRequest& request)
{
    const ChangePrintRoute route =
        RouteOf(request, [&builder](ScheduleKind kind) { return builder.InstitutionCount(kind); });
    switch (route.road) {
    case ChangePrintRoute::Nothing:
        return;
    case ChangePrintRoute::Summary:
        if (builder.acFormPlanZmZf(route.kind, request.vidB, request.choose) == BuildOutcome::Built)
            PrintSummaryPlanChanges(changereport::SourceRegister::Ministry);
        return;
    case ChangePrintRoute::Individual:
        if (builder.acFormPlanZmZfI(route.kind, request.budgetKind, request.choose) == BuildOutcome::Built)
            PrintPlanChanges();
        return;
    }
}
