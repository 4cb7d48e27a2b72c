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

// The child of a window by its object name; a missing one fails the test.
template <typename T = QWidget>
T* child(const QObject& window, const char* name)
{
    T* found = window.findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

}  // namespace testsupport
