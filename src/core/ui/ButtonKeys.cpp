#include "core/ui/ButtonKeys.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace {

// Watches the window itself: a key the focused button passes over climbs to
// the window, where it is taken.
class EnterPressesButton : public QObject {
public:
    explicit EnterPressesButton(QWidget* window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        // The key came from the window's focused control.
        auto* button = qobject_cast<QAbstractButton*>(m_window->focusWidget());
        if (!button || !(qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button))
            || !button->isEnabled())
            return false;
        button->click();
        return true;
    }

private:
    QWidget* m_window;
};

}  // namespace

void PressButtonsOnEnter(QWidget* window)
{
    window->installEventFilter(new EnterPressesButton(window));
}
