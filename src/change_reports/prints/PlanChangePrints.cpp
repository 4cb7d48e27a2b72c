#include "change_reports/prints/PlanChangePrints.h"

#include "change_reports/ChangeBuildSteps.h"
#include "change_reports/prints/ChangePrintQueries.h"
#include "change_reports/prints/PlanChangeRegisterForms.h"
#include "datamodule/Tdm.h"
#include "print/PrintEntry.h"

using namespace changereport;

namespace {

const QString kProgressLine = QStringLiteral("Формування звіту про зміни розподілу показників звед. поміс. плану ...");

}  // namespace

void PrintSummaryPlanChanges(Tdm& d, SourceRegister source)
{
    GuardedPrint(
        [&d, source] {
            PreviewPrint<TfrmR_PlanZmPr>(d.ADOConnection2, SummaryPlanChangesQuery(), kProgressLine, WhenEmpty::Tell,
                                         DataModulePrintSources(d), source);
        },
        ChangeReportFailureText());
}

void PrintPlanChanges(Tdm& d)
{
    GuardedPrint(
        [&d] { PreviewPrint<TfrmR_iPlanZmPr>(d.ADOConnection2, PlanChangesQuery(), kProgressLine, WhenEmpty::Tell, DataModulePrintSources(d)); },
        ChangeReportFailureText());
}
