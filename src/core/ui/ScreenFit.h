#pragma once

#include <QMargins>
#include <QSize>

class QWidget;

// No window of the program opens larger than the screen it opens on: a
// window designed for a wide desktop is cut to the free area of a small
// screen (less the frame the desktop draws round it) and moved into it, so
// that its close button and the end of its tool bar stay in reach. What a
// window cannot give up (the minimum its layout needs) it keeps; the
// windows are laid out so that this fits a 1024 x 768 screen.

// The frame taken for a window while the desktop has told of none (a
// window about to be shown for the first time, with no other shown to go
// by): the borders and title bar of the usual desktops, so that a window
// cut to the screen keeps its title bar and borders on it too.
inline constexpr QMargins kTypicalFrame(4, 26, 4, 4);

// The size a top-level window may take on the screen it opens on.
QSize ScreenRoom(const QWidget* window);

// Cuts `window` to ScreenRoom and moves it within the screen's free area.
void FitToScreen(QWidget* window);

// Widens `window` to the width its layout asks for (a tool bar's one row,
// a grid's columns), as far as ScreenRoom allows; a wider window is left so.
void WidenToContents(QWidget* window);

// Places `window`, sized and about to be shown, centred over the window
// that owns it (its parent's window), its frame within the free area of the
// screen as far as its size allows: the registers open over the main
// window wherever that stands, as the dialogs do. The place is asked of the
// desktop as the program's own, so that the window manager keeps it instead
// of placing the window where it puts new windows.
void CentreOverOwner(QWidget* window);

// From now on every window and dialog of the application is fitted as it
// is shown.
void FitWindowsToScreen();
