/*
 * Builds the commands of a window and the menu items and buttons that run them. A command is one
 * action holding the texts and the key; the items and buttons made for it are shown through
 * separate actions, so hiding one leaves the command itself visible and its key working.
 */
#include "core/ui/Commands.h"

#include "core/ui/CommandBar.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>
#include <QWidget>

QAction* NewCommand(QWidget* owner, const char* name, const QString& caption, const QString& hint,
                    const QKeySequence& key)
{
    auto* action = new QAction(owner);
    action->setObjectName(QLatin1String(name));
    SetCommandTexts(action, caption, hint);
    if (!key.isEmpty()) {
        action->setShortcut(key);
        // A shortcut works only while its action belongs to a widget, so a command with a key is
        // attached to the owner.
        owner->addAction(action);
    }
    return action;
}

void SetCommandTexts(QAction* action, const QString& caption, const QString& hint)
{
    action->setText(caption);
    action->setStatusTip(hint);
    action->setToolTip(hint.isEmpty() ? caption : hint);
}

QAction* MenuItemFor(QMenu* menu, const QString& caption, const QString& hint, QAction* runs)
{
    QString text = caption;
    // Text after the tab is shown in the menu's shortcut column. It is only a label, taken once: a
    // real shortcut here would clash with the command's own.
    if (!runs->shortcut().isEmpty())
        text += QLatin1Char('\t') + runs->shortcut().toString(QKeySequence::NativeText);
    QAction* action = menu->addAction(text);
    action->setStatusTip(hint);
    QObject::connect(action, &QAction::triggered, runs, &QAction::trigger);
    return action;
}

QAction* ToolButtonFor(CommandBar* bar, QAction* runs)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(QStringLiteral("b_") + runs->objectName());
    button->setDefaultAction(runs);
    // The bar gives a button added this way its icon size and focus policy but not its style.
    button->setToolButtonStyle(bar->toolButtonStyle());
    return bar->addWidget(button);
}

QAction* DropDownButton(CommandBar* bar, const char* name, const QIcon& icon, const QString& caption, QMenu* menu)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(QLatin1String(name));
    button->setIcon(icon);
    button->setText(caption);
    button->setToolTip(caption);
    button->setStatusTip(caption);
    // The button does not take ownership of the menu, which stays with its creator.
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return bar->addWidget(button);
}
