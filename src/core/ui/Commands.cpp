#include "core/ui/Commands.h"

#include <QAction>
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
