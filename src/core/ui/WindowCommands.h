#pragma once

#include <QKeySequence>
#include <QString>

class QAction;
class QMenu;
class QWidget;

// The commands of a register window: an action with its name (the
// specification's acXxx), caption and hint, whose key works anywhere in the
// window; and a menu item that runs a command under a caption of its own.

QAction* WindowCommand(QWidget* owner, const char* name, const QString& caption, const QString& hint,
                       const QKeySequence& key = {});

// The item shows the command's key; it is shown, hidden and enabled apart
// from the command, whose key stays live.
QAction* MenuItemFor(QMenu* menu, const QString& caption, const QString& hint, QAction* runs);
