/*
 * Runs main_window_shot as a child process on a fresh demo database, then judges it by its exit
 * code and by the picture it leaves. The picture is only loaded and measured, so a wrong caption
 * or budget shows to a person alone.
 */
#include "support/ChildProcess.h"
#include "support/TestSupport.h"

#include "demodb/DemoDatabase.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <gtest/gtest.h>

// The main window under a real X server: the test starts Xvfb through
// xvfb-run and leaves the picture in <build>/screenshots/main-window.png
// for a person to look at.
TEST(MainWindowScreenshot, ShowsCaptionFolderAndBudgetUnderXvfb)
{
    const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfbRun.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb): no screenshot taken";

    testsupport::TempFolder demo;
    writeDemoDatabase(demo.path());
    // No settings file is left for the run; an absent one is no failure, as the result is not
    // checked.
    QFile::remove(demo.file(QStringLiteral("DA2Zur.INI")));
    const QString shots = testsupport::binDir() + QStringLiteral("/../screenshots");
    ASSERT_TRUE(QDir().mkpath(shots));
    const QString png = QDir(shots).absoluteFilePath(QStringLiteral("main-window.png"));
    // A picture left by an earlier run would let a run that saves nothing pass.
    QFile::remove(png);

    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Replaces an inherited platform such as offscreen, which would draw without the X server.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    run.setProcessEnvironment(env);
    // -a picks a free display number, so a server already running does not collide; the text after
    // -s goes to Xvfb itself.
    run.start(xvfbRun, {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1024x768x24"),
                        testsupport::binDir() + QStringLiteral("/main_window_shot"), demo.path(), png});
    ASSERT_TRUE(testsupport::Ended(run));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();

    const QImage image(png);
    ASSERT_FALSE(image.isNull()) << png.toStdString();
    EXPECT_GT(image.width(), 355);
    EXPECT_GT(image.height(), 140);
    std::printf("screenshot: %s\n", qUtf8Printable(png));
}
