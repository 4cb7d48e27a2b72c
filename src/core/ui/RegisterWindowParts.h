#pragma once

#include <functional>

class QBoxLayout;
class QStatusBar;
class QWidget;

// Small behaviours the register windows share (RegisterWindow), attached to
// a window instead of written into each: the hints of its commands in a
// status bar and the work done when the window is first shown.

// A status bar at the end of `layout` that shows the hints (status tips) of
// the window's commands, menu items and buttons as the mouse passes them.
QStatusBar* AddHintBar(QWidget* window, QBoxLayout* layout);

// Runs `action` once, when `window` is shown the first time.
void OnFirstShow(QWidget* window, std::function<void()> action);
