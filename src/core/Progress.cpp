#include "core/Progress.h"

#include "core/Messages.h"
#include "db/DataError.h"

namespace {
ProgressSink* g_sink = nullptr;
}

void setProgressSink(ProgressSink* sink)
{
    g_sink = sink;
}

void ProgressShow(const QString& text)
{
    if (g_sink)
        g_sink->show(text);
}

void ProgressAdd(const QString& text)
{
    if (g_sink)
        g_sink->add(text);
}

void ProgressHide()
{
    if (g_sink)
        g_sink->hide();
}

void GaugeStart(int minimum, int maximum, int step, const QString& header)
{
    if (g_sink)
        g_sink->gaugeStart(minimum, maximum, step, header);
}

void GaugeStep(const QString& text)
{
    if (g_sink)
        g_sink->gaugeStep(text);
}

void GaugeHide()
{
    if (g_sink)
        g_sink->gaugeHide();
}

bool LoadUnderProgress(const QString& line, const std::function<void()>& load)
{
    ProgressShow(line);
    try {
        load();
    } catch (const DbfError& e) {
        ProgressHide();
        ShowQueryFailure();
        ShowError(e.message());
        return false;
    }
    ProgressHide();
    return true;
}
