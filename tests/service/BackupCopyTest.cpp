// A table replaced whole keeps its old file as the backup: by a second name
// where the file system gives one, by a durable copy where it gives none
// (FAT answers the second name with EPERM, others with EXDEV, EOPNOTSUPP,
// EMLINK or ENOSYS). Every action that keeps a backup goes through either
// way, the backup holding the old table.
#include "ServiceTables.h"
#include "support/FolderContents.h"
#include "support/TestSupport.h"

#include "app/service/DatabaseService.h"
#include "app/service/TableRebuild.h"
#include "core/files/SafeFiles.h"
#include "core/tables/YearTableImport.h"
#include "db/MemTable.h"
#include "dbf/DbfError.h"
#include "layouts/TableLayouts.h"
#include "reference/ReferenceUpdate.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace servicetest;
using testsupport::readFile;

namespace {

// The second name of a file answered as a file system of the given number
// answers it, while the object stands.
class HardLinkAnswer {
public:
    explicit HardLinkAnswer(int err) { safefiles::setHardLinkAnswer(err); }
    ~HardLinkAnswer() { safefiles::setHardLinkAnswer(0); }
    HardLinkAnswer(const HardLinkAnswer&) = delete;
    HardLinkAnswer& operator=(const HardLinkAnswer&) = delete;
};

// A database folder with a table of each action, and a new reference file
// on a medium.
struct Folder {
    Folder()
    {
        QDir().mkpath(db(QStringLiteral("NDI")));
        QDir().mkpath(dir.file(QStringLiteral("medium")));
        writeTable(db(QStringLiteral("PM.dbf")), QStringLiteral("PM.dbf"), 12,
                   [](std::int64_t i) { return i % 4 == 0; });
        writeTable(db(QStringLiteral("Zvdb_25.dbf")), QStringLiteral("Zvdb_gg.dbf"), 3);
        for (const char* templ : {"Zplat1.Dbf", "Zplat.Dbf"})
            layouts::createEmptyTable(*layouts::findLayout(QString::fromLatin1(templ)), db());
        writeTable(db(QStringLiteral("NDI/Klstt.Dbf")), QStringLiteral("Klstt.dbf"), 5);
        writeTable(dir.file(QStringLiteral("medium/Klstt.Dbf")), QStringLiteral("Klstt.dbf"), 7);
    }
    QString db(const QString& name = {}) const
    {
        return name.isEmpty() ? dir.file(QStringLiteral("db")) : dir.file(QStringLiteral("db/") + name);
    }
    testsupport::TempFolder dir;
};

struct Action {
    const char* what;
    const char* table;  // in the database folder
    const char* backup;
    std::int64_t rowsAfter;
    std::function<void(const Folder&)> run;  // throws DbfError, or shows it
};

const Action kActions[] = {
    {"the pack", "PM.dbf", "PM.Bak", 9,
     [](const Folder& f) { service::rebuildTable(service::DocumentPackStep(f.db(), QStringLiteral("PM.dbf"))); }},
    {"the clear", "PM.dbf", "Pm.Bak", 0,
     [](const Folder& f) {
         service::DatabaseService(f.db(), QDate(2025, 3, 10)).clearDocuments({service::ClearChoice::Pm});
     }},
    {"the year-table import", "Zvdb_25.dbf", "Zvdb_25.bak", 3,
     [](const Folder& f) {
         YearTableImport import;
         import.columns = {QStringLiteral("KVK")};
         import.key = {QStringLiteral("KVK")};
         MemTable rows;
         rows.setFields({{QStringLiteral("KVK"), MemFieldType::Integer, 3, 0}});
         ImportIntoYearTable(import, rows, f.db(QStringLiteral("Zvdb_25.dbf")), f.db(QStringLiteral("Zvdb_25.bak")));
     }},
    {"the reference update", "NDI/Klstt.Dbf", "NDI/Klstt.Bak", 7,
     [](const Folder& f) {
         ReplaceReferenceTable(f.dir.file(QStringLiteral("medium/Klstt.Dbf")), f.db(QStringLiteral("NDI")));
     }},
};

}  // namespace

TEST(BackupCopy, WhereAFileCannotHaveASecondNameTheBackupIsACopy)
{
    const struct {
        int err;
        const char* what;
    } answers[] = {
        {EPERM, "EPERM, as FAT answers"},
        {EXDEV, "EXDEV"},
        {EOPNOTSUPP, "EOPNOTSUPP"},
        {EMLINK, "EMLINK"},
        {ENOSYS, "ENOSYS"},
    };
    for (const auto& answer : answers) {
        for (const Action& action : kActions) {
            SCOPED_TRACE(std::string(action.what) + ", the second name refused with " + answer.what);
            Folder folder;
            const QString table = folder.db(QString::fromLatin1(action.table));
            const QByteArray old = readFile(table);
            testsupport::RecordingSink sink;
            sink.answers = {Answer::Yes};
            QString failure;
            {
                const HardLinkAnswer noLinks(answer.err);
                try {
                    action.run(folder);
                } catch (const DbfError& e) {
                    failure = e.message();
                }
            }
            EXPECT_EQ(failure, QString());
            for (const QString& shown : sink.texts())
                EXPECT_FALSE(shown.contains(QStringLiteral("не вдалося"))) << shown.toStdString();
            EXPECT_EQ(readFile(folder.db(QString::fromLatin1(action.backup))), old);
            EXPECT_EQ(recordCount(table), action.rowsAfter);
            EXPECT_FALSE(QFileInfo::exists(folder.db(QString::fromLatin1(action.backup)) + QStringLiteral(".new")));
        }
    }
}

// Any other answer is a failure of the disk, not a file system without
// links: the action is refused and the table stays as it was.
TEST(BackupCopy, AnotherFailureOfTheSecondNameLeavesTheTable)
{
    for (const Action& action : kActions) {
        SCOPED_TRACE(action.what);
        Folder folder;
        const QString table = folder.db(QString::fromLatin1(action.table));
        const QByteArray old = readFile(table);
        testsupport::RecordingSink sink;
        sink.answers = {Answer::Yes};
        QString failure;
        {
            const HardLinkAnswer noSpace(ENOSPC);
            try {
                action.run(folder);
            } catch (const DbfError& e) {
                failure = e.message();
            }
        }
        for (const QString& shown : sink.texts())
            failure += shown;
        EXPECT_TRUE(failure.contains(QStringLiteral("на диску немає місця"))) << failure.toStdString();
        EXPECT_EQ(readFile(table), old);
    }
}

// A table replaced whole stays shared with whom it was and kept from the
// others: the new file has the old one's permissions and group, whatever
// the file it was made from had (a template, a file on a medium that shows
// every file as everyone's), and whatever the creation mask would take.
TEST(BackupCopy, AReplacedTableKeepsItsPermissionsAndGroup)
{
    const gid_t group = testsupport::AnotherGroup();
    for (const Action& action : kActions) {
        SCOPED_TRACE(action.what);
        Folder folder;
        const QByteArray table = QFile::encodeName(folder.db(QString::fromLatin1(action.table)));
        ASSERT_EQ(::chmod(table.constData(), 0640), 0);
        ASSERT_EQ(::chown(table.constData(), uid_t(-1), group), 0);
        for (const QString& made : {folder.dir.file(QStringLiteral("medium/Klstt.Dbf")),
                                    folder.db(QStringLiteral("Zplat.Dbf")), folder.db(QStringLiteral("Zplat1.Dbf"))})
            ASSERT_EQ(::chmod(QFile::encodeName(made).constData(), 0777), 0);
        testsupport::RecordingSink sink;
        sink.answers = {Answer::Yes};
        QString failure;
        {
            const testsupport::CreationMask mask(077);
            try {
                action.run(folder);
            } catch (const DbfError& e) {
                failure = e.message();
            }
        }
        EXPECT_EQ(failure, QString());
        struct stat st {};
        ASSERT_EQ(::stat(table.constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_EQ(st.st_gid, group);
        EXPECT_EQ(recordCount(folder.db(QString::fromLatin1(action.table))), action.rowsAfter);
    }
}
