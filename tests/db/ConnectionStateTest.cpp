// What a connection keeps between statements never answers otherwise than
// the file: a rollback leaves every table usable, a damaged value is refused
// however often it is read, a kept look-up answers only the conditions it
// holds, the connection's own writes are taken into what it keeps, so that
// a register loaded again after a save finds its look-up, and another
// program's change is seen however coarse the file system's clock.
#include "DbTestTables.h"

#include "db/DataError.h"
#include "db/DbfLookups.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "support/PrivateMounts.h"
#include "support/QueryRows.h"
#include "support/SettledFiles.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace dbtest;

namespace {

QStringList select(SqlConnection& conn, const QString& sql, const QVariantMap& parameters = {})
{
    SqlQuery q(conn, sql);
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
        q.setParameter(it.key(), it.value());
    q.open();
    return testsupport::QueryRows(q);
}

// The statement as the engine runs it: an offset makes no plain statement.
QString throughTheEngine(const QString& sql)
{
    return sql + QStringLiteral(" LIMIT -1 OFFSET 0");
}

// A file written in the last moments is trusted for one statement only
// (DbfFile::isSettled): a test of what is kept waits until the files of
// its folder settled.
void letSettle(const QString& folder)
{
    EXPECT_TRUE(testsupport::WaitUntilSettled(folder)) << folder.toStdString();
}

// Twenty accounts over 2000 rows, a number that is the row's own.
void makeAccounts(const QString& folder, const QString& name)
{
    Rows rows;
    for (int i = 0; i < 2000; ++i)
        rows.push_back({QStringLiteral("A%1").arg(i % 20), i, QString::number(i)});
    makeTable(folder, name, {c("ACC", 6), n("K", 6), c("ID", 6)}, rows);
}

// A rollback takes back the tables the transaction made known to the
// engine, and the connection forgets them with it: every later statement
// runs as it would have without the transaction, those of queries prepared
// inside it included, whether the table was read before by a plain load
// (which makes nothing known), by the engine, or not at all.
TEST(ConnectionState, ARollbackLeavesEveryTableUsable)
{
    const QString plainLoad = QStringLiteral("SELECT ID, K FROM \"T.dbf\" WHERE ACC = 'A1'");
    const QString engineLoad = QStringLiteral("SELECT count(*) || '|' || sum(K) FROM \"T.dbf\" WHERE K >= 0");
    struct Case {
        const char* what;
        QStringList before;  // run before BEGIN
        QStringList inside;  // run in the transaction, and again after it
    };
    const Case cases[] = {
        {"read plainly, an update that finds no row", {plainLoad}, {"UPDATE \"T.dbf\" SET K = 0 WHERE ID = 'none'"}},
        {"read plainly, an update of a row", {plainLoad}, {"UPDATE \"T.dbf\" SET K = 0 WHERE ID = '3'"}},
        {"read plainly, an insert and a deletion",
         {plainLoad},
         {"INSERT INTO \"T.dbf\" (ACC, K, ID) VALUES ('A1', 9, 'new')", "DELETE FROM \"T.dbf\" WHERE ID = '41'"}},
        {"read by the engine, another table made known inside",
         {engineLoad},
         {"UPDATE \"T.dbf\" SET K = 0 WHERE ID = '3'", "UPDATE \"U.dbf\" SET K = K + 1 WHERE ACC = 'A2'"}},
        {"never read", {}, {"UPDATE \"U.dbf\" SET K = 0 WHERE ID = 'none'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempFolder dir, alone;
        for (const QString& folder : {dir.path(), alone.path()}) {
            makeAccounts(folder, QStringLiteral("T.dbf"));
            makeAccounts(folder, QStringLiteral("U.dbf"));
        }
        const QByteArray t = testsupport::readFile(dir.file(QStringLiteral("T.dbf")));
        const QByteArray u = testsupport::readFile(dir.file(QStringLiteral("U.dbf")));

        SqlConnection conn(dir.path());
        for (const QString& sql : c.before)
            select(conn, sql);
        std::vector<std::unique_ptr<SqlQuery>> inside;
        conn.execute(QStringLiteral("BEGIN"));
        for (const QString& sql : c.inside) {
            inside.push_back(std::make_unique<SqlQuery>(conn, sql));
            inside.back()->execute();
        }
        conn.execute(QStringLiteral("ROLLBACK"));
        EXPECT_EQ(testsupport::readFile(dir.file(QStringLiteral("T.dbf"))), t);
        EXPECT_EQ(testsupport::readFile(dir.file(QStringLiteral("U.dbf"))), u);

        try {
            EXPECT_EQ(select(conn, plainLoad).size(), 100);
            EXPECT_EQ(select(conn, throughTheEngine(plainLoad)).size(), 100);
            EXPECT_EQ(select(conn, engineLoad), QStringList{"2000|1999000"});
            for (const auto& query : inside)
                query->execute();
        } catch (const DataError& e) {
            ADD_FAILURE() << "after the rollback: " << e.message().toStdString();
        }
        SqlConnection other(alone.path());
        for (const QString& sql : c.inside)
            other.execute(sql);
        for (const QString name : {"T.dbf", "U.dbf"}) {
            EXPECT_EQ(testsupport::readFile(dir.file(name)), testsupport::readFile(alone.file(name)))
                << name.toStdString() << ": the statements after the rollback wrote otherwise than alone";
        }
    }
}

// A value no reader can read is refused by every statement that reads it,
// the first and each after it, while the file stays as it was: whatever
// was kept of the records checked, or of a look-up begun, counts no record
// checked that was refused.
TEST(ConnectionState, AnUnreadableValueIsRefusedOnEveryReading)
{
    testsupport::TempFolder dir;
    makeAccounts(dir.path(), QStringLiteral("T.dbf"));
    {
        DbfFile f = DbfFile::open(dir.file(QStringLiteral("T.dbf")), DbfFile::Access::ReadWrite);
        QByteArray record(f.recordLength(), ' ');
        f.readRecord(1500, record.data());
        std::memcpy(record.data() + f.fields()[1].offset, "  1x00", 6);
        f.writeRecord(1500, record.constData());
    }
    letSettle(dir.path());
    const QString sum = QStringLiteral("SELECT sum(K) FROM \"T.dbf\" WHERE K >= 0");
    const QString count = QStringLiteral("SELECT count(*) FROM \"T.dbf\" WHERE ACC = 'A7'");
    const QString plain = QStringLiteral("SELECT * FROM \"T.dbf\"");
    const QString plainKey = QStringLiteral("SELECT ID FROM \"T.dbf\" WHERE ACC = 'A7'");
    // Each statement of a row is run in turn on one connection.
    const QList<QStringList> sequences{
        {sum, sum},
        {count, count, count, sum},
        {plain, plain, sum},
        {plainKey, plainKey, plainKey, sum, plain},
    };
    for (const QStringList& statements : sequences) {
        SqlConnection conn(dir.path());
        for (qsizetype i = 0; i < statements.size(); ++i) {
            SCOPED_TRACE(statements.join(QStringLiteral("; ")).toStdString() + ", statement " + std::to_string(i + 1));
            try {
                select(conn, statements[i]);
                ADD_FAILURE() << "read the damaged record";
            } catch (const DbfError& e) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("запис №1501, поле K: «1x00» не є числом")))
                    << e.message().toStdString();
            }
        }
    }
}

// A plain statement finds its table's file once per folder: a file replaced,
// renamed to another letter case, reached through a link pointed elsewhere
// or removed since is found again (or missed) as at a first statement.
TEST(ConnectionState, APlainReadFindsItsTableAgainAfterTheFileChanged)
{
    const auto table = [](const QString& path, const QString& id) {
        const QFileInfo file(path);
        makeTable(file.absolutePath(), file.fileName(), {c("ID", 6)}, {{id}});
    };
    struct Case {
        const char* what;
        std::function<void(const testsupport::TempFolder&)> change;
        QStringList rows;  // none: the table is missing
    };
    const Case cases[] = {
        {"replaced",
         [&](const testsupport::TempFolder& dir) {
             table(dir.file(QStringLiteral("T.dbf")), QStringLiteral("new000"));
         },
         {QStringLiteral("new000")}},
        {"renamed to another letter case",
         [](const testsupport::TempFolder& dir) {
             ASSERT_TRUE(QFile::rename(dir.file(QStringLiteral("T.dbf")), dir.file(QStringLiteral("t.DBF"))));
         },
         {QStringLiteral("old000")}},
        {"reached through a link pointed elsewhere",
         [&](const testsupport::TempFolder& dir) {
             table(dir.file(QStringLiteral("Other.dbf")), QStringLiteral("oth000"));
             ASSERT_TRUE(QFile::remove(dir.file(QStringLiteral("T.dbf"))));
             ASSERT_TRUE(QFile::link(dir.file(QStringLiteral("Other.dbf")), dir.file(QStringLiteral("T.dbf"))));
         },
         {QStringLiteral("oth000")}},
        {"removed",
         [](const testsupport::TempFolder& dir) { ASSERT_TRUE(QFile::remove(dir.file(QStringLiteral("T.dbf")))); },
         {}},
    };
    const QString plain = QStringLiteral("SELECT ID FROM \"T.dbf\"");
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.what);
        testsupport::TempFolder dir;
        table(dir.file(QStringLiteral("T.dbf")), QStringLiteral("old000"));
        SqlConnection conn(dir.path());
        ASSERT_EQ(select(conn, plain), QStringList{QStringLiteral("old000")});
        cs.change(dir);
        for (int read = 1; read <= 2; ++read) {
            SCOPED_TRACE(read);
            if (cs.rows.isEmpty()) {
                EXPECT_THROW(select(conn, plain), DataError);
            } else {
                EXPECT_EQ(select(conn, plain), cs.rows);
            }
        }
    }
}

// A record the connection wrote counts as checked only once its check
// passed: a value the write left unreadable (no statement writes one, a
// fault of a writer would) is refused by the next reading, as another's
// write would be, though every record around it was checked before.
TEST(ConnectionState, AnOwnWriteCountsAsCheckedOnlyAfterItsCheck)
{
    testsupport::TempFolder dir;
    makeAccounts(dir.path(), QStringLiteral("T.dbf"));
    letSettle(dir.path());
    DbfFile file = DbfFile::open(dir.file(QStringLiteral("T.dbf")), DbfFile::Access::ReadWrite);
    const auto length = std::size_t(file.recordLength());
    const std::int64_t count = file.recordCount();
    DbfLookups lookups;
    lookups.keepWhileUnchanged(file);
    std::vector<char> records(std::size_t(count) * length);
    lookups.readRecords(file, 0, count, records.data());

    DbfChanges changes;
    std::vector<char>& record = changes.rewrites[1500];
    record.assign(records.begin() + std::ptrdiff_t(1500 * length), records.begin() + std::ptrdiff_t(1501 * length));
    std::memcpy(record.data() + file.fields()[1].offset, "  1x00", 6);
    const auto before = file.state();
    const auto after = file.writeChanges(changes);
    lookups.takeOwnWrite(file, changes, count, before, after);
    for (const std::int64_t first : {std::int64_t(1500), std::int64_t(0)}) {
        SCOPED_TRACE(first);
        try {
            lookups.readRecords(file, first, count - first, records.data());
            ADD_FAILURE() << "read the damaged record";
        } catch (const DbfError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("запис №1501, поле K: «1x00» не є числом")))
                << e.message().toStdString();
        }
    }
}

// A look-up kept from one statement answers another only on what it holds:
// statements that share their first condition and differ in another find
// each their own rows, in either order, read plainly or by the engine.
TEST(ConnectionState, AKeptLookUpAnswersOnlyTheConditionsItHolds)
{
    testsupport::TempFolder dir;
    Rows rows;
    for (int i = 0; i < 1000; ++i)
        rows.push_back({QStringLiteral("n%1").arg(i % 10), QStringLiteral("c%1").arg(i % 300), i % 4,
                        QString::number(i)});
    makeTable(dir.path(), QStringLiteral("T.dbf"), {c("NAZ", 4), c("CODE", 5), n("K", 2), c("ID", 5)}, rows);
    letSettle(dir.path());
    // The rows of a condition, as the table was written.
    const auto idsWhere = [&](auto holds) {
        QStringList ids;
        for (int i = 0; i < 1000; ++i) {
            if (holds(i))
                ids << QString::number(i);
        }
        return ids;
    };
    const QString byName = QStringLiteral("SELECT ID FROM \"T.dbf\" WHERE NAZ = 'n7'");
    const QString byNameAndCode = QStringLiteral("SELECT ID FROM \"T.dbf\" WHERE NAZ = 'n7' AND CODE = 'c207'");
    const QString byNameAndNumber = QStringLiteral("SELECT ID FROM \"T.dbf\" WHERE NAZ = 'n7' AND K = 3");
    const std::map<QString, QStringList> expected{
        {byName, idsWhere([](int i) { return i % 10 == 7; })},
        {byNameAndCode, idsWhere([](int i) { return i % 10 == 7 && i % 300 == 207; })},
        {byNameAndNumber, idsWhere([](int i) { return i % 10 == 7 && i % 4 == 3; })},
    };
    ASSERT_FALSE(expected.at(byNameAndCode).isEmpty());
    const QList<QStringList> orders{
        {byName, byNameAndCode},
        {byNameAndCode, byName},
        {byNameAndNumber, byNameAndCode, byName},
    };
    for (const QStringList& order : orders) {
        for (const bool engine : {false, true}) {
            SqlConnection conn(dir.path());
            for (const QString& sql : order) {
                // Asked three times: the look-up is made at the first asking
                // or the second, and kept for the last.
                for (int time = 1; time <= 3; ++time) {
                    EXPECT_EQ(select(conn, engine ? throughTheEngine(sql) : sql), expected.at(sql))
                        << sql.toStdString() << (engine ? " by the engine" : "") << ", time " << time << " in "
                        << order.join(QStringLiteral("; ")).toStdString();
                }
            }
        }
    }
}

// A look-up made for a plain load holds the tested text and date fields of
// each record by a number of the values met: its candidates and the values
// they are tested on are those of the file, whether two values differ only
// in their padding, are written in the file's code page, belong to a
// deleted record, or are so many (a key and a date of its own in every
// record) that the bytes are held instead, asked before or after that.
TEST(ConnectionState, ALookUpHoldingValuesByNumberFindsTheScansRows)
{
    testsupport::TempFolder dir;
    const QDate start(1900, 1, 1);
    Rows few;
    for (int i = 0; i < 400; ++i)
        few.push_back({QStringLiteral("A%1").arg(i % 4), start.addDays(i % 30), QString::number(i)});
    few.push_back({QStringLiteral("Рахунок"), start.addDays(3), QStringLiteral("cyr")});
    few.push_back({QStringLiteral("*deleted*"), QStringLiteral("A1"), start.addDays(3), QStringLiteral("del")});
    makeTable(dir.path(), QStringLiteral("F.dbf"), {c("ACC", 8), d("DA"), c("ID", 6)}, few);
    {
        // Record 5 (A1) padded with NULs instead of blanks: the same value.
        DbfFile f = DbfFile::open(dir.file(QStringLiteral("F.dbf")), DbfFile::Access::ReadWrite);
        QByteArray record(f.recordLength(), ' ');
        f.readRecord(5, record.data());
        std::memcpy(record.data() + f.fields()[0].offset + 2, "\0\0\0\0\0\0", 6);
        f.writeRecord(5, record.constData());
    }
    Rows many;
    const int kMany = 5000;
    for (int i = 0; i < kMany; ++i)
        many.push_back({QStringLiteral("W%1").arg(i, 5, 10, QLatin1Char('0')), start.addDays(i), QString::number(i)});
    makeTable(dir.path(), QStringLiteral("M.dbf"), {c("ACC", 8), d("DA"), c("ID", 6)}, many);
    letSettle(dir.path());

    QStringList a1FromTheSixthDay;  // of each thirty
    for (int i = 1; i < 400; i += 4) {
        if (i % 30 >= 5)
            a1FromTheSixthDay << QString::number(i);
    }
    const auto load = [](const char* table) {
        return QStringLiteral("SELECT ID FROM \"%1\" WHERE ACC = :a AND DA >= :d").arg(QLatin1String(table));
    };
    const struct {
        const char* what;
        const char* table;
        QString account;
        QDate from;
        QStringList ids;
    } cases[] = {
        {"padded with blanks or NULs", "F.dbf", "A1", start.addDays(5), a1FromTheSixthDay},
        {"in the code page", "F.dbf", "Рахунок", start, {"cyr"}},
        {"a value no record has", "F.dbf", "A9", start, {}},
        {"a value met before the bytes were held", "M.dbf", "W00007", start, {"7"}},
        {"a value met after", "M.dbf", "W04999", start.addDays(4999), {"4999"}},
        {"a date met after", "M.dbf", "W04998", start.addDays(4999), {}},
    };
    SqlConnection conn(dir.path());
    for (const auto& asked : cases) {
        const QVariantMap parameters{{"a", asked.account}, {"d", asked.from}};
        for (int time = 1; time <= 2; ++time) {
            EXPECT_EQ(select(conn, load(asked.table), parameters), asked.ids) << asked.what << ", time " << time;
            EXPECT_EQ(select(conn, throughTheEngine(load(asked.table)), parameters), asked.ids)
                << asked.what << " by the engine, time " << time;
        }
    }
}

// The connection's own writes are taken into the look-ups it keeps: a
// register loaded again after a save reads only the records it finds, as
// the load before the save did (the engine's look-up, which holds its
// records, none), and finds them as the file now holds them, after an
// insert, a change, a deletion mark or a transaction's statements. A write
// by another handle right after the connection's own is seen.
TEST(ConnectionState, AReloadAfterTheConnectionsOwnWriteAnswersFromWhatItKept)
{
    testsupport::TempFolder dir;
    makeAccounts(dir.path(), QStringLiteral("R.dbf"));
    letSettle(dir.path());
    const QString load = QStringLiteral("SELECT ID, K, rowid AS RECNO FROM \"R.dbf\" WHERE ACC = :a AND K >= :k");
    const QVariantMap parameters{{"a", "A7"}, {"k", 0}};
    SqlConnection conn(dir.path());
    // The load, read plainly and by the engine, and what each cost in
    // reads; their rows as a fresh connection, which keeps nothing, reads
    // them from the file.
    const auto reload = [&](const std::string& after) {
        qsizetype found = 0;
        for (const bool engine : {false, true}) {
            const QString sql = engine ? throughTheEngine(load) : load;
            const std::int64_t before = conn.recordsRead();
            const QStringList rows = select(conn, sql, parameters);
            const std::int64_t reads = conn.recordsRead() - before;
            SqlConnection fresh(dir.path());
            EXPECT_EQ(rows, select(fresh, sql, parameters)) << after << (engine ? ", by the engine" : "");
            EXPECT_LE(reads, engine ? 0 : rows.size())
                << after << (engine ? ", by the engine" : "") << ": the load scanned the table";
            found = rows.size();
        }
        return found;
    };
    for (const QString& sql : {load, load, throughTheEngine(load)})
        select(conn, sql, parameters);  // the look-ups are made
    EXPECT_EQ(reload("the look-ups made"), 100);

    const struct {
        const char* what;
        QStringList statements;
        qsizetype rows;  // A7's after them
    } writes[] = {
        {"an insert", {"INSERT INTO \"R.dbf\" (ACC, K, ID) VALUES ('A7', 5, 'new')"}, 101},
        {"a row moved away", {"UPDATE \"R.dbf\" SET ACC = 'B2' WHERE ID = '27'"}, 100},
        {"a row moved in", {"UPDATE \"R.dbf\" SET ACC = 'A7' WHERE ID = '28'"}, 101},
        {"a number changed", {"UPDATE \"R.dbf\" SET K = K + 1 WHERE ACC = 'A7' AND ID = '47'"}, 101},
        {"a deletion", {"DELETE FROM \"R.dbf\" WHERE ID = '67'"}, 100},
        {"a transaction",
         {"BEGIN", "INSERT INTO \"R.dbf\" (ACC, K, ID) VALUES ('A7', 1, 'tx')", "DELETE FROM \"R.dbf\" WHERE ID = '87'",
          "UPDATE \"R.dbf\" SET ACC = 'A7' WHERE ID = '88'", "COMMIT"},
         101},
    };
    for (const auto& w : writes) {
        for (const QString& sql : w.statements)
            conn.execute(sql);
        EXPECT_EQ(reload(std::string("after ") + w.what), w.rows);
    }

    conn.execute(QStringLiteral("UPDATE \"R.dbf\" SET K = 7 WHERE ID = '107'"));
    {
        // In place, of the same size, within the clock's step of the write.
        DbfFile other = DbfFile::open(dir.file(QStringLiteral("R.dbf")), DbfFile::Access::ReadWrite);
        QByteArray record(other.recordLength(), ' ');
        other.readRecord(127, record.data());
        dbfvalue::writeValue(other.fields()[1], record.data(), 999, other.codec());
        other.writeRecord(127, record.constData());
    }
    const QStringList rows = select(conn, load, parameters);
    EXPECT_TRUE(rows.contains(QStringLiteral("127|999|127"))) << rows.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("107|7|107"))) << rows.join(QLatin1Char(' ')).toStdString();
}

// A table whose file was replaced by one with another field is declared
// anew by the first statement that names it, inside a transaction too; a
// rollback takes that back, and every later statement finds the table as
// its file now is, whatever the transaction did with it.
TEST(ConnectionState, ATableDeclaredAnewInARolledBackTransactionStaysUsable)
{
    const QString count = QStringLiteral("SELECT count(*) || '|' || sum(K) FROM \"T.dbf\" WHERE K >= 0");
    const struct {
        const char* what;
        QStringList inside;
    } cases[] = {
        {"an update that finds no row", {"UPDATE \"T.dbf\" SET K = 0 WHERE ID = 'none'"}},
        {"an update of a row", {"UPDATE \"T.dbf\" SET K = 0 WHERE ID = '3'"}},
        {"a reading", {count}},
        {"an insert, then a reading of another table",
         {"INSERT INTO \"T.dbf\" (ACC, K, ID) VALUES ('A1', 1, 'new')", "SELECT count(*) FROM \"U.dbf\""}},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.what);
        testsupport::TempFolder dir;
        makeAccounts(dir.path(), QStringLiteral("T.dbf"));
        makeAccounts(dir.path(), QStringLiteral("U.dbf"));
        SqlConnection conn(dir.path());
        ASSERT_EQ(select(conn, count), QStringList{"2000|1999000"});
        // Replaced by a table of the same rows and a field more.
        Rows rows;
        for (int i = 0; i < 2000; ++i)
            rows.push_back({QStringLiteral("A%1").arg(i % 20), i, QString::number(i), QStringLiteral("n%1").arg(i)});
        makeTable(dir.path(), QStringLiteral("T.dbf"), {c("ACC", 6), n("K", 6), c("ID", 6), c("NOTE", 8)}, rows);

        conn.execute(QStringLiteral("BEGIN"));
        for (const QString& sql : cs.inside)
            conn.execute(sql);
        conn.execute(QStringLiteral("ROLLBACK"));
        try {
            // The new field is known at once: the table is declared anew.
            EXPECT_EQ(select(conn, throughTheEngine(QStringLiteral("SELECT NOTE FROM \"T.dbf\" WHERE ID = '3'"))),
                      QStringList{"n3"});
            EXPECT_EQ(select(conn, QStringLiteral("SELECT NOTE FROM \"T.dbf\" WHERE ID = '3'")), QStringList{"n3"});
            EXPECT_EQ(select(conn, count), QStringList{"2000|1999000"});
            conn.execute(QStringLiteral("UPDATE \"T.dbf\" SET NOTE = 'moved' WHERE ID = '4'"));
            conn.execute(QStringLiteral("INSERT INTO \"T.dbf\" (ACC, K, ID, NOTE) VALUES ('A1', 1, 'after', 'new')"));
            EXPECT_EQ(select(conn, QStringLiteral("SELECT NOTE FROM \"T.dbf\" WHERE ID IN ('4', 'after') ORDER BY ID")),
                      (QStringList{"moved", "new"}));
            EXPECT_EQ(select(conn, QStringLiteral("SELECT count(*) FROM \"U.dbf\" WHERE K >= 0")), QStringList{"2000"});
        } catch (const DataError& e) {
            ADD_FAILURE() << "after the rollback: " << e.message().toStdString();
        }
    }
}

// A block of records counts as checked only when each of its records was:
// a value another program spoilt is refused by every statement that reads
// it, after the connection's own insert too (whose record counts as checked
// once its check passed), after its own update of a record in every word of
// the checks' bits, and after a statement that read the first block only.
// The spoilt record lies in the last word of the first block's checks, in
// the middle of the second block, or beside the inserted record.
TEST(ConnectionState, ASpoiltValueIsRefusedAfterAnInsertBesideCheckedRecords)
{
    // Records of a hundred bytes: 2621 to a block of the engine's scan.
    const int kRecords = 6000;
    const QString firstRows = QStringLiteral("SELECT ID FROM \"T.dbf\" LIMIT 3 OFFSET 1");
    const QString insert = QStringLiteral("INSERT INTO \"T.dbf\" (ACC, K, ID) VALUES ('A7', 5, 'new')");
    // The last record of each word of the checks' bits, named by its number
    // (rowid, from 0), which reads it alone.
    QStringList spread;
    for (int record = 63; record < kRecords; record += 64)
        spread << QString::number(record);
    const QString update =
        QStringLiteral("UPDATE \"T.dbf\" SET K = 7 WHERE rowid IN (%1)").arg(spread.join(QStringLiteral(", ")));
    const QString sum = QStringLiteral("SELECT sum(K) FROM \"T.dbf\" WHERE K >= 0");
    const QString count = QStringLiteral("SELECT count(*) FROM \"T.dbf\" WHERE ACC = 'A7'");
    const QString grouped = QStringLiteral("SELECT ACC, sum(K) FROM \"T.dbf\" GROUP BY ACC");
    const QString all = QStringLiteral("SELECT * FROM \"T.dbf\"");
    // Each statement of a row is run in turn on one connection; the first
    // rows, the inserts and the updates are read and written whole, the
    // others refused.
    const QList<QStringList> sequences{
        {insert, sum, sum},
        {firstRows, insert, sum, count, grouped, all, throughTheEngine(all)},
        {firstRows, insert, insert, grouped, count, sum},
        {insert, firstRows, count, sum},
        {firstRows, update, sum, grouped, count},
        {firstRows, update, insert, grouped, sum},
    };
    const std::int64_t spoilt[] = {2622, 4000, kRecords - 1};
    testsupport::TempFolder dir;
    Rows rows;
    for (int i = 0; i < kRecords; ++i)
        rows.push_back({QStringLiteral("A%1").arg(i % 20), i % 1000, QString::number(i)});
    makeTable(dir.path(), QStringLiteral("T.dbf"), {c("ACC", 6), n("K", 6), c("ID", 6), c("PAD", 81)}, rows);
    // A folder of its own for each case, its table settled before any is read.
    std::vector<QString> folders;
    for (const std::int64_t record : spoilt) {
        for (qsizetype s = 0; s < sequences.size(); ++s) {
            const QString folder = dir.file(QStringLiteral("%1-%2").arg(record).arg(s));
            ASSERT_TRUE(QDir().mkpath(folder));
            ASSERT_TRUE(QFile::copy(dir.file(QStringLiteral("T.dbf")), folder + QStringLiteral("/T.dbf")));
            DbfFile f = DbfFile::open(folder + QStringLiteral("/T.dbf"), DbfFile::Access::ReadWrite);
            QByteArray bytes(f.recordLength(), ' ');
            f.readRecordsUnchecked(record, 1, bytes.data());
            std::memcpy(bytes.data() + f.fields()[1].offset, "  1x00", 6);
            f.writeRecord(record, bytes.constData());
            folders.push_back(folder);
        }
    }
    letSettle(dir.path());
    std::size_t next = 0;
    for (const std::int64_t record : spoilt) {
        for (const QStringList& statements : sequences) {
            SqlConnection conn(folders[next++]);
            for (qsizetype i = 0; i < statements.size(); ++i) {
                const QString& sql = statements[i];
                SCOPED_TRACE("record " + std::to_string(record + 1) + ": "
                             + statements.join(QStringLiteral("; ")).toStdString() + ", statement "
                             + std::to_string(i + 1));
                if (sql == insert || sql == update) {
                    EXPECT_NO_THROW(conn.execute(sql));
                    continue;
                }
                if (sql == firstRows) {
                    EXPECT_NO_THROW(select(conn, sql));
                    continue;
                }
                try {
                    select(conn, sql);
                    ADD_FAILURE() << "read the spoilt record";
                } catch (const DbfError& e) {
                    EXPECT_TRUE(
                        e.message().contains(QStringLiteral("запис №%1, поле K: «1x00» не є числом").arg(record + 1)))
                        << e.message().toStdString();
                }
            }
        }
    }
}

// A state counts as settled once any write to come must change its times,
// on a file system of two-second steps too whose clock lags a tick behind
// the one compared with: not while its last write (or change) lies within
// that much of now, nor when it lies ahead (another machine's clock).
TEST(ConnectionState, AStateSettlesOnceAWriteToComeMustChangeItsTimes)
{
    const std::int64_t now = std::int64_t(1767225600) * 1000000000;
    constexpr std::int64_t ms = 1000000;
    const struct {
        const char* what;
        std::int64_t modified;  // before now
        std::int64_t changed;
        bool settled;
    } cases[] = {
        {"written now", 0, 0, false},
        {"a second back", 1000 * ms, 1000 * ms, false},
        {"two seconds back, the step of FAT", 2000 * ms, 2000 * ms, false},
        {"two seconds and a millisecond back, a tick's lag within", 2001 * ms, 2001 * ms, false},
        {"three seconds back", 3000 * ms, 3000 * ms, true},
        {"an hour back", 3600000 * ms, 3600000 * ms, true},
        {"written an hour back, its status changed now", 3600000 * ms, 0, false},
        {"ahead of now", -5000 * ms, -5000 * ms, false},
    };
    for (const auto& c : cases) {
        DbfFile::State state;
        state.modified = now - c.modified;
        state.changed = now - c.changed;
        EXPECT_EQ(DbfFile::isSettledAt(state, now), c.settled) << c.what;
    }
}

// Tells the times of the files as a file system that keeps them in steps
// would, while it stands.
class TimeStep {
public:
    TimeStep(std::int64_t step, std::int64_t phase) { DbfFile::setTimeStep(step, phase); }
    ~TimeStep() { DbfFile::setTimeStep(0); }
    TimeStep(const TimeStep&) = delete;
    TimeStep& operator=(const TimeStep&) = delete;
};

// One round on a table written anew in `folder`: the connection loads it
// twice (plainly and by the engine) and sums it, keeping what it may;
// another program changes a record in place, moving it into the account or
// spoiling its number; the connection's next load finds the row, and every
// next reading refuses the value. With a `step`, the times are told in such
// steps, the table's writing lying late in its step, well past the second
// before it and the first step of FAT. True when the change fell within
// the step the table was written in, which left the file's size and times
// as they were.
bool aChangeInPlaceIsSeen(const QString& folder, bool spoil, std::int64_t step)
{
    makeAccounts(folder, QStringLiteral("T.dbf"));
    const QString path = folder + QStringLiteral("/T.dbf");
    std::optional<TimeStep> coarse;
    if (step > 0) {
        const std::optional<DbfFile::State> exact = DbfFile::open(path).stateAtHeader();
        constexpr std::int64_t kLeft = 400000000;  // of the step, for the loads and the change
        coarse.emplace(step, std::max(exact->modified, exact->changed) - (step - kLeft));
    }
    const std::optional<DbfFile::State> before = DbfFile::open(path).stateAtHeader();
    const QString load = QStringLiteral("SELECT ID FROM \"T.dbf\" WHERE ACC = 'A7'");
    const QString sum = QStringLiteral("SELECT sum(K) FROM \"T.dbf\" WHERE K >= 0");
    SqlConnection conn(folder);
    for (int time = 1; time <= 2; ++time) {
        EXPECT_EQ(select(conn, load).size(), 100);
        EXPECT_EQ(select(conn, throughTheEngine(load)).size(), 100);
        EXPECT_EQ(select(conn, sum), QStringList{"1999000"});
    }
    {
        DbfFile other = DbfFile::open(path, DbfFile::Access::ReadWrite);
        QByteArray record(other.recordLength(), ' ');
        other.readRecord(3, record.data());
        const DbfField& field = other.fields()[spoil ? 1 : 0];
        std::memcpy(record.data() + field.offset, spoil ? "  1x00" : "A7    ", 6);
        other.writeRecord(3, record.constData());
    }
    const bool withinAStep = DbfFile::open(path).stateAtHeader() == before;
    for (const QString& sql : {load, throughTheEngine(load), sum}) {
        const std::string trace = sql.toStdString() + (withinAStep ? ", within the step" : ", a step later");
        if (!spoil) {
            const QStringList rows = select(conn, sql);
            EXPECT_EQ(rows.size(), sql == sum ? 1 : 101) << trace;
            EXPECT_TRUE(rows.contains(QStringLiteral("3")) || sql == sum) << trace;
            continue;
        }
        try {
            select(conn, sql);
            ADD_FAILURE() << trace << ": read the spoilt record";
        } catch (const DbfError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("запис №4, поле K: «1x00» не є числом")))
                << trace << ": " << e.message().toStdString();
        }
    }
    return withinAStep;
}

// Rounds until a change fell within the step of the table's writing, so
// that the file's state told nothing of it (a round that crossed into the
// next step tells nothing of the coarse times).
void expectChangesInPlaceSeen(const QString& folder, std::int64_t step)
{
    for (const bool spoil : {false, true}) {
        SCOPED_TRACE(spoil ? "a value spoilt" : "a row moved into the account");
        bool withinAStep = false;
        for (int round = 0; round < 20 && !withinAStep && !::testing::Test::HasFailure(); ++round)
            withinAStep = aChangeInPlaceIsSeen(folder, spoil, step);
        EXPECT_TRUE(withinAStep) << "no change fell within the step the table was written in";
    }
}

// Another program's change within the step of a coarse clock leaves the
// file's size and times as they were: the connection trusts a state seen
// that fresh for its statement only. The times as a file system keeps them
// in whole seconds (ext4 with small inodes, many network shares) and in
// two (FAT).
TEST(ConnectionState, AChangeWithinTheStepOfACoarseClockIsSeen)
{
    for (const std::int64_t step : {std::int64_t(1000000000), std::int64_t(2000000000)}) {
        SCOPED_TRACE("times in steps of " + std::to_string(step / 1000000) + " ms");
        testsupport::TempFolder dir;
        expectChangesInPlaceSeen(dir.path(), step);
    }
}

// The same on a file system of whole seconds, where the system lets the
// test mount one of its own.
TEST(ConnectionState, AChangeWithinTheSecondOfAFileSystemOfWholeSecondsIsSeen)
{
    testsupport::TempFolder dir;
    const QString folder = dir.file(QStringLiteral("whole-seconds"));
    const testsupport::PrivateMount mounted(testsupport::PrivateMount::Kind::WholeSecondTimes, folder, dir.path());
    if (!mounted.why.isEmpty())
        GTEST_SKIP() << "No file system of whole seconds of the test's own: " << mounted.why.toStdString();
    makeAccounts(folder, QStringLiteral("T.dbf"));
    const std::optional<DbfFile::State> state = DbfFile::open(folder + QStringLiteral("/T.dbf")).stateAtHeader();
    ASSERT_TRUE(state);
    ASSERT_EQ(state->modified % 1000000000, 0) << "the file system keeps finer times";
    expectChangesInPlaceSeen(folder, 0);
}

// Another program that takes no lock writes a byte of the table's fourth
// record in place: the size stays, only the times may tell.
void writeInPlaceUnlocked(const QString& path)
{
    const DbfHeader header = DbfFile::open(path).header();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(header.headerLength + 3 * std::int64_t(header.recordLength) + 1));
    ASSERT_EQ(file.write("Z", 1), 1);
}

// Whether a write made right after the state was taken, within the step
// the table was written in, moved the state: as a pack asks at its end
// whether another program wrote while it copied.
bool aWriteRightAfterTheStateMovesIt(const QString& folder, std::int64_t step, DbfFile::TimesOfTheFile times)
{
    makeAccounts(folder, QStringLiteral("T.dbf"));
    const QString path = folder + QStringLiteral("/T.dbf");
    std::optional<TimeStep> coarse;
    if (step > 0) {
        const std::optional<DbfFile::State> exact = DbfFile::stateAt(path);
        constexpr std::int64_t kLeft = 400000000;  // of the step, for the state and the write
        coarse.emplace(step, std::max(exact->modified, exact->changed) - (step - kLeft));
    }
    const std::optional<DbfFile::State> before = DbfFile::stateAnyWriteMoves(path, times);
    EXPECT_TRUE(before);
    writeInPlaceUnlocked(path);
    return DbfFile::stateAt(path) != before;
}

TEST(ConnectionState, AWriteRightAfterAStateAnyWriteMovesIsSeenWhateverStepsTheTimesTake)
{
    constexpr std::int64_t s = 1000000000;
    const struct {
        const char* what;
        std::int64_t step;
        DbfFile::TimesOfTheFile times;
    } cases[] = {
        {"the system's own times", 0, DbfFile::TimesOfTheFile::MayBePutBack},
        {"whole seconds", s, DbfFile::TimesOfTheFile::MayBePutBack},
        {"two seconds, as FAT", 2 * s, DbfFile::TimesOfTheFile::MayBePutBack},
        {"whole seconds, the file's times left alone", s, DbfFile::TimesOfTheFile::LeftAlone},
    };
    for (const auto& c : cases) {
        testsupport::TempFolder dir;
        EXPECT_TRUE(aWriteRightAfterTheStateMovesIt(dir.path(), c.step, c.times)) << c.what;
    }
    testsupport::TempFolder dir;
    const QString folder = dir.file(QStringLiteral("whole-seconds"));
    const testsupport::PrivateMount mounted(testsupport::PrivateMount::Kind::WholeSecondTimes, folder, dir.path());
    if (!mounted.why.isEmpty())
        GTEST_SKIP() << "No file system of whole seconds of the test's own: " << mounted.why.toStdString();
    EXPECT_TRUE(aWriteRightAfterTheStateMovesIt(folder, 0, DbfFile::TimesOfTheFile::MayBePutBack))
        << "on a file system of whole seconds";
}

// Where the file's times are left as they are (a file another user owns),
// the step of its last write is waited out once: another program that
// writes the file again and again, more often than every two seconds, is
// not waited for as long as it writes; the state is refused with the file
// named. A time ahead of the clock (a server whose clock runs ahead) is no
// step to wait out: the state is taken at once.
TEST(ConnectionState, AStateWhoseTimesStayIsWaitedForOneStepAtMost)
{
    testsupport::TempFolder dir;
    makeAccounts(dir.path(), QStringLiteral("T.dbf"));
    const QString path = dir.file(QStringLiteral("T.dbf"));
    const QByteArray name = QFile::encodeName(path);
    constexpr auto times = DbfFile::TimesOfTheFile::LeftAlone;

    const timespec ahead[2] = {{0, UTIME_OMIT}, {std::time(nullptr) + 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), ahead, 0), 0);
    try {
        EXPECT_TRUE(DbfFile::stateAnyWriteMoves(path, times));
    } catch (const DbfError& e) {
        ADD_FAILURE() << "a time ahead of the clock was waited for: " << e.message().toStdString();
    }

    std::atomic<bool> done{false};
    std::atomic<bool> written{false};
    // It writes the end-of-file byte again, which moves the times and
    // nothing else, until the state is given.
    std::thread writer([&] {
        const int fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
        const off_t end = ::lseek(fd, 0, SEEK_END);
        while (!done && ::pwrite(fd, "\x1a", 1, end - 1) == 1) {
            written = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        written = true;
        ::close(fd);
    });
    // The time ahead is gone once the other program wrote.
    while (!written)
        std::this_thread::yield();
    QString refusal;
    try {
        DbfFile::stateAnyWriteMoves(path, times);
    } catch (const DbfError& e) {
        refusal = e.message();
    }
    done = true;
    writer.join();
    EXPECT_TRUE(refusal.contains(path) && refusal.contains(QStringLiteral("безперервно змінює інша програма")))
        << "waited for as long as the other program wrote: " << refusal.toStdString();
}

}  // namespace
