#include "core/ui/ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

QScreen* screenOf(const QWidget* window)
{
    const QWidget* anchor = window->parentWidget() ? window->parentWidget()->window() : window;
    QScreen* screen = anchor->screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

// What the desktop adds round a window (title bar, borders): the window's
// own frame where the platform tells it before the window is first shown,
// else that of a window already shown, else the typical frame.
QSize frameExtent(const QWidget* window)
{
    const auto extent = [](int left, int top, int right, int bottom) {
        return QSize(qMax(0, left) + qMax(0, right), qMax(0, top) + qMax(0, bottom));
    };
    if (const QWindow* handle = window->windowHandle()) {
        const QMargins m = handle->frameMargins();
        const QSize own = extent(m.left(), m.top(), m.right(), m.bottom());
        if (!own.isNull())
            return own;
    }
    for (const QWidget* shown : QApplication::topLevelWidgets()) {
        if (shown == window || !shown->isVisible())
            continue;
        const QRect outer = shown->frameGeometry();
        const QRect inner = shown->geometry();
        const QSize other = extent(inner.left() - outer.left(), inner.top() - outer.top(),
                                   outer.right() - inner.right(), outer.bottom() - inner.bottom());
        if (!other.isNull())
            return other;
    }
    return extent(kTypicalFrame.left(), kTypicalFrame.top(), kTypicalFrame.right(), kTypicalFrame.bottom());
}

class ShownWindows : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A window about to show: its size counts from here on, and the
        // dialogs centre themselves on their owner only afterwards.
        if (event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            const Qt::WindowType type = widget->windowType();
            if (widget->isWindow() && (type == Qt::Window || type == Qt::Dialog))
                FitToScreen(widget);
        }
        return false;
    }
};

}  // namespace

QSize ScreenRoom(const QWidget* window)
{
    const QScreen* screen = screenOf(window);
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return screen->availableGeometry().size() - frameExtent(window);
}

void FitToScreen(QWidget* window)
{
    const QScreen* screen = screenOf(window);
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    const QSize frame = frameExtent(window);
    const QSize room = free.size() - frame;
    if (window->width() > room.width() || window->height() > room.height())
        window->resize(window->size().boundedTo(room));
    // A window placed by the program keeps its whole frame within the free
    // area, as far as its size allows; the others are placed by the desktop
    // (or centre themselves on their owner, as dialogs do), within it.
    if (!window->testAttribute(Qt::WA_Moved))
        return;
    const QSize outer = window->size() + frame;
    const QPoint at = window->pos();
    const QPoint within(qMax(free.left(), qMin(at.x(), free.right() + 1 - outer.width())),
                        qMax(free.top(), qMin(at.y(), free.bottom() + 1 - outer.height())));
    if (within != at)
        window->move(within);
}

void CentreOverOwner(QWidget* window)
{
    const QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    const QScreen* screen = screenOf(window);
    if (!owner || !screen)
        return;
    const QRect free = screen->availableGeometry();
    const QSize outer = window->size() + frameExtent(window);
    const QPoint centre = owner->frameGeometry().center();
    // The first place from which the frame reaches as far over the owner's
    // centre on one side as on the other, kept within [first, first + room).
    const auto place = [](int centre, int size, int first, int room) {
        return qMax(first, qMin(centre - (size - 1) / 2, first + room - size));
    };
    // A top-level window's position is that of its frame.
    window->move(place(centre.x(), outer.width(), free.left(), free.width()),
                 place(centre.y(), outer.height(), free.top(), free.height()));
}

void WidenToContents(QWidget* window)
{
    const int wanted = qMin(window->sizeHint().width(), ScreenRoom(window).width());
    if (wanted > window->width())
        window->resize(wanted, window->height());
}

void FitWindowsToScreen()
{
    qApp->installEventFilter(new ShownWindows(qApp));
}
