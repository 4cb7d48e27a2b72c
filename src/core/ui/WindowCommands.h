#pragma once

#include <QKeySequence>
#include <QString>

class QAction;
class QMenu;
class QWidget;

// The commands of a register window, built the same way in every register:
// an action with its object name, caption and hint (the status bar and the
// tooltip show the hint, or the caption when there is none), its key live
// in the whole window; and a menu item that runs a command under a caption
// of its own, shown and hidden apart from the command.

QAction* WindowCommand(QWidget* owner, const char* name, const QString& caption, const QString& hint,
                       const QKeySequence& key = {});

// The item's text is the caption with the command's key after a tab.
QAction* CommandMenuItem(QMenu* menu, const QString& caption, const QString& hint, QAction* runs);
