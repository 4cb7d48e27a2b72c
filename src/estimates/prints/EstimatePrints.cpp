#include "estimates/prints/EstimatePrints.h"

#include "estimates/EstimateMessages.h"
#include "estimates/prints/DeviationProtocols.h"
#include "estimates/prints/IndividualEstimatePrint.h"
#include "estimates/prints/PrintEntry.h"
#include "estimates/prints/SummaryPrints.h"

#include <functional>

using namespace estimateprint;

namespace {

void guarded(const std::function<void()>& print)
{
    GuardedPrint(print, EstimateLoadFailureText());
}

template <typename Form, typename... Args>
void preview(Args&&... args)
{
    PreviewPrint<Form>(std::forward<Args>(args)...);
}

}  // namespace

void PrintSummaryEstimate()
{
    guarded([] {
        preview<TfrmR_koshtPr>(SummaryEstimateQuery(),
                               QStringLiteral("Формування звіту про розподіл показників звед. річного кошторису ..."),
                               WhenEmpty::Tell, DataModulePrintSources());
    });
}

void PrintSummarySpecialFundEstimate()
{
    guarded([] { preview<TfrmR_koshtzsfPr>(SummarySpecialFundQuery(), QString(), WhenEmpty::Silent, DataModulePrintSources()); });
}

void PrintSummaryPlan()
{
    guarded([] {
        preview<TfrmR_planPr>(SummaryPlanQuery(),
                              QStringLiteral("Формування звіту про розподіл показників звед. поміс. плану ..."),
                              WhenEmpty::Tell, DataModulePrintSources());
    });
}

void PrintIndividualEstimate()
{
    guarded([] {
        preview<TfrmR_ikoshtPr>(IndividualEstimateQuery(),
                                QStringLiteral("Формування звіту про розподіл показників річного кошторису ..."),
                                WhenEmpty::Tell, DataModulePrintSources());
    });
}

void PrintPlanDeviationProtocol(const QString& kind)
{
    guarded([&kind] { preview<TfrmKoshtZfCheckPr>(PlanDeviationQuery(), QString(), WhenEmpty::Tell, kind); });
}

void PrintScheduleDeviationProtocol()
{
    guarded([] { preview<TfrmRvdbCheckPr>(ScheduleDeviationQuery(), QString(), WhenEmpty::Tell); });
}

void PrintSpecialFundScheduleProtocol()
{
    preview<TfrmRvSfCheckPr>(SpecialFundScheduleQuery(), QString(), WhenEmpty::Tell);
}
