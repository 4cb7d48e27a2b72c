#include "change_reports/prints/ChangePrints.h"

#include "change_reports/prints/ChangePrintQueries.h"
#include "change_reports/prints/ChangeRegisterForms.h"
#include "datamodule/Tdm.h"
#include "estimates/prints/EstimatePrints.h"
#include "print/PrintEntry.h"

using namespace changereport;

namespace {

const QString kSummaryLine = QStringLiteral("Формування звіту про зміни показників звед. кошторисів ...");

}  // namespace

void PrintSummaryEstimateChanges(Tdm& d, SourceRegister source)
{
    GuardedDataPrint([&d, source] {
        PreviewPrint<TfrmR_koshtZmPr>(d.ADOConnection2, SummaryEstimateChangesQuery(), kSummaryLine, WhenEmpty::Tell,
                                      DataModulePrintSources(d), source);
    });
}

void PrintSummarySpecialFundChanges(Tdm& d, SourceRegister source)
{
    GuardedDataPrint([&d, source] {
        PreviewPrint<TfrmR_koshtZmZsfPr>(d.ADOConnection2, SummarySpecialFundChangesQuery(), QString(), WhenEmpty::Silent,
                                         DataModulePrintSources(d), source);
    });
}

void PrintEstimateChanges(Tdm& d)
{
    GuardedDataPrint([&d] {
        PreviewPrint<TfrmR_ikoshtZmPr>(d.ADOConnection2, EstimateChangesQuery(), kSummaryLine, WhenEmpty::Tell, DataModulePrintSources(d));
    });
}

void PrintSpecialFundChanges(Tdm& d)
{
    GuardedDataPrint([&d] {
        PreviewPrint<TfrmR_ikoshtZmZsfPr>(d.ADOConnection2, SpecialFundChangesQuery(), QString(), WhenEmpty::Silent, DataModulePrintSources(d));
    });
}
