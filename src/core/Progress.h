#pragma once

#include <QString>

#include <functional>

// The two progress windows of long operations: a list of lines (ProgressShow,
// ProgressAdd, ProgressHide) and a bar with the remaining time (GaugeStart,
// GaugeStep, GaugeHide). Logic calls these; the application installs the
// windows. Without windows the calls do nothing, which is what tests want.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void show(const QString& text) = 0;
    virtual void add(const QString& text) = 0;
    virtual void hide() = 0;
    virtual void gaugeStart(int minimum, int maximum, int step, const QString& header) = 0;
    virtual void gaugeStep(const QString& text) = 0;
    virtual void gaugeHide() = 0;
};

// Installs a sink (not owned); nullptr removes it.
void setProgressSink(ProgressSink* sink);

void ProgressShow(const QString& text);
void ProgressAdd(const QString& text);
void ProgressHide();
void GaugeStart(int minimum, int maximum, int step, const QString& header);
void GaugeStep(const QString& text);
void GaugeHide();

// A register's load under the list window, opened with `line`: true when
// `load` ran through. A DbfError it throws hides the window and is shown
// after the load failure's own message (ShowQueryFailure); false then.
bool LoadUnderProgress(const QString& line, const std::function<void()>& load);
