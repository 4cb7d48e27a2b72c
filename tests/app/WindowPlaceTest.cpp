#include "support/TestSupport.h"

#include "demodb/DemoDatabase.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// Whether Xvfb and openbox are there to run a program under, and xprop to
// tell when openbox has taken the screen.
bool desktopInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty();
}

// Runs a program of the build's folder with `args` on an X server of
// `screen` ("1024x768") under openbox, which frames and places its windows
// as a desktop does; what it printed, once it ended with 0. The program
// starts once openbox names itself on the screen's root window: from then
// on every window mapped is openbox's to frame and place.
QString runUnderOpenbox(const QString& screen, const QString& program, const QStringList& args)
{
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    run.setProcessEnvironment(env);
    run.start(QStandardPaths::findExecutable(QStringLiteral("xvfb-run")),
              QStringList{QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 %1x24").arg(screen),
                          QStringLiteral("sh"), QStringLiteral("-c"),
                          QStringLiteral("\"$0\" --sm-disable & wm=$!; "
                                         "until xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; do "
                                         "kill -0 $wm || exit 3; sleep 0.1; done; "
                                         "\"$@\"; status=$?; kill $wm; exit $status"),
                          QStandardPaths::findExecutable(QStringLiteral("openbox")),
                          testsupport::binDir() + QLatin1Char('/') + program}
                  + args);
    EXPECT_TRUE(run.waitForFinished(180000));
    const QString out = QString::fromUtf8(run.readAllStandardOutput());
    EXPECT_EQ(run.exitCode(), 0) << out.toStdString() << run.readAllStandardError().toStdString();
    return out;
}

}  // namespace

// The main window started three times on a real X server with a window
// manager that frames it: it opens in the middle of the screen the first
// time, and where it was closed every time after, to the pixel.
TEST(MainWindowPlace, OpensWhereItWasClosedOverThreeStarts)
{
    if (!desktopInstalled())
        GTEST_SKIP() << "Xvfb, openbox or xprop is not installed (Debian packages xvfb, openbox, x11-utils)";

    testsupport::TempFolder demo;
    writeDemoDatabase(demo.path());
    QFile::remove(demo.file(QStringLiteral("DA2Zur.INI")));

    const QString out = runUnderOpenbox(QStringLiteral("1024x768"), QStringLiteral("main_window_starts"),
                                        {demo.path(), QStringLiteral("3")});
    if (testing::Test::HasFailure())
        return;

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

// The registers opened from the main window's commands on a large screen,
// with the main window away from the screen's middle: each opens centred
// over the main window, as the dialogs do, not where the desktop puts new
// windows (its top left corner) nor in the screen's middle, also when its
// command runs before the desktop gave the activation back to the main
// window after the register before closed.
TEST(RegisterPlace, RegistersOpenCentredOverTheMainWindow)
{
    if (!desktopInstalled())
        GTEST_SKIP() << "Xvfb, openbox or xprop is not installed (Debian packages xvfb, openbox, x11-utils)";

    testsupport::TempFolder demo;
    writeDemoDatabase(demo.path());
    writeDemoEstimates(demo.path(), QDate::currentDate());

    const QString out = runUnderOpenbox(QStringLiteral("1600x1000"), QStringLiteral("register_places"), {demo.path()});
    if (testing::Test::HasFailure())
        return;

    // "NAME x,y wxh" per line; the window manager may say things of its own.
    const QRegularExpression line(QStringLiteral("^(\\w+) (-?\\d+),(-?\\d+) (\\d+)x(\\d+)$"),
                                  QRegularExpression::MultilineOption);
    QMap<QString, QRect> frames;
    for (auto it = line.globalMatch(out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        frames.insert(m.captured(1), QRect(m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt(),
                                           m.captured(5).toInt()));
    }
    ASSERT_TRUE(frames.contains(QStringLiteral("main"))) << out.toStdString();
    const QRect main = frames.take(QStringLiteral("main"));
    ASSERT_EQ(frames.size(), 4) << out.toStdString();
    // Centred over the main window as far as the screen lets a window that
    // wide or tall stand there.
    const QRect screen(0, 0, 1600, 1000);
    const auto centred = [](int centre, int size, int first, int room) {
        return qBound(first, centre - size / 2, first + room - size) + size / 2;
    };
    for (auto it = frames.cbegin(); it != frames.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const QRect& frame = it.value();
        EXPECT_NEAR(frame.center().x(), centred(main.center().x(), frame.width(), screen.left(), screen.width()), 30)
            << out.toStdString();
        EXPECT_NEAR(frame.center().y(), centred(main.center().y(), frame.height(), screen.top(), screen.height()), 30)
            << out.toStdString();
    }
}
