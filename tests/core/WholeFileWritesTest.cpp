// A file written whole over its old contents (a settings file, a PDF, an
// exchange file copied to a medium) by a run that is killed half way: the
// file stays as it was, and where the file system makes files without a
// name nothing is left beside it; where it makes none, the new file's own
// name (the target's with a random number and ".new" added) is what is
// left.
#include "support/ForkedChild.h"
#include "support/TestSupport.h"

#include "core/files/SafeFiles.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

using testsupport::readFile;
using testsupport::TempFolder;
using testsupport::writeFile;

TEST(WholeFileWrites, AWriteKilledHalfWayLeavesTheFileAsItWas)
{
    // Twice as much as a file may grow to in the run.
    const QByteArray contents(1 << 17, 'x');
    TempFolder from;
    const QString source = from.file(QStringLiteral("source.dbf"));
    writeFile(source, contents);
    // The file whole from memory, and a copy of another file to a target no
    // lock guards (an exchange file on a medium).
    struct Writer {
        const char* what;
        std::function<void(const QString& target)> write;
    };
    const Writer writers[] = {
        {"whole from memory", [&](const QString& target) { safefiles::writeWholeFile(target, contents); }},
        {"a copy", [&](const QString& target) { safefiles::copyFileUnlocked(source, target); }},
    };
    struct Way {
        const char* what;
        int unnamedFileAnswer;
        QStringList left;  // patterns of the folder's entries afterwards
    };
    const Way ways[] = {
        {"a file system that makes files without a name", 0, {QStringLiteral("^ZV\\.dbf$")}},
        {"one that makes none",
         EOPNOTSUPP,
         {QStringLiteral("^ZV\\.dbf$"), QStringLiteral("^ZV\\.dbf\\.[0-9a-f]{16}\\.new$")}},
    };
    for (const Writer& writer : writers) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(writer.what) + ", " + way.what);
            TempFolder dir;
            const QString target = dir.file(QStringLiteral("ZV.dbf"));
            writeFile(target, QByteArray("the old contents"));
            const testsupport::ForkedEnd end = testsupport::RunForked([&] {
                safefiles::setUnnamedFileAnswer(way.unnamedFileAnswer);
                testsupport::KillPastFileSize(1 << 16);
                writer.write(target);
                return QStringLiteral("the file was written whole");
            });
            EXPECT_TRUE(end.killed) << end.said.toStdString();
            EXPECT_EQ(readFile(target), QByteArray("the old contents"));
            const QStringList left =
                QDir(dir.path())
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
            ASSERT_EQ(left.size(), way.left.size()) << left.join(QLatin1Char(' ')).toStdString();
            for (qsizetype i = 0; i < left.size(); ++i)
                EXPECT_TRUE(QRegularExpression(way.left.at(i)).match(left.at(i)).hasMatch())
                    << left.at(i).toStdString();
        }
    }
}
