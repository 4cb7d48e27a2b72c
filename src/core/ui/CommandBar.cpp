/*
 * Keeps one widget on the bar for each action that yields one, driven by the action events Qt
 * sends to a widget. The adding methods only prepare an action and hand it to addAction();
 * actionEvent() then has the widget made, places it in the flow layout and records it in a map
 * from action to widget. Later changes and removals find the widget through that map. Icon size
 * and button style are read when a button is made, so they are set before the actions are added.
 */
#include "core/ui/CommandBar.h"

#include "core/ui/FlowLayout.h"

#include <QActionEvent>
#include <QFrame>
#include <QMenu>
#include <QToolButton>
#include <QWidgetAction>

CommandBar::CommandBar(QWidget* parent) : QWidget(parent), m_layout(new FlowLayout(this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QAction* CommandBar::addWidget(QWidget* widget)
{
    auto* action = new QWidgetAction(this);
    // Set before addAction(), which sends the added event at once: makeWidget() asks for the
    // widget during that call.
    action->setDefaultWidget(widget);
    addAction(action);
    return action;
}

QAction* CommandBar::addSeparator()
{
    auto* action = new QAction(this);
    // Marked before it is added, since makeWidget() looks at this only once and would otherwise
    // make an ordinary button.
    action->setSeparator(true);
    addAction(action);
    return action;
}

QWidget* CommandBar::widgetForAction(QAction* action) const
{
    return m_widgets.value(action);
}

void CommandBar::setIconSize(const QSize& size)
{
    m_iconSize = size;
}

void CommandBar::setToolButtonStyle(Qt::ToolButtonStyle style)
{
    m_style = style;
}

void CommandBar::lookLikeBar(QToolButton* button) const
{
    // As on Qt's tool bars: the buttons take no focus, so that the focus
    // stays in the field or the grid the command works on.
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(m_iconSize);
}

QWidget* CommandBar::makeWidget(QAction* action)
{
    if (auto* widgetAction = qobject_cast<QWidgetAction*>(action)) {
        QWidget* widget = widgetAction->requestWidget(this);
        // A button of the window's own looks and behaves as the others.
        if (auto* button = qobject_cast<QToolButton*>(widget))
            lookLikeBar(button);
        return widget;
    }
    if (action->isSeparator()) {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        line->setFixedWidth(8);
        FlowLayout::setGap(line);
        return line;
    }
    auto* button = new QToolButton(this);
    lookLikeBar(button);
    button->setToolButtonStyle(m_style);
    button->setDefaultAction(action);
    if (action->menu())
        button->setPopupMode(QToolButton::MenuButtonPopup);
    return button;
}

void CommandBar::actionEvent(QActionEvent* event)
{
    QAction* action = event->action();
    switch (event->type()) {
    case QEvent::ActionAdded: {
        QWidget* widget = makeWidget(action);
        // A widget action gives null when its default widget is already in use elsewhere; nothing
        // is then recorded for it.
        if (!widget)
            return;
        m_widgets.insert(action, widget);
        // An action added at the end has no follower, so the lookup gives null and -1 is passed
        // instead of an index.
        QWidget* next = m_widgets.value(event->before());
        m_layout->insertWidget(next ? m_layout->indexOf(next) : -1, widget);
        widget->setVisible(action->isVisible());
        break;
    }
    case QEvent::ActionChanged:
        if (QWidget* widget = m_widgets.value(action)) {
            // A tool button takes its text, icon and enabled state from its default action, but
            // not its visibility.
            widget->setVisible(action->isVisible());
            m_layout->invalidate();
        }
        break;
    case QEvent::ActionRemoved:
        // A widget action takes its widget back, while separators and buttons made here are
        // deleted, later rather than at once because the removal may come from the button's own
        // click.
        if (QWidget* widget = m_widgets.take(action)) {
            m_layout->removeWidget(widget);
            if (auto* widgetAction = qobject_cast<QWidgetAction*>(action))
                widgetAction->releaseWidget(widget);
            else
                widget->deleteLater();
        }
        break;
    default:
        break;
    }
}
