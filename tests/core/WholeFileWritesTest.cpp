// A file written whole over its old contents (a settings file, a PDF) by a
// run that is killed half way: the file stays as it was, and where the file
// system makes files without a name nothing is left beside it; where it
// makes none, the new file's own name (the target's with a random number
// and ".new" added) is what is left.
#include "support/ForkedChild.h"
#include "support/TestSupport.h"

#include "core/files/SafeFiles.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

#include <sys/resource.h>

using testsupport::readFile;
using testsupport::TempFolder;
using testsupport::writeFile;

TEST(WholeFileWrites, AWriteKilledHalfWayLeavesTheFileAsItWas)
{
    struct Case {
        const char* what;
        int unnamedFileAnswer;
        QStringList left;  // patterns of the folder's entries afterwards
    };
    const Case cases[] = {
        {"a file system that makes files without a name", 0, {QStringLiteral("^settings\\.ini$")}},
        {"one that makes none",
         EOPNOTSUPP,
         {QStringLiteral("^settings\\.ini$"), QStringLiteral("^settings\\.ini\\.[0-9a-f]{16}\\.new$")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const QString target = dir.file(QStringLiteral("settings.ini"));
        writeFile(target, QByteArray("[old]\nvalue=1\n"));
        const testsupport::ForkedEnd end = testsupport::RunForked([&] {
            safefiles::setUnnamedFileAnswer(c.unnamedFileAnswer);
            // The first byte past the limit kills the run.
            struct rlimit limit {};
            limit.rlim_cur = limit.rlim_max = 4096;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, [](int) { ::raise(SIGKILL); });
            safefiles::writeWholeFile(target, QByteArray(1 << 16, 'x'));
            return QStringLiteral("the file was written whole");
        });
        EXPECT_TRUE(end.killed) << end.said.toStdString();
        EXPECT_EQ(readFile(target), QByteArray("[old]\nvalue=1\n"));
        const QStringList left =
            QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        ASSERT_EQ(left.size(), c.left.size()) << left.join(QLatin1Char(' ')).toStdString();
        for (qsizetype i = 0; i < left.size(); ++i)
            EXPECT_TRUE(QRegularExpression(c.left.at(i)).match(left.at(i)).hasMatch()) << left.at(i).toStdString();
    }
}
