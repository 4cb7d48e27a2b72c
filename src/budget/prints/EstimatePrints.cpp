#include "budget/prints/EstimatePrints.h"

#include "budget/prints/DeviationProtocols.h"
#include "budget/prints/EstimatePrintQueries.h"
#include "budget/prints/EstimatePrintSources.h"
#include "budget/prints/IndividualPrints.h"
#include "budget/prints/StatementForms.h"
#include "budget/prints/SummaryPrints.h"
#include "print/PrintEntry.h"

#include <functional>

using namespace estimateprint;

namespace {

template <typename Form, typename... Args>
void preview(const EstimatePrintInputs& d, Args&&... args)
{
    PreviewPrint<Form>(d.database, std::forward<Args>(args)...);
}

// What the second form says about a programme without lines.
QString noProgrammeLines(qint64 kpk, qint64 kfk)
{
    return QStringLiteral("По КПК: %1; КФК: %2 інформація відсутня !").arg(kpk).arg(kfk);
}

}  // namespace

void PrintSummaryEstimate(const EstimatePrintInputs& d, const QDate& day)
{
    GuardedDataPrint([&d, &day] {
        preview<TfrmR_koshtPr>(d, SummaryEstimateQuery(),
                               QStringLiteral("Формування звіту про розподіл показників звед. річного кошторису ..."),
                               WhenEmpty::Tell, d.names(), day);
    });
}

void PrintSummarySpecialFundEstimate(const EstimatePrintInputs& d, const QDate& day)
{
    GuardedDataPrint([&d, &day] {
        preview<TfrmR_koshtzsfPr>(d, SummarySpecialFundQuery(), QString(), WhenEmpty::Silent, d.names(), day);
    });
}

void PrintSummaryPlan(const EstimatePrintInputs& d, const QDate& day)
{
    GuardedDataPrint([&d, &day] {
        preview<TfrmR_planPr>(d, SummaryPlanQuery(),
                              QStringLiteral("Формування звіту про розподіл показників звед. поміс. плану ..."),
                              WhenEmpty::Tell, d.names(), day);
    });
}

void PrintIndividualEstimate(const EstimatePrintInputs& d, const QDate& day)
{
    GuardedDataPrint([&d, &day] {
        preview<TfrmR_ikoshtPr>(d, IndividualEstimateQuery(),
                                QStringLiteral("Формування звіту про розподіл показників річного кошторису ..."),
                                WhenEmpty::Tell, d.names(), day);
    });
}

void PrintIndividualEstimateSpecialFund(const EstimatePrintInputs& d, const QDate& day)
{
    GuardedDataPrint([&d, &day] {
        preview<TfrmR_ikoshtzsfPr>(d, IndividualSpecialFundQuery(), QString(), WhenEmpty::Silent, d.names(), day);
    });
}

void PrintIndividualPlan(const EstimatePrintInputs& d, const QDate& day)
{
    GuardedDataPrint([&d, &day] {
        preview<TfrmR_iplanPr>(d, IndividualPlanQuery(),
                               QStringLiteral("Формування звіту про розподіл показників звед. поміс. плану ..."),
                               WhenEmpty::Tell, d.names(), day);
    });
}

void PrintIndividualEstimate2(const EstimatePrintInputs& d, const QDate& day, qint64 kpk, qint64 kfk)
{
    GuardedDataPrint([&] {
        PreviewPrintOrTell<TfrmR_ikoshtPr2>(
            d.database, StatementEstimateQuery(),
            QStringLiteral("Формування звіту про розподіл показників річного індивідуального кошторису ..."),
            noProgrammeLines(kpk, kfk), d.names(), day);
    });
}

void PrintIndividualEstimateSpecialFund2(const EstimatePrintInputs& d, const QDate& day)
{
    GuardedDataPrint([&d, &day] {
        preview<TfrmR_ikoshtzsfPr2>(d, StatementSpecialFundQuery(), QString(), WhenEmpty::Silent, d.names(), day);
    });
}

void PrintIndividualPlan2(const EstimatePrintInputs& d, const QDate& day, qint64 kpk, qint64 kfk)
{
    GuardedDataPrint([&] {
        PreviewPrintOrTell<TfrmR_iplanPr2>(
            d.database, StatementPlanQuery(),
            QStringLiteral("Формування даних для індивідуального плану асигнувань загального фонду ..."),
            noProgrammeLines(kpk, kfk), d.names(), day);
    });
}

void PrintPlanDeviationProtocol(const EstimatePrintInputs& d, const QString& kind)
{
    GuardedDataPrint([&d, &kind] {
        preview<TfrmKoshtZfCheckPr>(d, PlanDeviationQuery(), QString(), WhenEmpty::Tell, kind);
    });
}

void PrintScheduleDeviationProtocol(const EstimatePrintInputs& d)
{
    GuardedDataPrint([&d] { preview<TfrmRvdbCheckPr>(d, ScheduleDeviationQuery(), QString(), WhenEmpty::Tell); });
}

void PrintSpecialFundScheduleProtocol(const EstimatePrintInputs& d)
{
    preview<TfrmRvSfCheckPr>(d, SpecialFundScheduleQuery(), QString(), WhenEmpty::Tell);
}
