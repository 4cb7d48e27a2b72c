#pragma once

#include "support/WidgetSupport.h"

#include <QString>

#include <functional>

class QApplication;
class QWidget;
class TfrmDictionary;

namespace reftest {

// The application of the window tests (offscreen).
using testsupport::app;

using testsupport::onNextModal;

// The dictionary window a modal window is (a failure when it is another).
TfrmDictionary* dictionaryWindow(QWidget* window);
// "OK" (BitBtn2) of a dictionary window.
void clickOk(QWidget* window);
// Puts the grid of a dictionary window on a row and confirms it: Enter, "OK"
// or a double click of the mouse.
enum class Confirm { Enter, Ok, DoubleClick, EnterOnOk };
void chooseRow(QWidget* window, int row, Confirm how);

// Where the window tests leave their pictures: <build>/test-output/reference.
QString outputFolder();

}  // namespace reftest
