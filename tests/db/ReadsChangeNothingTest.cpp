// A read changes nothing: records past a table's count that no journal of
// the program accounts for (another program appending, a stale count over
// whole records, a torn record) stay as they are on every way of reading,
// the file's bytes and times as found; and another program that appends
// without taking the table's lock loses nothing to reads beside it.
#include "DbTestTables.h"

#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "dbf/DbfTable.h"
#include "dbf/TDBF.h"
#include "dbf/TXBase.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>

using namespace dbtest;
using testsupport::readFile;
using testsupport::TempFolder;
using testsupport::writeFile;

namespace {

constexpr int kRows = 20;

QString makeRows(const QString& folder)
{
    Rows rows;
    for (int k = 0; k < kRows; ++k)
        rows.push_back({k, QStringLiteral("рядок %1").arg(k)});
    makeTable(folder, QStringLiteral("T.dbf"), {n("K", 6), c("NAZ", 20)}, rows);
    return folder + QStringLiteral("/T.dbf");
}

// The header's record count set to `count`, nothing else touched.
void setCount(QByteArray& table, std::uint32_t count)
{
    for (int i = 0; i < 4; ++i)
        table[4 + i] = char((count >> (8 * i)) & 0xFF);
}

// A record as the table holds it, for row `k`.
QByteArray recordOf(const QString& path, int k)
{
    const DbfFile f = DbfFile::open(path);
    QByteArray record(f.recordLength(), ' ');
    dbfvalue::writeValue(f.fields()[0], record.data(), k, f.codec());
    dbfvalue::writeValue(f.fields()[1], record.data(), QStringLiteral("рядок %1").arg(k), f.codec());
    return record;
}

struct Times {
    timespec modified{};
    timespec changed{};
    bool operator==(const Times& o) const
    {
        return modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec
               && changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

Times timesOf(const QString& path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return {st.st_mtim, st.st_ctim};
}

qlonglong count(SqlConnection& connection, const QString& sql = QStringLiteral("SELECT COUNT(*) FROM \"T.dbf\""))
{
    SqlQuery q(connection, sql);
    q.open();
    return q.rows().value(0, 0).toLongLong();
}

}  // namespace

TEST(ReadsChangeNothing, RecordsPastTheCountStayAsTheyAreOnEveryWayOfReading)
{
    struct Tail {
        const char* name;
        // The table's bytes as another program left them, from the
        // program's own table of kRows rows; the rows a reader counts.
        std::function<QByteArray(const QString& path, const QByteArray& own)> make;
        qlonglong counted;
    };
    const Tail tails[] = {
        {"whole records another program is appending",
         [](const QString& path, const QByteArray& own) {
             return own.left(own.size() - 1) + recordOf(path, kRows) + recordOf(path, kRows + 1) + char(0x1A);
         },
         kRows},
        {"a record torn in the middle",
         [](const QString& path, const QByteArray& own) {
             return own.left(own.size() - 1) + recordOf(path, kRows).left(9);
         },
         kRows},
        {"whole records under a count that lags ten behind",
         [](const QString&, const QByteArray& own) {
             QByteArray bytes = own;
             setCount(bytes, kRows - 10);
             return bytes;
         },
         kRows - 10},
    };
    struct Road {
        const char* name;
        std::function<qlonglong(const QString& path)> read;  // the rows it counts, or -1
    };
    const Road roads[] = {
        {"DbfFile for reading", [](const QString& p) { return qlonglong(DbfFile::open(p).recordCount()); }},
        {"DbfFile for writing",
         [](const QString& p) { return qlonglong(DbfFile::open(p, DbfFile::Access::ReadWrite).recordCount()); }},
        {"a handle that reads its header again",
         [](const QString& p) {
             DbfFile f = DbfFile::open(p);
             f.refresh();
             return qlonglong(f.recordCount());
         }},
        {"DbfTable",
         [](const QString& p) {
             DbfTable t;
             t.open(p);
             qlonglong rows = 0;
             for (bool more = t.first(); more; more = t.next())
                 ++rows;
             return rows;
         }},
        {"TDBF",
         [](const QString& p) {
             TDBF t;
             t.setTableName(p);
             t.Open();
             return qlonglong(-1);
         }},
        {"TXBase",
         [](const QString& p) {
             TXBase x;
             x.setFilename(p);
             x.setActive(true);
             return qlonglong(x.RecordCount());
         }},
        {"a file handed in",
         [](const QString& p) {
             return qlonglong(DbfFile::open(p, DbfFile::Access::ReadOnly, DbfFile::Ownership::Foreign).recordCount());
         }},
        {"SELECT COUNT(*)",
         [](const QString& p) {
             SqlConnection connection(QFileInfo(p).absolutePath());
             return count(connection);
         }},
        {"SELECT by the engine",
         [](const QString& p) {
             SqlConnection connection(QFileInfo(p).absolutePath());
             return count(connection,
                          QStringLiteral("SELECT COUNT(*) FROM (SELECT K FROM \"T.dbf\" LIMIT -1 OFFSET 0)"));
         }},
        {"a folder handed in",
         [](const QString& p) {
             SqlConnection connection(QFileInfo(p).absolutePath(), DbfFile::Ownership::Foreign);
             return count(connection);
         }},
    };
    TempFolder dir;
    const QString path = makeRows(dir.path());
    const QByteArray own = readFile(path);
    for (const Tail& tail : tails) {
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(tail.name) + ", " + road.name);
            const QByteArray left = tail.make(path, own);
            writeFile(path, left);
            // Times long past: any write would move them.
            const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), past, 0), 0);
            const Times before = timesOf(path);
            const qlonglong counted = road.read(path);
            if (counted >= 0) {
                EXPECT_EQ(counted, tail.counted);
            }
            EXPECT_EQ(readFile(path), left);
            EXPECT_TRUE(timesOf(path) == before);
        }
    }
}

// Another program appends rows without the table's lock (python3-dbf, which
// writes a blank record, then the record, then its count), while fresh
// connections count the rows again and again: not one of its rows is lost,
// and it reads its whole table back.
TEST(ReadsChangeNothing, AProgramAppendingWithoutTheLockLosesNothingToReadsBesideIt)
{
    if (!testsupport::pythonHas(QStringLiteral("dbf")))
        GTEST_SKIP() << "python3-dbf is not installed";
    const char* appender = R"(
import dbf, select, sys
t = dbf.Table(sys.argv[1]); t.open(dbf.READ_WRITE)
first = len(t)
print('appending', flush=True)
i = first
while not select.select([sys.stdin], [], [], 0)[0]:
    t.append((i, 'row %d' % i))
    i += 1
t.close()
t = dbf.Table(sys.argv[1]); t.open(dbf.READ_ONLY)
for k, r in enumerate(t):
    if int(r[0]) != k or r[1].strip() != ('row %d' % k if k >= first else r[1].strip()):
        print('record %d reads %r' % (k, tuple(r)), flush=True)
        sys.exit(1)
print('appended', i - first, 'rows', len(t), flush=True)
)";
    TempFolder dir;
    const QString path = makeRows(dir.path());
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(appender), path});
    ASSERT_TRUE(testsupport::Started(python));
    QString said;
    while (!said.contains(QLatin1String("appending")) && python.waitForReadyRead(testsupport::kChildWait))
        said += QString::fromUtf8(python.readAllStandardOutput());
    ASSERT_TRUE(said.contains(QLatin1String("appending")))
        << said.toStdString() << python.readAllStandardError().toStdString();
    // The reads while it appends, each on a connection of its own as a
    // window opened anew makes, until the reads have seen a thousand of its
    // rows come.
    qlonglong first = -1;
    qlonglong last = 0;
    for (int reads = 0; (reads < 3000 || last < first + 1000) && python.state() == QProcess::Running; ++reads) {
        SqlConnection connection(dir.path());
        const qlonglong now = count(connection);
        if (first < 0)
            first = now;
        EXPECT_GE(now, last);
        last = now;
    }
    ASSERT_EQ(python.state(), QProcess::Running)
        << "the appender stopped: " << python.readAllStandardOutput().toStdString()
        << python.readAllStandardError().toStdString();
    python.write("stop\n");
    python.closeWriteChannel();
    ASSERT_TRUE(testsupport::Ended(python));
    said += QString::fromUtf8(python.readAllStandardOutput());
    EXPECT_EQ(python.exitCode(), 0) << said.toStdString() << python.readAllStandardError().toStdString();
    const QRegularExpressionMatch told = QRegularExpression(QStringLiteral("appended (\\d+) rows (\\d+)")).match(said);
    ASSERT_TRUE(told.hasMatch()) << said.toStdString();
    const qlonglong appended = told.captured(1).toLongLong();
    EXPECT_EQ(told.captured(2).toLongLong(), kRows + appended);

    // The engine reads the same rows, every one whole.
    SqlConnection connection(dir.path());
    SqlQuery q(connection, QStringLiteral("SELECT K, NAZ FROM \"T.dbf\""));
    q.open();
    ASSERT_EQ(q.rows().rowCount(), kRows + appended);
    for (int k = kRows; k < q.rows().rowCount(); ++k) {
        ASSERT_EQ(q.rows().value(k, 0).toLongLong(), k);
        ASSERT_EQ(q.rows().value(k, 1).toString(), QStringLiteral("row %1").arg(k));
    }
    const DbfFile file = DbfFile::open(path);
    EXPECT_EQ(QFileInfo(path).size(), file.header().dataEnd() + 1);
}
