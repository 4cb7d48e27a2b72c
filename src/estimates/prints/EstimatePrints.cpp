#include "estimates/prints/EstimatePrints.h"

#include "datamodule/Tdm.h"
#include "estimates/prints/DeviationProtocols.h"
#include "estimates/prints/EstimatePrintQueries.h"
#include "estimates/prints/IndividualPrints.h"
#include "estimates/prints/StatementForms.h"
#include "estimates/prints/SummaryPrints.h"
#include "print/PrintEntry.h"

#include <functional>

using namespace estimateprint;

namespace {

template <typename Form, typename... Args>
void preview(Tdm& d, Args&&... args)
{
    PreviewPrint<Form>(d.ADOConnection2, std::forward<Args>(args)...);
}

// What the second form says about a programme without lines.
QString noProgrammeLines(qint64 kpk, qint64 kfk)
{
    return QStringLiteral("По КПК: %1; КФК: %2 інформація відсутня !").arg(kpk).arg(kfk);
}

}  // namespace

void PrintSummaryEstimate(Tdm& d)
{
    GuardedDataPrint([&d] {
        preview<TfrmR_koshtPr>(d, SummaryEstimateQuery(),
                               QStringLiteral("Формування звіту про розподіл показників звед. річного кошторису ..."),
                               WhenEmpty::Tell, DataModulePrintSources(d));
    });
}

void PrintSummarySpecialFundEstimate(Tdm& d)
{
    GuardedDataPrint([&d] {
        preview<TfrmR_koshtzsfPr>(d, SummarySpecialFundQuery(), QString(), WhenEmpty::Silent,
                                  DataModulePrintSources(d));
    });
}

void PrintSummaryPlan(Tdm& d)
{
    GuardedDataPrint([&d] {
        preview<TfrmR_planPr>(d, SummaryPlanQuery(),
                              QStringLiteral("Формування звіту про розподіл показників звед. поміс. плану ..."),
                              WhenEmpty::Tell, DataModulePrintSources(d));
    });
}

void PrintIndividualEstimate(Tdm& d)
{
    GuardedDataPrint([&d] {
        preview<TfrmR_ikoshtPr>(d, IndividualEstimateQuery(),
                                QStringLiteral("Формування звіту про розподіл показників річного кошторису ..."),
                                WhenEmpty::Tell, DataModulePrintSources(d));
    });
}

void PrintIndividualEstimateSpecialFund(Tdm& d)
{
    GuardedDataPrint([&d] {
        preview<TfrmR_ikoshtzsfPr>(d, IndividualSpecialFundQuery(), QString(), WhenEmpty::Silent,
                                   DataModulePrintSources(d));
    });
}

void PrintIndividualPlan(Tdm& d)
{
    GuardedDataPrint([&d] {
        preview<TfrmR_iplanPr>(d, IndividualPlanQuery(),
                               QStringLiteral("Формування звіту про розподіл показників звед. поміс. плану ..."),
                               WhenEmpty::Tell, DataModulePrintSources(d));
    });
}

void PrintIndividualEstimate2(Tdm& d, qint64 kpk, qint64 kfk)
{
    GuardedDataPrint([&] {
        PreviewPrintOrTell<TfrmR_ikoshtPr2>(
            d.ADOConnection2, StatementEstimateQuery(),
            QStringLiteral("Формування звіту про розподіл показників річного індивідуального кошторису ..."),
            noProgrammeLines(kpk, kfk), DataModulePrintSources(d));
    });
}

void PrintIndividualEstimateSpecialFund2(Tdm& d)
{
    GuardedDataPrint([&d] {
        preview<TfrmR_ikoshtzsfPr2>(d, StatementSpecialFundQuery(), QString(), WhenEmpty::Silent,
                                    DataModulePrintSources(d));
    });
}

void PrintIndividualPlan2(Tdm& d, qint64 kpk, qint64 kfk)
{
    GuardedDataPrint([&] {
        PreviewPrintOrTell<TfrmR_iplanPr2>(
            d.ADOConnection2, StatementPlanQuery(),
            QStringLiteral("Формування даних для індивідуального плану асигнувань загального фонду ..."),
            noProgrammeLines(kpk, kfk), DataModulePrintSources(d));
    });
}

void PrintPlanDeviationProtocol(Tdm& d, const QString& kind)
{
    GuardedDataPrint(
        [&d, &kind] { preview<TfrmKoshtZfCheckPr>(d, PlanDeviationQuery(), QString(), WhenEmpty::Tell, kind); });
}

void PrintScheduleDeviationProtocol(Tdm& d)
{
    GuardedDataPrint([&d] { preview<TfrmRvdbCheckPr>(d, ScheduleDeviationQuery(), QString(), WhenEmpty::Tell); });
}

void PrintSpecialFundScheduleProtocol(Tdm& d)
{
    preview<TfrmRvSfCheckPr>(d, SpecialFundScheduleQuery(), QString(), WhenEmpty::Tell);
}
