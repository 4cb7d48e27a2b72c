#include "DbfTestTables.h"
#include "support/ChildProcess.h"
#include "support/KilledRuns.h"
#include "support/TestSupport.h"

#include "dbf/DbfError.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace dbftest;
using testsupport::TempFolder;

namespace {

QString childPath()
{
    return testsupport::binDir() + QStringLiteral("/dbf_append_child");
}

// Every counted record must be whole and hold what the child wrote for it.
void expectRecordsAsWritten(const QString& path)
{
    DbfFile f = DbfFile::open(path);
    QByteArray rec(f.recordLength(), '\0');
    for (std::int64_t i = 0; i < f.recordCount(); ++i) {
        f.readRecord(i, rec.data());
        const QByteArray expected = makeRecord(f, {QString::number(i).rightJustified(10),
                                                   QStringLiteral("UA%1").arg(i, 27, 10, QLatin1Char('0')),
                                                   QStringLiteral("Запис №%1 Київ").arg(i), double(i) * 1.01,
                                                   int(i % 8), QDate(2024, 1, 1).addDays(i % 365), (i % 2) == 0});
        ASSERT_EQ(rec, expected) << "record " << i << " of " << f.recordCount();
    }
}

}  // namespace

TEST(DbfCrashSafety, KilledWriterLeavesOnlyWholeRecords)
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("crash.dbf"));
    int round = 0;
    std::int64_t before = 0;
    // A kill before the child's first record leaves the count as it was;
    // the kill window follows what the runs show, so that the children
    // write on any machine.
    const testsupport::KilledRuns seen = testsupport::KillAtRandomMoments(
        4242, 30000, 60, 240,
        [&](QProcess& child) {
            if (round++ % 3 == 0)  // every third run starts afresh, the others grow the table
                DbfFile::create(path, paymentLikeFields(), 0x65);
            before = DbfFile::open(path).recordCount();
            child.start(childPath(), {path, QStringLiteral("append")});
            ASSERT_TRUE(testsupport::Started(child));
            ASSERT_TRUE(testsupport::Says(child, QStringLiteral("ready")));
        },
        [&] {
            expectRecordsAsWritten(path);
            DbfFile f = DbfFile::open(path, DbfFile::Access::ReadWrite);
            const std::int64_t i = f.recordCount();
            // The table takes appends again after the crash, over any torn bytes.
            f.appendRecord(makeRecord(f, {QString::number(i).rightJustified(10),
                                          QStringLiteral("UA%1").arg(i, 27, 10, QLatin1Char('0')),
                                          QStringLiteral("Запис №%1 Київ").arg(i), double(i) * 1.01, int(i % 8),
                                          QDate(2024, 1, 1).addDays(i % 365), (i % 2) == 0})
                               .constData());
            expectRecordsAsWritten(path);
            return !::testing::Test::HasFailure() && i == before;
        });
    EXPECT_GT(seen.leftAsTheyWere, 0);  // some kills came before the first record
    EXPECT_GT(seen.leftDone, 0);        // the children did write
}

TEST(DbfCrashSafety, FailedWriteIsReportedAndEarlierRowsStay)
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("full.dbf"));
    DbfFile::create(path, paymentLikeFields(), 0x65).close();
    QProcess child;
    child.start(childPath(), {path, QStringLiteral("limit"), QStringLiteral("20000")});
    ASSERT_TRUE(testsupport::Started(child));
    ASSERT_TRUE(testsupport::Ended(child));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("error: Файл ") + path)) << out.toStdString();

    expectRecordsAsWritten(path);
    DbfFile f = DbfFile::open(path);
    EXPECT_GT(f.recordCount(), 50);
    EXPECT_LE(f.header().dataEnd() + 1, 20000);
}
