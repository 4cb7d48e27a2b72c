#pragma once

class QWidget;

// The window a window about to open belongs to (its parent, which it opens
// centred over and stays above): `opener`, the window that opens it, while
// that is shown; else the window the user works in, the topmost modal one or
// else the active one; else the program's main window. A command may run
// while no window of the program counts as active, or while one that has
// just closed still does (a question box, the progress window of a load):
// the desktop gives the activation back only some time after a window
// closed. A window opened then still belongs to the main window, never to a
// closed window or a progress window, nor to none, which the desktop would
// place where it puts new windows.
QWidget* OwnerWindow(QWidget* opener = nullptr);
