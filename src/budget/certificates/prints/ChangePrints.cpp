#include "budget/certificates/prints/ChangePrints.h"

#include "budget/certificates/prints/ChangePrintQueries.h"
#include "budget/certificates/prints/ChangeRegisterForms.h"
#include "budget/prints/EstimatePrintSources.h"
#include "budget/prints/EstimatePrints.h"
#include "print/PrintEntry.h"

using namespace changereport;

namespace {

const QString kSummaryLine = QStringLiteral("Формування звіту про зміни показників звед. кошторисів ...");

}  // namespace

void PrintSummaryEstimateChanges(const EstimatePrintInputs& d, SourceRegister source, const QDate& day)
{
    GuardedDataPrint([&d, source, &day] {
        PreviewPrint<TfrmR_koshtZmPr>(d.database, SummaryEstimateChangesQuery(), kSummaryLine, WhenEmpty::Tell,
                                      d.names(), source, day);
    });
}

void PrintSummarySpecialFundChanges(const EstimatePrintInputs& d, SourceRegister source, const QDate& day)
{
    GuardedDataPrint([&d, source, &day] {
        PreviewPrint<TfrmR_koshtZmZsfPr>(d.database, SummarySpecialFundChangesQuery(), QString(), WhenEmpty::Silent,
                                         d.names(), source, day);
    });
}

void PrintEstimateChanges(const EstimatePrintInputs& d, const QDate& day)
{
    GuardedDataPrint([&d, &day] {
        PreviewPrint<TfrmR_ikoshtZmPr>(d.database, EstimateChangesQuery(), kSummaryLine, WhenEmpty::Tell, d.names(),
                                       day);
    });
}

void PrintSpecialFundChanges(const EstimatePrintInputs& d, const QDate& day)
{
    GuardedDataPrint([&d, &day] {
        PreviewPrint<TfrmR_ikoshtZmZsfPr>(d.database, SpecialFundChangesQuery(), QString(), WhenEmpty::Silent,
                                          d.names(), day);
    });
}
