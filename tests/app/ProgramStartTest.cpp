// The program itself, started as a user starts it: from its own folder, on
// the demo database there and on a folder that holds none. The tests of the
// windows make their parts themselves, so only this one sees the order in
// which the program makes them.
#include "support/ChildProcess.h"
#include "support/TestSupport.h"

#include "demodb/DemoDatabase.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The program in `folder`, which it takes for its own: linked when the file
// system allows it (the program is large), else copied.
QString placeProgram(const QString& folder)
{
    const QByteArray program = (testsupport::binDir() + QStringLiteral("/torvenix")).toLocal8Bit();
    const QString placed = folder + QStringLiteral("/torvenix");
    if (::link(program.constData(), QFile::encodeName(placed).constData()) != 0)
        QFile::copy(QString::fromUtf8(program), placed);
    return placed;
}

// What xwininfo says about the display, or nothing when it fails.
QString windowInfo(const QString& display, const QStringList& args)
{
    QProcess info;
    info.start(QStringLiteral("xwininfo"), QStringList{QStringLiteral("-display"), display} + args);
    if (!info.waitForFinished(60000) || info.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(info.readAllStandardOutput());
}

// Whether the display shows a window: a child of its root that is viewable.
// Qt's own helper windows are made but never shown.
bool showsAWindow(const QString& display)
{
    static const QRegularExpression child(QStringLiteral("^\\s+(0x[0-9a-f]+) "), QRegularExpression::MultilineOption);
    const QString children = windowInfo(display, {QStringLiteral("-root"), QStringLiteral("-children")});
    for (auto it = child.globalMatch(children); it.hasNext();)
        if (windowInfo(display, {QStringLiteral("-id"), it.next().captured(1)})
                .contains(QStringLiteral("Map State: IsViewable")))
            return true;
    return false;
}

// An X server of the test's own on a display it chooses itself and names.
class VirtualScreen {
public:
    VirtualScreen()
    {
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
        QByteArray out;
        while (!out.contains('\n') && m_server.waitForReadyRead(testsupport::kChildWait))
            out += m_server.readAllStandardOutput();
        if (out.contains('\n'))
            m_display = QLatin1Char(':') + QString::fromLatin1(out.trimmed());
    }
    ~VirtualScreen()
    {
        m_server.terminate();
        m_server.waitForFinished();
    }
    // ":5"; empty when the server did not come up.
    QString display() const { return m_display; }

private:
    QProcess m_server;
    QString m_display;
};

}  // namespace

TEST(ProgramStart, ComesUpAndStaysUpOnTheDemoDatabaseAndOnAFolderWithout)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty())
        GTEST_SKIP() << "Xvfb or xwininfo is not installed (Debian packages xvfb, x11-utils)";
    const struct {
        const char* folder;
        bool demo;
    } cases[] = {{"the demo database", true}, {"a folder without a database", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        testsupport::TempFolder folder;
        if (c.demo)
            writeDemoDatabase(folder.path());
        const QString program = placeProgram(folder.path());
        ASSERT_TRUE(QFile::exists(program));
        const VirtualScreen screen;
        ASSERT_FALSE(screen.display().isEmpty());

        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), screen.display());
        run.setProcessEnvironment(env);
        run.start(program, {});
        ASSERT_TRUE(testsupport::Started(run));
        // A window (or a message on the missing folder) comes up and waits
        // for the user: once it shows, the program is still running.
        const QDeadlineTimer deadline(testsupport::kChildWait);
        bool shown = false;
        while (!(shown = showsAWindow(screen.display())) && run.state() == QProcess::Running && !deadline.hasExpired())
            run.waitForFinished(100);
        EXPECT_TRUE(shown) << "no window came up within two minutes";
        EXPECT_EQ(run.state(), QProcess::Running)
            << "ended with status " << run.exitCode() << ": " << run.readAllStandardError().toStdString();
        run.kill();
        run.waitForFinished();
    }
}
