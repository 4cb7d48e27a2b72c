#include "support/TestSupport.h"

#include "demodb/DemoDatabase.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

// The main window started three times on a real X server with a window
// manager that frames it: it opens in the middle of the screen the first
// time, and where it was closed every time after, to the pixel.
TEST(MainWindowPlace, OpensWhereItWasClosedOverThreeStarts)
{
    const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (xvfbRun.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() || openbox.isEmpty())
        GTEST_SKIP() << "Xvfb or openbox is not installed (Debian packages xvfb, openbox)";

    testsupport::TempFolder demo;
    writeDemoDatabase(demo.path());
    QFile::remove(demo.file(QStringLiteral("DA2Zur.INI")));

    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    run.setProcessEnvironment(env);
    const QString starts = testsupport::binDir() + QStringLiteral("/main_window_starts");
    run.start(xvfbRun, {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1024x768x24"),
                        QStringLiteral("sh"), QStringLiteral("-c"),
                        QStringLiteral("\"$0\" --sm-disable & wm=$!; sleep 1; \"$1\" \"$2\" 3; status=$?; kill $wm; exit $status"),
                        openbox, starts, demo.path()});
    ASSERT_TRUE(run.waitForFinished(120000));
    const QString out = QString::fromUtf8(run.readAllStandardOutput());
    ASSERT_EQ(run.exitCode(), 0) << out.toStdString() << run.readAllStandardError().toStdString();

    // The window manager may say things of its own.
    QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                            .filter(QRegularExpression(QStringLiteral("^(screen )?\\d+,\\d+")));
    ASSERT_EQ(lines.size(), 4) << out.toStdString();
    const QStringList screen = lines.takeFirst().section(QLatin1Char(' '), 1).split(QLatin1Char(','));
    const QStringList first = lines[0].section(QLatin1Char(' '), 0, 0).split(QLatin1Char(','));
    const QStringList size = lines[0].section(QLatin1Char(' '), 1).split(QLatin1Char('x'));
    // The first start: in the middle, but for the frame the desktop adds
    // once the window is placed.
    const int middleX = screen[0].toInt() + (screen[2].toInt() - size[0].toInt()) / 2;
    const int middleY = screen[1].toInt() + (screen[3].toInt() - size[1].toInt()) / 2;
    EXPECT_NEAR(first[0].toInt(), middleX, 30) << out.toStdString();
    EXPECT_NEAR(first[1].toInt(), middleY, 30) << out.toStdString();
    // Every start after: where the one before was closed.
    EXPECT_EQ(lines[1], lines[0]) << out.toStdString();
    EXPECT_EQ(lines[2], lines[0]) << out.toStdString();
}
