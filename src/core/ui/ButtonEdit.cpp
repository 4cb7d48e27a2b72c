/*
 * Turns the trailing icon, F4 and Alt+Down into one signal and the loss of focus into another,
 * leaving the response to the window that connects to them.
 */
#include "core/ui/ButtonEdit.h"

#include <QAction>
#include <QKeyEvent>
#include <QStyle>

ButtonEdit::ButtonEdit(QWidget* parent) : QLineEdit(parent)
{
    QAction* pick = addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    pick->setToolTip(QStringLiteral("Вибрати з довідника (F4)"));
    connect(pick, &QAction::triggered, this, &ButtonEdit::buttonClicked);
}

void ButtonEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && event->modifiers() & Qt::AltModifier)) {
        Q_EMIT buttonClicked();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void ButtonEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Opening the field's own context menu takes the focus with the popup reason, which does not
    // count as leaving.
    if (event->reason() != Qt::PopupFocusReason)
        Q_EMIT editingLeft();
}
