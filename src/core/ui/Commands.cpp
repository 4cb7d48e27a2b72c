#include "core/ui/Commands.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

QAction* NewCommand(QWidget* owner, const char* name, const QString& caption, const QString& hint,
                    const QKeySequence& key)
{
    auto* action = new QAction(caption, owner);
    action->setObjectName(QLatin1String(name));
    action->setStatusTip(hint);
    action->setToolTip(hint.isEmpty() ? caption : hint);
    if (!key.isEmpty()) {
        action->setShortcut(key);
        owner->addAction(action);
    }
    return action;
}

QAction* MenuItemFor(QMenu* menu, const QString& caption, const QString& hint, QAction* runs)
{
    QString text = caption;
    if (!runs->shortcut().isEmpty())
        text += QLatin1Char('\t') + runs->shortcut().toString(QKeySequence::NativeText);
    QAction* action = menu->addAction(text);
    action->setStatusTip(hint);
    QObject::connect(action, &QAction::triggered, runs, &QAction::trigger);
    return action;
}
