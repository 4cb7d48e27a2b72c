#include "core/ui/RegisterWindowParts.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QWidget>

#include <memory>

namespace {

// Each behaviour is a filter owned by the widget it watches.
class EventHook : public QObject {
public:
    using Handler = std::function<bool(QEvent*)>;
    EventHook(QObject* watched, Handler handler) : QObject(watched), m_handler(std::move(handler))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return watched == parent() && m_handler(event);
    }

private:
    Handler m_handler;
};

}  // namespace

QStatusBar* AddHintBar(QWidget* window, QBoxLayout* layout)
{
    auto* bar = new QStatusBar(window);
    bar->setSizeGripEnabled(false);
    layout->addWidget(bar);
    new EventHook(window, [bar](QEvent* event) {
        if (event->type() != QEvent::StatusTip)
            return false;
        bar->showMessage(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    });
    return bar;
}

void MoveOnWithEnter(QWidget* field)
{
    new EventHook(field, [field](QEvent* event) {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        // Tab does what Enter is to do here: the focus moves on.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(field, &tab);
        return true;
    });
}

void OnFirstShow(QWidget* window, std::function<void()> action)
{
    auto done = std::make_shared<bool>(false);
    new EventHook(window, [done, action = std::move(action)](QEvent* event) {
        if (event->type() == QEvent::Show && !*done) {
            *done = true;
            action();
        }
        return false;
    });
}
