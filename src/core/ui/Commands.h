#pragma once

#include <QKeySequence>
#include <QString>

class CommandBar;
class QAction;
class QIcon;
class QMenu;
class QWidget;

// A command of a register window: an action named as the window names it,
// with its caption, its hint (status bar and tool tip) and its key, which
// stays live in the whole window.
QAction* NewCommand(QWidget* owner, const char* name, const QString& caption, const QString& hint,
                    const QKeySequence& key = {});

// Gives a command its caption and its hint (status bar; the tool tip falls
// back on the caption when there is no hint).
void SetCommandTexts(QAction* action, const QString& caption, const QString& hint);

// A menu item that runs a command under a caption of its own and shows the
// command's key; the item is shown, hidden and enabled apart from the
// command, whose key stays live.
QAction* MenuItemFor(QMenu* menu, const QString& caption, const QString& hint, QAction* runs);

// A toolbar button for a command, shown and hidden apart from it: the
// command's key stays live while the button is hidden. The action returned
// shows and hides the button.
QAction* ToolButtonFor(CommandBar* bar, QAction* runs);

// A toolbar button with its caption that drops down a menu; the action
// returned shows and hides it.
QAction* DropDownButton(CommandBar* bar, const char* name, const QIcon& icon, const QString& caption, QMenu* menu);
