// Two writers of one table in two processes (a second program, a tool): each
// statement reads its rows and writes them back under the table's lock, so
// neither overwrites the other's change with what it read before it.
#include "DbTestTables.h"

#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace dbtest;

TEST(ConcurrentWriters, TwoProcessesIncrementingOneTableLoseNoIncrement)
{
    testsupport::TempFolder dir;
    Rows rows;
    for (int key = 0; key < 12; ++key) {
        const bool counted = key % 3 == 1;
        rows.push_back({QString(QLatin1Char(counted ? 'A' : 'C')), key, 0, key, QStringLiteral("row %1").arg(key)});
    }
    makeTable(dir.path(), QStringLiteral("Rows.dbf"),
              {c("GRP", 1), n("KEY", 4), n("GEN", 10), n("ND", 10), c("NAZ", 250)}, rows);

    constexpr int kIncrements = 300;
    QProcess writers[2];
    for (QProcess& writer : writers) {
        writer.start(testsupport::binDir() + QStringLiteral("/db_statement_child"),
                     {dir.path(), QStringLiteral("increments"), QString::number(kIncrements)});
        ASSERT_TRUE(testsupport::Started(writer));
    }
    for (QProcess& writer : writers) {
        ASSERT_TRUE(testsupport::Ended(writer));
        const QString out = QString::fromUtf8(writer.readAllStandardOutput());
        ASSERT_EQ(writer.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains(QLatin1String("done"))) << out.toStdString();
    }

    SqlConnection connection(dir.path());
    SqlQuery q(connection, QStringLiteral("SELECT GRP, KEY, GEN, NAZ FROM \"Rows.dbf\""));
    q.open();
    ASSERT_EQ(q.rows().rowCount(), 12);
    for (int r = 0; r < q.rows().rowCount(); ++r) {
        const qint64 key = q.rows().value(r, 1).toLongLong();
        const bool counted = q.rows().value(r, 0).toString() == QLatin1String("A");
        EXPECT_EQ(q.rows().value(r, 2).toLongLong(), counted ? 2 * kIncrements : 0) << "row " << key;
        EXPECT_EQ(q.rows().value(r, 3).toString(), counted
                                                       ? QStringLiteral("gen %1 row %2").arg(2 * kIncrements).arg(key)
                                                       : QStringLiteral("row %1").arg(key))
            << "row " << key;
    }
}
