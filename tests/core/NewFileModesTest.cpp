// The permissions of a file the program makes anew: what the user's
// creation mask leaves of the usual ones, a copy as open to reading and
// writing as its source, and no file that anyone may run, whatever the
// source or a medium shows of it.
#include "support/FolderContents.h"
#include "support/TestSupport.h"

#include "core/files/SafeFiles.h"
#include "dbf/FileDescriptor.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

using testsupport::TempFolder;

namespace {

const DbfFieldDefs kFields = {{QStringLiteral("KEKV"), DbfType::Numeric, 4, 0}};

mode_t modeOf(const QString& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

TEST(NewFileModes, ACopyIsAsOpenAsItsSourceLessTheMaskAndRunByNobody)
{
    // Every road that makes a file as a copy of another.
    struct Road {
        const char* what;
        std::function<void(const QString& source, const QString& target)> copy;
    };
    const Road roads[] = {
        {"a table's copy under its lock",
         [](const QString& source, const QString& target) { safefiles::copyFile(source, target); }},
        {"an exchange file on a medium",
         [](const QString& source, const QString& target) { safefiles::copyFileUnlocked(source, target); }},
        {"a work table",
         [](const QString& source, const QString& target) { safefiles::copyScratchFile(source, target); }},
        {"a copy made before its rename",
         [](const QString& source, const QString& target) {
             NewFileInPlace stage = safefiles::copyToStage(source, target);
             EXPECT_EQ(stage.putInPlace(), 0);
         }},
        {"a year table from its template",
         [](const QString& source, const QString& target) {
             EXPECT_TRUE(safefiles::createCopyExclusively(source, target));
         }},
    };
    struct Case {
        mode_t source;
        mode_t mask;
        mode_t made;
    };
    const Case cases[] = {
        {0777, 022, 0644},                     // as a FAT medium shows every file: read and written by all, run by all
        {0755, 077, 0600}, {0664, 002, 0664},  // shared with the group
        {0600, 022, 0600},                     // kept from others
        {0444, 022, 0644},                     // read-only: the copy is its user's to write
    };
    for (const Road& road : roads) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << road.what << ", source " << std::oct << c.source << ", mask " << c.mask);
            TempFolder dir;
            const QString source = dir.file(QStringLiteral("Tpl.dbf"));
            DbfFile::create(source, kFields, 0x65).close();
            ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), c.source), 0);
            const QString target = dir.file(QStringLiteral("Zvdb_25.dbf"));
            {
                const testsupport::CreationMask mask(c.mask);
                road.copy(source, target);
            }
            EXPECT_EQ(modeOf(target), c.made);
        }
    }
}

// An exchange file copied over one handed over before keeps that file's
// permissions and group, as every file written over does; a first copy
// takes its source's (above).
TEST(NewFileModes, ACopyOverAnEarlierFileKeepsItsPermissionsAndGroup)
{
    for (const mode_t earlier : {mode_t(0640), mode_t(0600), mode_t(0664)}) {
        SCOPED_TRACE(testing::Message() << "earlier " << std::oct << earlier);
        TempFolder dir;
        const QString source = dir.file(QStringLiteral("vdd_104512.dbf"));
        DbfFile::create(source, kFields, 0x65).close();
        ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), 0644), 0);
        const QString target = dir.file(QStringLiteral("Out.dbf"));
        testsupport::writeFile(target, QByteArray("handed over before"));
        const QByteArray name = QFile::encodeName(target);
        ASSERT_EQ(::chmod(name.constData(), earlier), 0);
        const gid_t group = testsupport::AnotherGroup();
        ASSERT_EQ(::chown(name.constData(), uid_t(-1), group), 0);
        {
            const testsupport::CreationMask mask(077);
            safefiles::copyFileUnlocked(source, target);
        }
        EXPECT_EQ(testsupport::readFile(target), testsupport::readFile(source));
        EXPECT_EQ(modeOf(target), earlier);
        struct stat st {};
        ASSERT_EQ(::stat(name.constData(), &st), 0);
        EXPECT_EQ(st.st_gid, group);
    }
}

TEST(NewFileModes, AFileMadeFromNothingHasWhatTheMaskLeaves)
{
    struct Road {
        const char* what;
        std::function<void(const QString& target)> make;
    };
    const Road roads[] = {
        {"a whole file (settings, a print)",
         [](const QString& target) { safefiles::writeWholeFile(target, QByteArray("contents")); }},
        {"a new file of a name of its own (a workbook)",
         [](const QString& target) {
             safefiles::writeNewFile([&](int) { return target; }, [](int fd) { return WriteAt(fd, "contents", 8, 0); },
                                     QStringLiteral("%1 %2"));
         }},
        {"an empty year table",
         [](const QString& target) { EXPECT_TRUE(safefiles::createEmptyTableExclusively(target, kFields, 0x65)); }},
    };
    for (const Road& road : roads) {
        for (const mode_t mask : {mode_t(022), mode_t(002), mode_t(077), mode_t(0)}) {
            SCOPED_TRACE(testing::Message() << road.what << ", mask " << std::oct << mask);
            TempFolder dir;
            const QString target = dir.file(QStringLiteral("Zvdb_25.dbf"));
            {
                const testsupport::CreationMask creation(mask);
                road.make(target);
            }
            EXPECT_EQ(modeOf(target), 0666 & ~mask);
        }
    }
}

}  // namespace
