#include "change_reports/prints/PlanChangePrints.h"

#include "change_reports/ChangeBuildSteps.h"
#include "change_reports/prints/ChangePrintQueries.h"
#include "change_reports/prints/PlanChangeRegisterForms.h"
#include "estimates/prints/EstimatePrintSources.h"
#include "print/PrintEntry.h"

using namespace changereport;

namespace {

const QString kProgressLine = QStringLiteral("Формування звіту про зміни розподілу показників звед. поміс. плану ...");

}  // namespace

void PrintSummaryPlanChanges(const EstimatePrintInputs& d, SourceRegister source)
{
    GuardedPrint(
        [&d, source] {
            PreviewPrint<TfrmR_PlanZmPr>(d.database, SummaryPlanChangesQuery(), kProgressLine, WhenEmpty::Tell,
                                         d.names(), source);
        },
        ChangeReportFailureText());
}

void PrintPlanChanges(const EstimatePrintInputs& d)
{
    GuardedPrint(
        [&d] { PreviewPrint<TfrmR_iPlanZmPr>(d.database, PlanChangesQuery(), kProgressLine, WhenEmpty::Tell, d.names()); },
        ChangeReportFailureText());
}
