#include "estimates/prints/EstimatePrints.h"

#include "estimates/EstimateMessages.h"
#include "estimates/prints/DeviationProtocols.h"
#include "estimates/prints/IndividualPrints.h"
#include "estimates/prints/PrintEntry.h"
#include "estimates/prints/StatementForms.h"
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

// What the second form says about a programme without lines.
QString noProgrammeLines(qint64 kpk, qint64 kfk)
{
    return QStringLiteral("По КПК: %1; КФК: %2 інформація відсутня !").arg(kpk).arg(kfk);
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

void PrintIndividualEstimateSpecialFund()
{
    guarded([] { preview<TfrmR_ikoshtzsfPr>(IndividualSpecialFundQuery(), QString(), WhenEmpty::Silent, DataModulePrintSources()); });
}

void PrintIndividualPlan()
{
    guarded([] {
        preview<TfrmR_iplanPr>(IndividualPlanQuery(),
                               QStringLiteral("Формування звіту про розподіл показників звед. поміс. плану ..."),
                               WhenEmpty::Tell, DataModulePrintSources());
    });
}

void PrintIndividualEstimate2(qint64 kpk, qint64 kfk)
{
    guarded([&] {
        PreviewPrintOrTell<TfrmR_ikoshtPr2>(
            StatementEstimateQuery(),
            QStringLiteral("Формування звіту про розподіл показників річного індивідуального кошторису ..."),
            noProgrammeLines(kpk, kfk), DataModulePrintSources());
    });
}

void PrintIndividualEstimateSpecialFund2()
{
    guarded([] { preview<TfrmR_ikoshtzsfPr2>(StatementSpecialFundQuery(), QString(), WhenEmpty::Silent, DataModulePrintSources()); });
}

void PrintIndividualPlan2(qint64 kpk, qint64 kfk)
{
    guarded([&] {
        PreviewPrintOrTell<TfrmR_iplanPr2>(
            StatementPlanQuery(),
            QStringLiteral("Формування даних для індивідуального плану асигнувань загального фонду ..."),
            noProgrammeLines(kpk, kfk), DataModulePrintSources());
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
