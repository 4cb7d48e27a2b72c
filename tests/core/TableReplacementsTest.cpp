// Tables replaced or made whole from a template or a field list: a replace
// keeps to the old table's lock as a statement does, and a table two
// programs make at once is made once.
#include "support/FolderContents.h"
#include "support/LockHolder.h"
#include "support/TestSupport.h"

#include "core/files/SafeFiles.h"
#include "core/tables/WorkTables.h"
#include "core/tables/YearTableImport.h"
#include "db/MemTable.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "dbf/DbfError.h"
#include "dbf/DbfFile.h"
#include "dbf/FileDescriptor.h"
#include "dbf/TDBF.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

using testsupport::readFile;
using testsupport::TempFolder;

namespace {

const DbfFieldDefs kFields = {{QStringLiteral("KEKV"), DbfType::Numeric, 4, 0}};

// An empty table of one field.
void makeEmpty(const QString& path)
{
    DbfFile::create(path, kFields, 0x65).close();
}

// An empty year table of a department's sums by code.
void makeYearTable(const QString& path)
{
    DbfFile::create(path,
                    {{QStringLiteral("KVK"), DbfType::Numeric, 3, 0},
                     {QStringLiteral("KEKV"), DbfType::Numeric, 4, 0},
                     {QStringLiteral("S"), DbfType::Numeric, 12, 0}},
                    0x65)
        .close();
}

QStringList kekvOf(const QString& folder, const QString& table)
{
    SqlConnection connection(folder);
    SqlQuery query(connection, QStringLiteral("SELECT KEKV FROM \"%1\"").arg(table));
    query.open();
    QStringList values;
    for (int r = 0; r < query.rows().rowCount(); ++r)
        values << query.rows().value(r, 0).toString();
    return values;
}

// The files of the folder beside the ones named.
QStringList othersThan(const QString& folder, const QStringList& known)
{
    QStringList others = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : known)
        others.removeAll(name);
    return others;
}

}  // namespace

// A table replaced whole (a work table from its template, a reference
// copy, a table created anew) while another program's transaction keeps it
// locked waits as a statement does and is refused after the wait, the
// table left byte for byte; once that program is done, it is replaced.
TEST(TableReplacements, AReplaceWaitsForAnotherProgramsLockOnTheTable)
{
    struct Case {
        const char* what;
        const char* table;  // in the folder; "NDI/…" for the reference folder
        std::function<void(const TempFolder&)> replace;
    };
    const Case cases[] = {
        {"a work table from its template", "ZmChRTmp.Dbf",
         [](const TempFolder& dir) {
             CopyTableFromTemplate(dir.path(), QStringLiteral("Tpl.dbf"), QStringLiteral("ZmChRTmp.Dbf"));
         }},
        {"a table from its template", "Rows.dbf",
         [](const TempFolder& dir) {
             CopyTableFromTemplate(dir.path(), QStringLiteral("Tpl.dbf"), QStringLiteral("Rows.dbf"));
         }},
        {"the copy of a reference table", "Klstt.Dbf",
         [](const TempFolder& dir) {
             // A reference the copy does not hold (a wider code): a copy
             // that holds its reference is never written, so never waits.
             DbfFile::create(dir.file(QStringLiteral("NDI/Klstt.Dbf")),
                             {{QStringLiteral("KEKV"), DbfType::Numeric, 6, 0}}, 0x65)
                 .close();
             RefreshReferenceCopy(dir.path(), ReferenceCopy::EconomicCodes);
         }},
        {"a table created anew", "Rows.dbf",
         [](const TempFolder& dir) { makeEmpty(dir.file(QStringLiteral("Rows.dbf"))); }},
        {"a table created anew by TDBF", "Rows.dbf",
         [](const TempFolder& dir) {
             TDBF dbf;
             dbf.setTableName(dir.file(QStringLiteral("Rows.dbf")));
             dbf.AddFieldDefs(QStringLiteral("KEKV"), TDBF::ftN, 0, 4);
             try {
                 dbf.CreateTable();
             } catch (const ED& e) {
                 throw DbfError(e.message());
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        QDir(dir.path()).mkdir(QStringLiteral("NDI"));
        const QString table = QString::fromLatin1(c.table);
        const QString path = dir.file(table);
        makeEmpty(dir.file(QStringLiteral("Tpl.dbf")));
        makeEmpty(path);
        testsupport::LockHolder other(dir.path(), QStringLiteral("INSERT INTO \"%1\" (KEKV) VALUES (2240)").arg(table));
        ASSERT_TRUE(other.holding());
        const QByteArray bytes = readFile(path);
        {
            const testsupport::LockWait wait(std::chrono::milliseconds(200));
            try {
                c.replace(dir);
                ADD_FAILURE() << "replaced while another program held the lock";
            } catch (const DbfError& e) {
                EXPECT_TRUE(e.message().contains(QString::fromUtf8(testsupport::kTableBusy))
                            && e.message().contains(table))
                    << e.message().toStdString();
            }
        }
        EXPECT_EQ(readFile(path), bytes);

        ASSERT_TRUE(other.release()) << other.said().toStdString();
        EXPECT_EQ(kekvOf(dir.path(), table), QStringList{QStringLiteral("2240")});
        c.replace(dir);
        EXPECT_TRUE(kekvOf(dir.path(), table).isEmpty());
    }
}

// A missing table is made where no name shows it and takes its name only
// while the name is free. When another program makes the same table
// meanwhile and writes a row into it, that program's table stays, with its
// row, and this one's is dropped; nothing is left of a make that fails
// either.
TEST(TableReplacements, AMissingTableIsMadeOnceWhenTwoProgramsMakeIt)
{
    struct Case {
        const char* what;
        std::function<void(const TempFolder&)> meanwhile;
        bool made;
        QStringList rows;
    };
    const Case cases[] = {
        {"the name stays free", [](const TempFolder&) {}, true, {}},
        {"another program makes the table and writes a row",
         [](const TempFolder& dir) {
             makeEmpty(dir.file(QStringLiteral("Zvdb_25.dbf")));
             testsupport::LockHolder other(dir.path(),
                                           QStringLiteral("INSERT INTO \"Zvdb_25.dbf\" (KEKV) VALUES (2240)"));
             ASSERT_TRUE(other.release()) << other.said().toStdString();
         },
         false,
         {QStringLiteral("2240")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        makeEmpty(dir.file(QStringLiteral("Tpl.dbf")));
        const QByteArray table = readFile(dir.file(QStringLiteral("Tpl.dbf")));
        const QString target = dir.file(QStringLiteral("Zvdb_25.dbf"));
        const bool made = safefiles::createExclusively(target, [&](int fd) {
            const bool written = WriteAt(fd, table.constData(), std::size_t(table.size()), 0);
            c.meanwhile(dir);
            return written;
        });
        EXPECT_EQ(made, c.made);
        EXPECT_EQ(kekvOf(dir.path(), QStringLiteral("Zvdb_25.dbf")), c.rows);
        EXPECT_EQ(othersThan(dir.path(), {QStringLiteral("Tpl.dbf"), QStringLiteral("Zvdb_25.dbf")}), QStringList());
    }

    // A make that throws (its own failure passes on), or that could not
    // write the table (told naming the table).
    struct Failure {
        std::function<bool(int)> write;
        const char* thrown;
    };
    const Failure failures[] = {
        {[](int fd) -> bool {
             WriteAt(fd, "\x03", 1, 0);
             throw std::runtime_error("the make fails");
         },
         "the make fails"},
        {[](int fd) {
             WriteAt(fd, "\x03", 1, 0);
             errno = ENOSPC;
             return false;
         },
         "Zvdb_25.dbf: не вдалося створити"},
    };
    for (const int unnamedFileAnswer : {0, EOPNOTSUPP}) {
        safefiles::setUnnamedFileAnswer(unnamedFileAnswer);
        for (const Failure& failure : failures) {
            SCOPED_TRACE(failure.thrown);
            TempFolder dir;
            std::string thrown;
            try {
                safefiles::createExclusively(dir.file(QStringLiteral("Zvdb_25.dbf")), failure.write);
            } catch (const std::runtime_error& e) {
                thrown = e.what();
            }
            EXPECT_NE(thrown.find(failure.thrown), std::string::npos) << thrown;
            EXPECT_EQ(othersThan(dir.path(), {}), QStringList()) << unnamedFileAnswer;
        }
    }
    safefiles::setUnnamedFileAnswer(0);
}

// A year-table import keeps the table's lock from its first read to its
// rename: another program that holds the lock with a row not yet committed
// when the import begins is waited for, and its row, committed while the
// import waits, is in the table afterwards beside the file's rows.
TEST(TableReplacements, ARowAnotherProgramCommitsWhileAnImportWaitsIsKept)
{
    TempFolder dir;
    const QString table = dir.file(QStringLiteral("Zvdb_25.dbf"));
    makeYearTable(table);
    {
        SqlConnection connection(dir.path());
        connection.execute(QStringLiteral("INSERT INTO \"Zvdb_25.dbf\" (KVK, KEKV, S) VALUES (230, 2240, 100)"));
    }
    YearTableImport import;
    import.columns = {QStringLiteral("KVK"), QStringLiteral("KEKV"), QStringLiteral("S")};
    import.key = {QStringLiteral("KVK"), QStringLiteral("KEKV")};
    import.sums = {QStringLiteral("S")};
    MemTable file;
    file.setFields({{QStringLiteral("KVK"), MemFieldType::Integer, 3, 0},
                    {QStringLiteral("KEKV"), MemFieldType::Integer, 4, 0},
                    {QStringLiteral("S"), MemFieldType::Integer, 12, 0}});
    file.appendRow({230, 2240, 7});
    file.appendRow({230, 2111, 5});

    testsupport::LockHolder other(dir.path(),
                                  QStringLiteral("INSERT INTO \"Zvdb_25.dbf\" (KVK, KEKV, S) VALUES (230, 2800, 1)"));
    ASSERT_TRUE(other.holding());
    QString failure;
    {
        const testsupport::LockWaitSeen waiting;
        std::thread importing([&] {
            try {
                ImportIntoYearTable(import, file, table, dir.file(QStringLiteral("Zvdb_25.bak")));
            } catch (const DbfError& e) {
                failure = e.message();
            }
        });
        // The other program commits its row only once the import waits.
        EXPECT_TRUE(waiting.wait()) << "the import did not wait for the other program's lock";
        EXPECT_TRUE(other.release()) << other.said().toStdString();
        importing.join();
    }
    EXPECT_EQ(failure, QString());
    SqlConnection connection(dir.path());
    SqlQuery rows(connection, QStringLiteral("SELECT KEKV, S FROM \"Zvdb_25.dbf\" ORDER BY KEKV"));
    rows.open();
    QStringList kept;
    for (int r = 0; r < rows.rows().rowCount(); ++r)
        kept << QStringLiteral("%1 %2").arg(rows.rows().value(r, 0).toInt()).arg(rows.rows().value(r, 1).toInt());
    EXPECT_EQ(kept, (QStringList{"2111 5", "2240 7", "2800 1"}));
}

// A year table whose header counts one record fewer than the file holds:
// the last is another program's, its count not yet written. An import that
// would add rows over it is refused, naming the table, before anything is
// written (no backup, no copy); one that only overwrites sums goes on and
// leaves that record past the count.
TEST(TableReplacements, AnImportThatWouldAddOverARecordPastTheCountIsRefusedBeforeAnyWrite)
{
    struct Case {
        const char* name;
        int kekv;  // of the file's one row: 2240 is the table's, 2111 new
        bool refused;
    };
    const Case cases[] = {
        {"a row to add", 2111, true},
        {"a sum to overwrite", 2240, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const QString table = dir.file(QStringLiteral("Zvdb_25.dbf"));
        makeYearTable(table);
        {
            SqlConnection connection(dir.path());
            connection.execute(QStringLiteral("INSERT INTO \"Zvdb_25.dbf\" (KVK, KEKV, S) VALUES (230, 2240, 100)"));
            connection.execute(QStringLiteral("INSERT INTO \"Zvdb_25.dbf\" (KVK, KEKV, S) VALUES (230, 2800, 1)"));
        }
        // The second record's count taken back: it lies past the count.
        QByteArray bytes = readFile(table);
        bytes[4] = 1;
        testsupport::writeFile(table, bytes);
        ASSERT_EQ(DbfFile::open(table).recordCount(), 1);

        YearTableImport import;
        import.columns = {QStringLiteral("KVK"), QStringLiteral("KEKV"), QStringLiteral("S")};
        import.key = {QStringLiteral("KVK"), QStringLiteral("KEKV")};
        import.sums = {QStringLiteral("S")};
        MemTable file;
        file.setFields({{QStringLiteral("KVK"), MemFieldType::Integer, 3, 0},
                        {QStringLiteral("KEKV"), MemFieldType::Integer, 4, 0},
                        {QStringLiteral("S"), MemFieldType::Integer, 12, 0}});
        file.appendRow({230, c.kekv, 7});
        const auto before = testsupport::FolderContents(dir.path());

        QString failure;
        try {
            ImportIntoYearTable(import, file, table, dir.file(QStringLiteral("Zvdb_25.bak")));
        } catch (const DbfError& e) {
            failure = e.message();
        }
        if (c.refused) {
            EXPECT_TRUE(failure.startsWith(QStringLiteral("Файл %1:").arg(table))) << failure.toStdString();
            EXPECT_FALSE(failure.contains(QStringLiteral(".new"))) << failure.toStdString();
            EXPECT_EQ(testsupport::FolderContents(dir.path()), before);
        } else {
            EXPECT_EQ(failure, QString());
            EXPECT_EQ(kekvOf(dir.path(), QStringLiteral("Zvdb_25.dbf")), QStringList{"2240"});
            EXPECT_EQ(readFile(table).size(), bytes.size());
        }
    }
}
