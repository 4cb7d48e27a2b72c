#include "change_reports/prints/ChangePrints.h"

#include "change_reports/prints/ChangePrintQueries.h"
#include "change_reports/prints/ChangeRegisterForms.h"
#include "estimates/prints/EstimatePrintSources.h"
#include "estimates/prints/EstimatePrints.h"
#include "print/PrintEntry.h"

using namespace changereport;

namespace {

const QString kSummaryLine = QStringLiteral("Формування звіту про зміни показників звед. кошторисів ...");

}  // namespace

void PrintSummaryEstimateChanges(const EstimatePrintInputs& d, SourceRegister source)
{
    GuardedDataPrint([&d, source] {
        PreviewPrint<TfrmR_koshtZmPr>(d.database, SummaryEstimateChangesQuery(), kSummaryLine, WhenEmpty::Tell,
                                      d.names(), source);
    });
}

void PrintSummarySpecialFundChanges(const EstimatePrintInputs& d, SourceRegister source)
{
    GuardedDataPrint([&d, source] {
        PreviewPrint<TfrmR_koshtZmZsfPr>(d.database, SummarySpecialFundChangesQuery(), QString(), WhenEmpty::Silent,
                                         d.names(), source);
    });
}

void PrintEstimateChanges(const EstimatePrintInputs& d)
{
    GuardedDataPrint([&d] {
        PreviewPrint<TfrmR_ikoshtZmPr>(d.database, EstimateChangesQuery(), kSummaryLine, WhenEmpty::Tell, d.names());
    });
}

void PrintSpecialFundChanges(const EstimatePrintInputs& d)
{
    GuardedDataPrint([&d] {
        PreviewPrint<TfrmR_ikoshtZmZsfPr>(d.database, SpecialFundChangesQuery(), QString(), WhenEmpty::Silent, d.names());
    });
}
