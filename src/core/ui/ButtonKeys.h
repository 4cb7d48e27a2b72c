#pragma once

class QWidget;

// Enter and the keypad's Enter on a focused button of a dialog press it, as
// Space does. The dialogs' buttons are not default buttons (Enter in a field
// moves to the next field instead of saving), so without this a focused
// button lets Enter pass and nothing happens. Buttons added to the window
// later are served too.
void PressButtonsOnEnter(QWidget* window);
