// The program itself, started as a user starts it: from its own folder, on
// the demo database there and on a folder that holds none. The tests of the
// windows make their parts themselves, so only this one sees the order in
// which the program makes them.
#include "support/TestSupport.h"

#include "demodb/DemoDatabase.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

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

}  // namespace

TEST(ProgramStart, ComesUpAndStaysUpOnTheDemoDatabaseAndOnAFolderWithout)
{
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

        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        run.setProcessEnvironment(env);
        run.start(program, {});
        ASSERT_TRUE(run.waitForStarted(10000)) << run.errorString().toStdString();
        // A window (or a message on the missing folder) waits for the user:
        // the program has not ended on its own a few seconds later.
        EXPECT_FALSE(run.waitForFinished(4000))
            << "ended with status " << run.exitCode() << ": " << run.readAllStandardError().toStdString();
        run.kill();
        run.waitForFinished();
    }
}
