#pragma once

#include <gtest/gtest.h>

#include <QWidget>

#include <functional>

class QApplication;

namespace testsupport {

// The application of the widget tests (offscreen), made on the first call.
// Never destroyed: the test devices of QTest outlive every static.
QApplication& app();

// Runs `act` on the next modal window that opens after this call, once it is
// shown and active; the code that opens it runs meanwhile. A window that
// never opens fails the test after a minute: the code may load for a while
// first on a slow machine, running the event loop under a progress window.
void onNextModal(std::function<void(QWidget* window)> act);

// How long a widget test waits for what the event loop brings about (a
// window shown or active, a message, a change of a field). QTest's own
// waits give up after five seconds, which a machine busy with other builds
// exceeds now and then; the waits return as soon as the thing is there.
constexpr int kWindowWait = 60000;

// Wait until `window` is active (exposed) and say whether it became so.
bool waitActive(QWidget* window);
bool waitExposed(QWidget* window);

// The child of a window by its object name; a missing one fails the test.
template <typename T = QWidget>
T* child(const QObject& window, const char* name)
{
    T* found = window.findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

}  // namespace testsupport
