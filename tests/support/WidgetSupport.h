#pragma once

#include <gtest/gtest.h>

#include <QWidget>

class QApplication;

namespace testsupport {

// The application of the widget tests (offscreen), made on the first call.
// Never destroyed: the test devices of QTest outlive every static.
QApplication& app();

// The child of a window by its object name; a missing one fails the test.
template <typename T = QWidget>
T* child(const QObject& window, const char* name)
{
    T* found = window.findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

}  // namespace testsupport
