#include "change_reports/prints/ChangePrints.h"

#include "change_reports/prints/ChangePrintQueries.h"
#include "change_reports/prints/ChangeRegisterForms.h"
#include "core/ProgramValues.h"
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

void PrintSummaryEstimateChanges(SourceRegister source)
{
    Program().EditMode = int(source);
    guarded([source] {
        PreviewPrint<TfrmR_koshtZmPr>(SummaryEstimateChangesQuery(), kSummaryLine, WhenEmpty::Tell,
                                      DataModulePrintSources(), source);
    });
}

void PrintSummarySpecialFundChanges(SourceRegister source)
{
    Program().EditMode = int(source);
    guarded([source] {
        PreviewPrint<TfrmR_koshtZmZsfPr>(SummarySpecialFundChangesQuery(), QString(), WhenEmpty::Silent,
                                         DataModulePrintSources(), source);
    });
}

void PrintEstimateChanges()
{
    guarded([] {
        PreviewPrint<TfrmR_ikoshtZmPr>(EstimateChangesQuery(), kSummaryLine, WhenEmpty::Tell, DataModulePrintSources());
    });
}

void PrintSpecialFundChanges()
{
    guarded([] {
        PreviewPrint<TfrmR_ikoshtZmZsfPr>(SpecialFundChangesQuery(), QString(), WhenEmpty::Silent, DataModulePrintSources());
    });
}
