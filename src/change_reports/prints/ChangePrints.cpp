#include "change_reports/prints/ChangePrints.h"

#include "change_reports/prints/ChangePrintQueries.h"
#include "change_reports/prints/ChangeRegisterForms.h"
#include "datamodule/Tdm.h"
#include "estimates/prints/EstimatePrints.h"
#include "estimates/prints/PrintEntry.h"

using namespace changereport;
using estimateprint::PreviewPrint;
using estimateprint::WhenEmpty;

namespace {

const QString kSummaryLine = QStringLiteral("Формування звіту про зміни показників звед. кошторисів ...");

void guarded(const std::function<void()>& print)
{
    estimateprint::GuardedPrint(print, EstimateLoadFailureText());
}

}  // namespace

void PrintSummaryEstimateChanges(Tdm& d, SourceRegister source)
{
    guarded([&d, source] {
        PreviewPrint<TfrmR_koshtZmPr>(d.ADOConnection2, SummaryEstimateChangesQuery(), kSummaryLine, WhenEmpty::Tell,
                                      DataModulePrintSources(d), source);
    });
}

void PrintSummarySpecialFundChanges(Tdm& d, SourceRegister source)
{
    guarded([&d, source] {
        PreviewPrint<TfrmR_koshtZmZsfPr>(d.ADOConnection2, SummarySpecialFundChangesQuery(), QString(), WhenEmpty::Silent,
                                         DataModulePrintSources(d), source);
    });
}

void PrintEstimateChanges(Tdm& d)
{
    guarded([&d] {
        PreviewPrint<TfrmR_ikoshtZmPr>(d.ADOConnection2, EstimateChangesQuery(), kSummaryLine, WhenEmpty::Tell, DataModulePrintSources(d));
    });
}

void PrintSpecialFundChanges(Tdm& d)
{
    guarded([&d] {
        PreviewPrint<TfrmR_ikoshtZmZsfPr>(d.ADOConnection2, SpecialFundChangesQuery(), QString(), WhenEmpty::Silent, DataModulePrintSources(d));
    });
}
