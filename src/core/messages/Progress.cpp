#include "core/messages/Progress.h"

#include "core/messages/FailureText.h"
#include "db/StatementPulse.h"

namespace {

ProgressSink* g_sink = nullptr;
bool g_cancelled = false;
QString g_action;  // the line a window was shown with, while it is up

// While a window is up, long statements let it move and may be stopped.
void pulseStatements(bool windowUp)
{
    if (!windowUp || !g_sink) {
        statementpulse::set({});
        return;
    }
    statementpulse::set([] {
        if (!g_sink || g_sink->pulse())
            return true;
        g_cancelled = true;
        return false;
    });
}

}  // namespace

void setProgressSink(ProgressSink* sink)
{
    g_sink = sink;
}

void ProgressShow(const QString& text)
{
    g_cancelled = false;
    g_action = text;
    if (g_sink)
        g_sink->show(text);
    pulseStatements(true);
}

void ProgressShowCancellable(const QString& text)
{
    g_cancelled = false;
    g_action = text;
    if (g_sink)
        g_sink->showCancellable(text);
    pulseStatements(true);
}

bool ProgressCancelled()
{
    return g_cancelled;
}

void ProgressAdd(const QString& text)
{
    if (g_sink)
        g_sink->add(text);
}

void ProgressHide()
{
    g_action.clear();
    pulseStatements(false);
    if (g_sink)
        g_sink->hide();
}

void GaugeStart(int minimum, int maximum, int step, const QString& header)
{
    g_cancelled = false;
    g_action = header;
    if (g_sink)
        g_sink->gaugeStart(minimum, maximum, step, header);
    pulseStatements(true);
}

void GaugeStep(const QString& text)
{
    if (g_sink)
        g_sink->gaugeStep(text);
}

void GaugeHide()
{
    g_action.clear();
    pulseStatements(false);
    if (g_sink)
        g_sink->gaugeHide();
}

QString ProgressAction()
{
    return g_action;
}

bool LoadUnderProgress(const QString& line, const std::function<void()>& load)
{
    ProgressShow(line);
    try {
        load();
    } catch (const std::exception& e) {
        // A failure of the data is told by the load's words and then, as an
        // error raised again, in its own; memory, a file and a refused value
        // are told in their own words once, and so is a table that could not
        // be read, whose cause follows the load's words.
        ShowQueryFailure(e);
        if (!ToldInOwnWords(e) && ReadFailureCause(e).isEmpty())
            ShowError(FailureText(e));
        return false;
    }
    ProgressHide();
    return true;
}
