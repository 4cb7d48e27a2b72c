#include "budget/certificates/prints/PlanChangePrints.h"

#include "budget/certificates/ChangeBuildSteps.h"
#include "budget/certificates/prints/ChangePrintQueries.h"
#include "budget/certificates/prints/PlanChangeRegisterForms.h"
#include "budget/prints/EstimatePrintSources.h"
#include "print/PrintEntry.h"

using namespace changereport;

namespace {

const QString kProgressLine = QStringLiteral("Формування звіту про зміни розподілу показників звед. поміс. плану ...");

}  // namespace

void PrintSummaryPlanChanges(const EstimatePrintInputs& d, SourceRegister source, const QDate& day)
{
    GuardedPrint(
        [&d, source, &day] {
            PreviewPrint<TfrmR_PlanZmPr>(d.database, SummaryPlanChangesQuery(), kProgressLine, WhenEmpty::Tell,
                                         d.names(), source, day);
        },
        ChangeReportFailureText());
}

void PrintPlanChanges(const EstimatePrintInputs& d, const QDate& day)
{
    GuardedPrint(
        [&d, &day] {
            PreviewPrint<TfrmR_iPlanZmPr>(d.database, PlanChangesQuery(), kProgressLine, WhenEmpty::Tell, d.names(),
                                          day);
        },
        ChangeReportFailureText());
}
