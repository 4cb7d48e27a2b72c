#include "change_reports/prints/PlanChangePrints.h"

#include "change_reports/ChangeBuildSteps.h"
#include "change_reports/prints/ChangePrintQueries.h"
#include "change_reports/prints/PlanChangeRegisterForms.h"
#include "core/ProgramValues.h"
#include "estimates/prints/PrintEntry.h"

using namespace changereport;
using estimateprint::PreviewPrint;
using estimateprint::WhenEmpty;

namespace {

const QString kProgressLine = QStringLiteral("Формування звіту про зміни розподілу показників звед. поміс. плану ...");

}  // namespace

void PrintSummaryPlanChanges(SourceRegister source)
{
    Program().EditMode = int(source);
    estimateprint::GuardedPrint(
        [source] {
            PreviewPrint<TfrmR_PlanZmPr>(SummaryPlanChangesQuery(), kProgressLine, WhenEmpty::Tell,
                                         DataModulePrintSources(), source);
        },
        ChangeReportFailureText());
}

void PrintPlanChanges()
{
    estimateprint::GuardedPrint(
        [] { PreviewPrint<TfrmR_iPlanZmPr>(PlanChangesQuery(), kProgressLine, WhenEmpty::Tell, DataModulePrintSources()); },
        ChangeReportFailureText());
}
