#pragma once

#include <QString>

#include <functional>

class QApplication;
class QWidget;

namespace reftest {

// The application of the window tests (offscreen).
QApplication& app();

// Runs `act` on the next modal window that opens after this call, once it is
// shown and active; the code that opens it runs meanwhile. A window that never opens
// fails the test after a few seconds.
void onNextModal(std::function<void(QWidget* window)> act);

// Where the window tests leave their pictures: <build>/test-output/reference.
QString outputFolder();

}  // namespace reftest
