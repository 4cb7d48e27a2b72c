#include "print/ReportPresenter.h"

namespace {

ReportPresenter* g_presenter = nullptr;

}  // namespace

void setReportPresenter(ReportPresenter* presenter)
{
    g_presenter = presenter;
}

void PresentReport(const ReportDocument& document)
{
    if (g_presenter)
        g_presenter->present(document);
}
