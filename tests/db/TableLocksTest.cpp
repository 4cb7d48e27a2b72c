// A table's lock between two processes: a transaction keeps the tables it
// wrote locked until it ends, and a statement that finds a table locked by
// another waits for it a while (a moment here, half a minute in the
// program) and then fails with the program's message, the table left byte
// for byte.
#include "DbTestTables.h"

#include "db/DataError.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "dbf/DbfError.h"
#include "dbf/DbfTable.h"
#include "dbf/FileDescriptor.h"
#include "dbf/TableLock.h"
#include "support/ChildProcess.h"
#include "support/LockHolder.h"
#include "support/TestSupport.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>

using namespace dbtest;

namespace {

const QString kBusy = QString::fromUtf8(testsupport::kTableBusy);

// Twelve rows; GEN counts the updates of group A, ND those of one row.
void makeRows(const QString& folder)
{
    Rows rows;
    for (int key = 0; key < 12; ++key)
        rows.push_back({QString(QLatin1Char(key % 3 == 1 ? 'A' : 'C')), key, 0, key,
                        QStringLiteral("row %1").arg(key)});
    for (const char* name : {"Rows.dbf", "More.dbf"})
        makeTable(folder, QString::fromLatin1(name),
                  {c("GRP", 1), n("KEY", 4), n("GEN", 10), n("ND", 10), c("NAZ", 250)}, rows);
}

QString child()
{
    return testsupport::binDir() + QStringLiteral("/db_statement_child");
}

// A statement run once by another process that waits a moment for a lock:
// what it said.
QString runElsewhere(const QString& folder, const QString& sql)
{
    QProcess process;
    process.start(child(), {folder, QStringLiteral("once"), QStringLiteral("100"), sql});
    if (const ::testing::AssertionResult ended = testsupport::Ended(process); !ended)
        return QStringLiteral("no end: ") + QString::fromStdString(ended.message());
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString valuesOf(const QString& folder, const QString& sql)
{
    SqlConnection conn(folder);
    SqlQuery q(conn, sql);
    q.open();
    QStringList values;
    for (int r = 0; r < q.rows().rowCount(); ++r)
        values << q.rows().value(r, 0).toString();
    return values.join(QLatin1Char(' '));
}

}  // namespace

// While a transaction that wrote a table is open, another process cannot
// write it: it waits and is refused, after the transaction's later
// statements as after its first. Once it ends, the other writes.
TEST(TableLocks, ATransactionKeepsTheTablesItWroteLockedUntilItEnds)
{
    const char* const writes[] = {
        "UPDATE \"Rows.dbf\" SET GEN = GEN + 1 WHERE GRP = 'A'",
        "INSERT INTO \"Rows.dbf\" (GRP, KEY, ND) VALUES ('N', 99, 99)",
        "DELETE FROM \"Rows.dbf\" WHERE KEY = 3",
        "INSERT INTO \"Rows.dbf\" SELECT * FROM \"More.dbf\" WHERE KEY = 5",
    };
    const QString other = QStringLiteral("UPDATE \"Rows.dbf\" SET ND = ND + 100 WHERE KEY = 0");
    for (const char* write : writes) {
        SCOPED_TRACE(write);
        testsupport::TempFolder dir;
        makeRows(dir.path());
        SqlConnection conn(dir.path());
        conn.execute(QStringLiteral("BEGIN"));
        conn.execute(QString::fromUtf8(write));
        QString said = runElsewhere(dir.path(), other);
        EXPECT_TRUE(said.contains(kBusy)) << said.toStdString();
        conn.execute(QStringLiteral("UPDATE \"More.dbf\" SET GEN = 1 WHERE KEY = 0"));
        said = runElsewhere(dir.path(), other);
        EXPECT_TRUE(said.contains(kBusy)) << said.toStdString();
        conn.execute(QStringLiteral("COMMIT"));
        said = runElsewhere(dir.path(), other);
        EXPECT_TRUE(said.contains(QLatin1String("done"))) << said.toStdString();
        EXPECT_EQ(valuesOf(dir.path(), QStringLiteral("SELECT ND FROM \"Rows.dbf\" WHERE KEY = 0")),
                  QStringLiteral("100"));
    }
}

// A statement that finds its table locked by another process fails after
// the wait with the program's message, alone or in a transaction, and the
// table stays byte for byte; once the other lets the lock go, it writes.
TEST(TableLocks, AStatementThatFindsItsTableLockedIsRefusedAndWritesNothing)
{
    testsupport::TempFolder dir;
    makeRows(dir.path());
    testsupport::LockHolder holder(dir.path(), QStringLiteral("UPDATE \"Rows.dbf\" SET GEN = GEN + 1 WHERE GRP = 'A'"));
    ASSERT_TRUE(holder.holding());
    const QString table = dir.file(QStringLiteral("Rows.dbf"));
    const QByteArray bytes = testsupport::readFile(table);

    const testsupport::LockWait wait(std::chrono::milliseconds(200));
    const struct {
        const char* sql;
        bool inTransaction;
    } statements[] = {
        {"UPDATE \"Rows.dbf\" SET GEN = GEN + 10 WHERE GRP = 'A'", false},
        {"UPDATE \"Rows.dbf\" SET GEN = GEN + 10 WHERE GRP = 'A'", true},
        {"INSERT INTO \"Rows.dbf\" (GRP, KEY) VALUES ('N', 99)", false},
        {"DELETE FROM \"Rows.dbf\" WHERE KEY = 3", false},
        {"INSERT INTO \"Rows.dbf\" SELECT * FROM \"More.dbf\"", false},
    };
    for (const auto& s : statements) {
        SCOPED_TRACE(std::string(s.sql) + (s.inTransaction ? " in a transaction" : ""));
        SqlConnection conn(dir.path());
        if (s.inTransaction)
            conn.execute(QStringLiteral("BEGIN"));
        try {
            conn.execute(QString::fromUtf8(s.sql));
            ADD_FAILURE() << "written while another process held the lock";
        } catch (const DataError& e) {
            EXPECT_TRUE(e.message().contains(kBusy)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QLatin1String("Rows.dbf"))) << e.message().toStdString();
        }
        if (s.inTransaction)
            conn.execute(QStringLiteral("ROLLBACK"));
        EXPECT_EQ(testsupport::readFile(table), bytes);
    }

    EXPECT_TRUE(holder.release()) << holder.said().toStdString();
    SqlConnection conn(dir.path());
    conn.execute(QStringLiteral("UPDATE \"Rows.dbf\" SET GEN = GEN + 10 WHERE GRP = 'A'"));
    EXPECT_EQ(valuesOf(dir.path(), QStringLiteral("SELECT DISTINCT GEN FROM \"Rows.dbf\" WHERE GRP = 'A'")),
              QStringLiteral("11"));
}

namespace {

// The writes of a table opened directly, each changing row 0 (group C,
// which the other program's statement leaves alone) or the file's header.
struct DirectWrite {
    const char* what;
    std::function<void(DbfTable&)> write;
};

QByteArray renamedRow(const DbfFile& f)
{
    QByteArray record(f.recordLength(), '\0');
    f.readRecord(0, record.data());
    dbfvalue::writeValue(f.fields()[std::size_t(f.fieldIndex(u"NAZ"))], record.data(), QStringLiteral("written"),
                         f.codec());
    return record;
}

const DirectWrite kDirectWrites[] = {
    {"a record written in place", [](DbfTable& t) { t.file().writeRecord(0, renamedRow(t.file()).constData()); }},
    {"a record appended", [](DbfTable& t) { t.file().appendRecord(renamedRow(t.file()).constData()); }},
    {"a deletion mark", [](DbfTable& t) { t.file().setDeleted(0, true); }},
    {"the code-page mark", [](DbfTable& t) { t.file().setCodePageMark(codepage::kMarkCp1251); }},
    {"a record edited and posted",
     [](DbfTable& t) {
         t.edit();
         t.setValue(QStringLiteral("NAZ"), QStringLiteral("written"));
         t.post();
     }},
};

// Rows.dbf (and More.dbf) in a folder of their own, Rows.dbf opened directly.
struct OpenedRows {
    OpenedRows() : path(dir.file(QStringLiteral("Rows.dbf")))
    {
        makeRows(dir.path());
        table.open(path);
    }
    testsupport::TempFolder dir;
    QString path;
    DbfTable table;
};

// What the write was refused with; empty when it went in.
QString refusalOf(const DirectWrite& w, DbfTable& table)
{
    try {
        w.write(table);
        return {};
    } catch (const DbfError& e) {
        return e.message();
    }
}

}  // namespace

// A table opened directly writes a record, a mark or its header only under
// the table's lock: while another program's transaction keeps it, each
// write waits and is refused with the program's message, the table left
// byte for byte; once that transaction is committed, the write goes in and
// the other program's rows stay as it wrote them.
TEST(TableLocks, DirectWritesWaitForAnotherProgramsLockAndKeepItsChange)
{
    for (const DirectWrite& w : kDirectWrites) {
        SCOPED_TRACE(w.what);
        OpenedRows rows;
        testsupport::LockHolder other(rows.dir.path(),
                                      QStringLiteral("UPDATE \"Rows.dbf\" SET GEN = GEN + 1 WHERE GRP = 'A'"));
        ASSERT_TRUE(other.holding());
        const QByteArray bytes = testsupport::readFile(rows.path);
        {
            const testsupport::LockWait wait(std::chrono::milliseconds(200));
            const QString refusal = refusalOf(w, rows.table);
            EXPECT_TRUE(refusal.contains(kBusy) && refusal.contains(rows.path)) << refusal.toStdString();
        }
        EXPECT_EQ(testsupport::readFile(rows.path), bytes);

        ASSERT_TRUE(other.release()) << other.said().toStdString();
        const QByteArray committed = testsupport::readFile(rows.path);
        w.write(rows.table);
        EXPECT_NE(testsupport::readFile(rows.path), committed);
        EXPECT_EQ(valuesOf(rows.dir.path(), QStringLiteral("SELECT DISTINCT GEN FROM \"Rows.dbf\" WHERE GRP = 'A'")),
                  QStringLiteral("1"));
    }
}

// An edited record is read back and written over under one hold of the
// table's lock: another program that changed the record and holds the lock
// when the edit is posted is waited for, and its change is then found in
// the record; the edit is refused and that change stays, never written
// over by a read-back made before it.
TEST(TableLocks, AnEditedRecordIsReadBackAndWrittenUnderOneHoldOfTheLock)
{
    OpenedRows rows;
    rows.table.edit();
    rows.table.setValue(QStringLiteral("NAZ"), QStringLiteral("mine"));
    testsupport::LockHolder other(rows.dir.path(),
                                  QStringLiteral("UPDATE \"Rows.dbf\" SET NAZ = 'theirs' WHERE KEY = 0"));
    ASSERT_TRUE(other.holding());
    QString refusal;
    {
        const testsupport::LockWaitSeen waiting;
        std::thread edit([&] {
            try {
                rows.table.post();
            } catch (const DbfError& e) {
                refusal = e.message();
            }
        });
        // The other program commits only once the post waits for its lock.
        EXPECT_TRUE(waiting.wait()) << "the post did not wait for the other program's lock";
        EXPECT_TRUE(other.release()) << other.said().toStdString();
        edit.join();
    }
    EXPECT_TRUE(refusal.contains(QStringLiteral("змінено іншою програмою після читання"))) << refusal.toStdString();
    EXPECT_EQ(valuesOf(rows.dir.path(), QStringLiteral("SELECT NAZ FROM \"Rows.dbf\" WHERE KEY = 0")),
              QStringLiteral("theirs"));
}

// A table replaced on disk since it was opened (a pack, a template copy by
// another program) is no longer the table: a direct write into the old
// file would be lost, so it is refused, and the new table is left as it is.
TEST(TableLocks, DirectWritesIntoAFileReplacedSinceItWasOpenedAreRefused)
{
    for (const DirectWrite& w : kDirectWrites) {
        SCOPED_TRACE(w.what);
        OpenedRows rows;
        ASSERT_EQ(std::rename(QFile::encodeName(rows.dir.file(QStringLiteral("More.dbf"))).constData(),
                              QFile::encodeName(rows.path).constData()),
                  0);
        const QByteArray bytes = testsupport::readFile(rows.path);
        const QString refusal = refusalOf(w, rows.table);
        EXPECT_TRUE(refusal.contains(QStringLiteral("змінено іншою програмою"))) << refusal.toStdString();
        EXPECT_EQ(testsupport::readFile(rows.path), bytes);
    }
}

// Another program that changes a table's layout where it lies (a field
// added, each record longer; or two fields of one length swapped, every
// length and every byte of the records as they were) leaves a record the
// program laid out by the header it read no place: its direct write is
// refused, and the table stays as the other program left it.
TEST(TableLocks, DirectWritesOfRecordsLaidOutBeforeTheLayoutChangedInPlaceAreRefused)
{
    const struct {
        const char* what;
        DbfFieldDefs fields;
        bool swapped;  // GEN and ND change places, values and all
    } layouts[] = {
        {"a field added", {c("GRP", 1), n("KEY", 4), n("GEN", 10), n("ND", 10), c("NAZ", 250), c("ADDED", 20)}, false},
        {"two fields of one length swapped",
         {c("GRP", 1), n("KEY", 4), n("ND", 10), n("GEN", 10), c("NAZ", 250)},
         true},
    };
    // Each given the record it writes, made (or the edit begun) before
    // the other program changed the layout.
    const struct {
        const char* what;
        std::function<void(DbfTable&, const QByteArray& record)> write;
    } writes[] = {
        {"a record written in place",
         [](DbfTable& t, const QByteArray& record) { t.file().writeRecord(0, record.constData()); }},
        {"a record appended", [](DbfTable& t, const QByteArray& record) { t.file().appendRecord(record.constData()); }},
        {"a record edited and posted",
         [](DbfTable& t, const QByteArray&) {
             t.setValue(QStringLiteral("NAZ"), QStringLiteral("written"));
             t.setValue(QStringLiteral("ND"), 99);
             t.post();
         }},
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.what);
        testsupport::TempFolder relaidFolder;
        Rows rows;
        for (int key = 0; key < 12; ++key) {
            std::vector<QVariant> row{QString(QLatin1Char(key % 3 == 1 ? 'A' : 'C')), key, layout.swapped ? key : 0,
                                      layout.swapped ? 0 : key, QStringLiteral("row %1").arg(key)};
            if (!layout.swapped)
                row.push_back(QStringLiteral("added"));
            rows.push_back(row);
        }
        makeTable(relaidFolder.path(), QStringLiteral("Rows.dbf"), layout.fields, rows);
        const QByteArray relaid = testsupport::readFile(relaidFolder.file(QStringLiteral("Rows.dbf")));
        for (const auto& w : writes) {
            SCOPED_TRACE(w.what);
            OpenedRows opened;
            QByteArray record = renamedRow(opened.table.file());
            const DbfFile& file = opened.table.file();
            dbfvalue::writeValue(file.fields()[std::size_t(file.fieldIndex(u"ND"))], record.data(), 99, file.codec());
            opened.table.edit();
            testsupport::writeFile(opened.path, relaid);
            QString refusal;
            try {
                w.write(opened.table, record);
            } catch (const DbfError& e) {
                refusal = e.message();
            }
            EXPECT_TRUE(refusal.contains(QStringLiteral("змінено іншою програмою"))) << refusal.toStdString();
            EXPECT_EQ(testsupport::readFile(opened.path), relaid);
        }
    }
}

// An action of this program that holds a table (TableLock) lets the
// program's own statements write it, in a transaction too, rather than
// have them wait for it and so for themselves; another program waits until
// the action and the last such statement are done.
TEST(TableLocks, OwnStatementsWriteUnderTheProgramsHoldAndOthersStillWait)
{
    testsupport::TempFolder dir;
    makeRows(dir.path());
    const QString other = QStringLiteral("UPDATE \"Rows.dbf\" SET ND = ND + 100 WHERE KEY = 0");
    const testsupport::LockWait wait(std::chrono::milliseconds(200));
    SqlConnection conn(dir.path());
    std::optional<TableLock> held(std::in_place, dir.file(QStringLiteral("Rows.dbf")));

    conn.execute(QStringLiteral("UPDATE \"Rows.dbf\" SET GEN = GEN + 1 WHERE GRP = 'A'"));
    EXPECT_TRUE(runElsewhere(dir.path(), other).contains(kBusy));
    conn.execute(QStringLiteral("BEGIN"));
    conn.execute(QStringLiteral("UPDATE \"Rows.dbf\" SET GEN = GEN + 1 WHERE GRP = 'A'"));
    held.reset();
    // The transaction keeps the lock the action left it.
    EXPECT_TRUE(runElsewhere(dir.path(), other).contains(kBusy));
    conn.execute(QStringLiteral("COMMIT"));

    const QString said = runElsewhere(dir.path(), other);
    EXPECT_TRUE(said.contains(QLatin1String("done"))) << said.toStdString();
    EXPECT_EQ(valuesOf(dir.path(), QStringLiteral("SELECT DISTINCT GEN FROM \"Rows.dbf\" WHERE GRP = 'A'")),
              QStringLiteral("2"));
    EXPECT_EQ(valuesOf(dir.path(), QStringLiteral("SELECT ND FROM \"Rows.dbf\" WHERE KEY = 0")), QStringLiteral("100"));
}

namespace {

// Another program's record lock over the whole of a table, held until what
// hold() returns goes; null when it could not be taken.
using HeldLock = std::shared_ptr<void>;
struct OtherRecordLock {
    const char* what;
    std::function<HeldLock(const QString& table)> hold;
};

const OtherRecordLock kOtherRecordLocks[] = {
    {"another process's record lock (fcntl)",
     [](const QString& table) -> HeldLock {
         auto holder = std::make_shared<testsupport::RecordLockHolder>(table);
         return holder->holding() ? holder : nullptr;
     }},
    {"another open file's record lock (OFD)",
     [](const QString& table) -> HeldLock {
         auto fd = std::make_shared<FileDescriptor>(::open(QFile::encodeName(table).constData(), O_RDWR | O_CLOEXEC));
         struct flock whole {};
         whole.l_type = F_WRLCK;
         whole.l_whence = SEEK_SET;
         return fd->get() >= 0 && ::fcntl(fd->get(), F_OFD_SETLK, &whole) == 0 ? fd : nullptr;
     }},
};

// Every way the program writes Rows.dbf: directly, by a statement, and
// under an action's hold of the whole file.
struct AnyWrite {
    std::string what;
    std::function<void(OpenedRows&)> write;
};

std::vector<AnyWrite> anyWrites()
{
    std::vector<AnyWrite> writes;
    for (const DirectWrite& w : kDirectWrites)
        writes.push_back({w.what, [&w](OpenedRows& rows) { w.write(rows.table); }});
    writes.push_back({"a statement", [](OpenedRows& rows) {
                          SqlConnection conn(rows.dir.path());
                          conn.execute(QStringLiteral("UPDATE \"Rows.dbf\" SET NAZ = 'written' WHERE KEY = 0"));
                      }});
    writes.push_back({"a record written under an action's hold", [](OpenedRows& rows) {
                          const TableLock held(rows.path);
                          rows.table.file().writeRecord(0, renamedRow(rows.table.file()).constData());
                      }});
    return writes;
}

}  // namespace

// Other programs on the system (Samba serving Windows programs, Wine,
// LibreOffice) lock a table by a record lock, which never meets a flock:
// while one holds it, every write of the program waits and is refused with
// the program's message, the table left byte for byte; once it lets go, the
// write goes in.
TEST(TableLocks, WritesWaitForAnotherProgramsRecordLock)
{
    for (const OtherRecordLock& lock : kOtherRecordLocks) {
        for (const AnyWrite& w : anyWrites()) {
            SCOPED_TRACE(std::string(lock.what) + ", " + w.what);
            OpenedRows rows;
            HeldLock other = lock.hold(rows.path);
            ASSERT_TRUE(other);
            const QByteArray bytes = testsupport::readFile(rows.path);
            {
                const testsupport::LockWait wait(std::chrono::milliseconds(200));
                QString refusal;
                try {
                    w.write(rows);
                } catch (const DbfError& e) {
                    refusal = e.message();
                }
                EXPECT_TRUE(refusal.contains(kBusy) && refusal.contains(QLatin1String("Rows.dbf")))
                    << refusal.toStdString();
            }
            EXPECT_EQ(testsupport::readFile(rows.path), bytes);

            other.reset();
            w.write(rows);
            EXPECT_NE(testsupport::readFile(rows.path), bytes);
        }
    }
}

// While the program holds a table's lock, to write it or for an action on
// the whole file, another program that asks for a record lock on it is
// refused; once the program lets go, it gets it.
TEST(TableLocks, AnotherProgramsRecordLockWaitsWhileTheProgramHoldsTheTable)
{
    const struct {
        const char* what;
        std::function<std::shared_ptr<void>(OpenedRows&)> hold;
    } holds[] = {
        {"a direct write's lock",
         [](OpenedRows& rows) -> std::shared_ptr<void> { return std::make_shared<DbfFile::Lock>(rows.table.file()); }},
        {"an action's hold",
         [](OpenedRows& rows) -> std::shared_ptr<void> { return std::make_shared<TableLock>(rows.path); }},
        {"an open transaction that wrote the table",
         [](OpenedRows& rows) -> std::shared_ptr<void> {
             auto conn = std::make_shared<SqlConnection>(rows.dir.path());
             conn->execute(QStringLiteral("BEGIN"));
             conn->execute(QStringLiteral("UPDATE \"Rows.dbf\" SET GEN = GEN + 1 WHERE GRP = 'A'"));
             return std::shared_ptr<void>(conn.get(), [conn](void*) { conn->execute(QStringLiteral("COMMIT")); });
         }},
    };
    for (const auto& h : holds) {
        SCOPED_TRACE(h.what);
        OpenedRows rows;
        std::shared_ptr<void> held = h.hold(rows);
        EXPECT_FALSE(testsupport::RecordLockFreeElsewhere(rows.path));
        held.reset();
        EXPECT_TRUE(testsupport::RecordLockFreeElsewhere(rows.path));
    }
}

// The program appends while another program is halfway through an append
// of its own under its record lock: the program's append waits for it and
// lands after the other's record, which stays; both are counted.
TEST(TableLocks, AnAppendWaitsForAnotherProgramsAppendUnderItsRecordLock)
{
    testsupport::TempFolder dir;
    makeTable(dir.path(), QStringLiteral("Rows.dbf"), {c("NAME", 12)}, {{QStringLiteral("first")}});
    const QString path = dir.file(QStringLiteral("Rows.dbf"));
    DbfFile table = DbfFile::open(path, DbfFile::Access::ReadWrite);
    QByteArray mine = dbfvalue::blankRecord(table.fields(), table.recordLength());
    dbfvalue::writeValue(table.fields()[0], mine.data(), QStringLiteral("mine"), table.codec());

    testsupport::HalfwayAppend other(path, QStringLiteral("theirs"));
    ASSERT_TRUE(other.halfway());
    {
        const testsupport::LockWaitSeen waiting;
        std::thread append([&] { table.appendRecord(mine.constData()); });
        // The other program ends its append only once the program's waits.
        EXPECT_TRUE(waiting.wait()) << "the append did not wait for the other program's record lock";
        EXPECT_TRUE(other.finish());
        append.join();
    }
    EXPECT_EQ(valuesOf(dir.path(), QStringLiteral("SELECT NAME FROM \"Rows.dbf\"")),
              QStringLiteral("first theirs mine"));
}
