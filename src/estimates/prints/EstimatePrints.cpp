#include "estimates/prints/EstimatePrints.h"

#include "core/Messages.h"
#include "core/Progress.h"
#include "core/data/Tdm.h"
#include "estimates/EstimateMessages.h"
#include "estimates/prints/DeviationProtocols.h"
#include "estimates/prints/EstimatePrintQueries.h"
#include "estimates/prints/IndividualEstimatePrint.h"
#include "estimates/prints/SummaryPrints.h"
#include "print/MemTableDataSet.h"
#include "print/ui/ReportPreview.h"

#include <exception>
#include <functional>

using namespace estimateprint;

namespace {

const QString kNoData = QStringLiteral("Інформація відсутня !");

enum class WhenEmpty { Tell, Silent };

// Reads the print's rows (with the progress line, if any, shown meanwhile),
// then builds and previews the form over them.
template <typename Form, typename... Args>
void preview(const QString& sql, const QString& progressLine, WhenEmpty whenEmpty, Args&&... args)
{
    if (!progressLine.isEmpty())
        ProgressAdd(progressLine);
    MemTable rows;
    ReadPrintRows(dm().ADOConnection2, sql, rows);
    ProgressHide();
    if (rows.isEmpty()) {
        if (whenEmpty == WhenEmpty::Tell)
            ShowMessage(kNoData);
        return;
    }
    const MemTableDataSet data(rows);
    Form form(data, std::forward<Args>(args)...);
    PresentReport(form.render());
}

// Any failure of a print is one message; the progress window does not stay.
void guarded(const std::function<void()>& print)
{
    try {
        print();
    } catch (const std::exception&) {
        ProgressHide();
        ShowMessage(EstimateLoadFailureText());
    }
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
