#include "WindowDriver.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace reftest {

QApplication& app()
{
    static int argc = 1;
    static char name[] = "test_reference_windows";
    static char* argv[] = {name, nullptr};
    // Never destroyed: the test devices of QTest outlive every static.
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

void onNextModal(std::function<void(QWidget*)> act)
{
    QWidget* before = QApplication::activeModalWidget();
    auto* timer = new QTimer;
    const QDeadlineTimer deadline(5000);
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
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        act(window);
    });
    timer->start(5);
}

QString outputFolder()
{
    const QString folder =
        QDir(QStringLiteral(TORVENIX_BIN_DIR)).absoluteFilePath(QStringLiteral("../test-output/reference"));
    QDir().mkpath(folder);
    return QDir::cleanPath(folder);
}

}  // namespace reftest
