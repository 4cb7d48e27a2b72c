// A statement that changes several rows is whole or absent after its writer
// is killed at any moment: a child runs a five-row UPDATE and a renumbering
// of twenty rows over and over; after each kill the table must hold every row
// whole, each group all old or all new, and read the same through python3-dbf.
// The table as it is after each kill is kept and python3-dbf reads all the
// copies in one run at the end: one interpreter instead of one a kill.
#include "DbTestTables.h"

#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "support/ChildProcess.h"
#include "support/KilledRuns.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

using namespace dbtest;

namespace {

// The rows of each table named, one list of rows a table.
const char* kReadScript = R"(
import dbf, json, sys
tables = []
for path in sys.argv[1:]:
    t = dbf.Table(path); t.open(dbf.READ_ONLY)
    tables.append([[r[0].strip(), int(r[1]), int(r[2]), int(r[3]), r[4].rstrip()] for r in t])
    t.close()
print(json.dumps(tables))
)";

constexpr int kRows = 65;

// Five rows of group A and twenty of group B, spread among rows that no
// statement touches, so that one statement's rows lie on several pages.
char groupOf(int key)
{
    if (key % 13 == 3)
        return 'A';
    if (key % 3 == 1)
        return 'B';
    return 'C';
}

struct Row {
    QString group;
    qint64 key = 0;
    qint64 gen = 0;
    qint64 nd = 0;
    QString text;
};

std::vector<Row> readRows(SqlConnection& connection)
{
    SqlQuery q(connection, QStringLiteral("SELECT GRP, KEY, GEN, ND, NAZ FROM \"Rows.dbf\""));
    q.open();
    std::vector<Row> rows;
    const MemTable& t = q.rows();
    for (int r = 0; r < t.rowCount(); ++r)
        rows.push_back({t.value(r, 0).toString(), t.value(r, 1).toLongLong(), t.value(r, 2).toLongLong(),
                        t.value(r, 3).toLongLong(), t.value(r, 4).toString()});
    return rows;
}

// The generation of group A and the shift of group B's numbers, after
// checking that every row is whole and each group moved as one.
struct State {
    qint64 generation = -1;
    qint64 shift = -1;
};

State checkRows(const std::vector<Row>& rows)
{
    State state;
    EXPECT_EQ(int(rows.size()), kRows);
    int groupA = 0;
    int groupB = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        EXPECT_EQ(r.key, qint64(i));
        EXPECT_EQ(r.group, QString(QLatin1Char(groupOf(int(i))))) << "row " << i;
        if (r.group == QLatin1String("A")) {
            ++groupA;
            EXPECT_EQ(r.text, QStringLiteral("gen %1 row %2").arg(r.gen).arg(r.key)) << "row " << i << " is torn";
            if (state.generation < 0)
                state.generation = r.gen;
            EXPECT_EQ(r.gen, state.generation) << "row " << i << ": the five-row update is half done";
        } else if (r.group == QLatin1String("B")) {
            ++groupB;
            EXPECT_EQ(r.text, QStringLiteral("nd %1 row %2").arg(r.nd).arg(r.key)) << "row " << i << " is torn";
            if (state.shift < 0)
                state.shift = r.nd - r.key;
            EXPECT_EQ(r.nd - r.key, state.shift) << "row " << i << ": the renumbering is half done";
        } else {
            EXPECT_EQ(r.gen, 7);
            EXPECT_EQ(r.nd, r.key);
            EXPECT_EQ(r.text, QStringLiteral("still row %1").arg(r.key));
        }
    }
    // The statements' sizes the test promises: five rows and twenty.
    EXPECT_EQ(groupA, 5);
    EXPECT_EQ(groupB, 20);
    return state;
}

// python3-dbf's reading of one table: every row whole and each group all
// old or all new on its own, and the same rows as the engine read.
void expectPythonReadsSame(const QJsonArray& read, const std::vector<Row>& rows)
{
    std::vector<Row> theirs;
    for (const QJsonValue& value : read) {
        const QJsonArray row = value.toArray();
        theirs.push_back({row[0].toString(), row[1].toInteger(), row[2].toInteger(), row[3].toInteger(),
                          row[4].toString()});
    }
    checkRows(theirs);
    ASSERT_EQ(theirs.size(), rows.size());
    for (std::size_t i = 0; i < theirs.size(); ++i) {
        const Row& mine = rows[i];
        EXPECT_EQ(theirs[i].group, mine.group) << "row " << i;
        EXPECT_EQ(theirs[i].key, mine.key) << "row " << i;
        EXPECT_EQ(theirs[i].gen, mine.gen) << "row " << i;
        EXPECT_EQ(theirs[i].nd, mine.nd) << "row " << i;
        EXPECT_EQ(theirs[i].text, mine.text) << "row " << i;
    }
}

}  // namespace

TEST(StatementCrash, KilledStatementsLeaveEveryRowWholeAndEachGroupAllOldOrAllNew)
{
    testsupport::TempFolder dir;
    Rows rows;
    for (int key = 0; key < kRows; ++key) {
        const char g = groupOf(key);
        const QString text = g == 'A'   ? QStringLiteral("gen 0 row %1").arg(key)
                             : g == 'B' ? QStringLiteral("nd %1 row %1").arg(key)
                                        : QStringLiteral("still row %1").arg(key);
        rows.push_back({QString(QLatin1Char(g)), key, g == 'C' ? 7 : 0, key, text});
    }
    makeTable(dir.path(), QStringLiteral("Rows.dbf"),
              {c("GRP", 1), n("KEY", 4), n("GEN", 10), n("ND", 10), c("NAZ", 250)}, rows);
    const QString path = dir.file(QStringLiteral("Rows.dbf"));
    const QString journal = path + QStringLiteral("-journal");
    const bool python = testsupport::pythonHas(QStringLiteral("dbf"));
    // The table after each kill and what the engine read from it then.
    testsupport::TempFolder copies;
    QStringList copied;
    std::vector<std::vector<Row>> engineRead;

    // The table as made: generation 0, nothing shifted.
    State last{0, 0};
    int rolledBack = 0;
    QProcess* killed = nullptr;
    // A kill that comes before the child's first statement is done leaves
    // the table as the last one did; the kill window follows what the runs
    // show, so that some statements are done on any machine.
    const testsupport::KilledRuns seen = testsupport::KillAtRandomMoments(
        1905, 40000, 60, 240,
        [&](QProcess& child) {
            killed = &child;
            child.start(testsupport::binDir() + QStringLiteral("/db_statement_child"), {dir.path()});
            ASSERT_TRUE(testsupport::Started(child));
            ASSERT_TRUE(testsupport::Says(child, QStringLiteral("ready")));
        },
        [&] {
            EXPECT_EQ(killed->exitStatus(), QProcess::CrashExit) << killed->readAllStandardOutput().toStdString();
            rolledBack += QFile::exists(journal) ? 1 : 0;
            SqlConnection connection(dir.path());
            const std::vector<Row> now = readRows(connection);
            const State state = checkRows(now);
            if (::testing::Test::HasFailure())
                return false;
            EXPECT_FALSE(QFile::exists(journal));
            // A statement that completed is never taken back.
            EXPECT_GE(state.generation, last.generation);
            EXPECT_GE(state.shift, last.shift);
            const bool asItWas = state.generation == last.generation && state.shift == last.shift;
            last = state;
            const DbfFile file = DbfFile::open(path);
            EXPECT_EQ(file.recordCount(), kRows);
            for (int i = 0; i < kRows; ++i)
                EXPECT_FALSE(isDeleted(file, i));
            if (python) {
                copied << copies.file(QStringLiteral("after-kill-%1.dbf").arg(copied.size() + 1));
                EXPECT_TRUE(QFile::copy(path, copied.last()));
                engineRead.push_back(now);
            }
            return asItWas;
        });
    // A failure above names its kill; what follows counts the kills.
    if (HasFailure())
        return;
    EXPECT_GT(seen.leftAsTheyWere, 0);  // some kills came before a statement was done
    EXPECT_GT(last.generation, 0);      // the children did write
    EXPECT_GT(rolledBack, 0);           // and some kills came in the middle of a statement

    if (!python)
        return;
    const auto r = testsupport::runPython(QString::fromUtf8(kReadScript), copied);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonArray tables = QJsonDocument::fromJson(r.out.toUtf8()).array();
    ASSERT_EQ(tables.size(), qsizetype(engineRead.size()));
    for (qsizetype i = 0; i < tables.size(); ++i) {
        SCOPED_TRACE("python3-dbf, after kill " + std::to_string(i + 1));
        expectPythonReadsSame(tables[i].toArray(), engineRead[std::size_t(i)]);
    }
}
