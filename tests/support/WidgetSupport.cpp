#include "support/WidgetSupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>

namespace testsupport {

QApplication& app()
{
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

bool waitActive(QWidget* window)
{
    return QTest::qWaitForWindowActive(window, kWindowWait);
}

bool waitExposed(QWidget* window)
{
    return QTest::qWaitForWindowExposed(window, kWindowWait);
}

void onNextModal(std::function<void(QWidget*)> act)
{
    QWidget* before = QApplication::activeModalWidget();
    auto* timer = new QTimer;
    const QDeadlineTimer deadline(60000);
    QObject::connect(timer, &QTimer::timeout, [timer, before, act, deadline] {
        QWidget* window = QApplication::activeModalWidget();
        if (deadline.hasExpired()) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal window opened";
            if (window)
                window->close();
            return;
        }
        if (!window || window == before || !window->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        // A window manager activates a modal window when it opens.
        window->activateWindow();
        EXPECT_TRUE(waitActive(window));
        act(window);
    });
    timer->start(5);
}

}  // namespace testsupport
