#include "ServiceTables.h"
#include "support/ChildProcess.h"
#include "support/KilledRuns.h"
#include "support/TestSupport.h"

#include "app/service/DatabaseService.h"
#include "app/service/TableRebuild.h"
#include "core/files/SafeFiles.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "dbf/DbfFile.h"
#include "layouts/TableLayouts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

using namespace servicetest;
using testsupport::readFile;

namespace {

QString childPath()
{
    return testsupport::binDir() + QStringLiteral("/service_pack_child");
}

// Starts the child on the folder; returns once it is about to pack.
void startChild(QProcess& child, const QString& folder)
{
    child.start(childPath(), {folder});
    ASSERT_TRUE(testsupport::Started(child));
    ASSERT_TRUE(testsupport::Says(child, QStringLiteral("ready")));
}

}  // namespace

TEST(PackCrashSafety, AKilledPackLeavesTheOldTableOrTheNewOneNeverLess)
{
    testsupport::TempFolder dir;
    const QString pristine = dir.file(QStringLiteral("pristine.dbf"));
    writeTable(pristine, QStringLiteral("PM.dbf"), 100000, [](std::int64_t i) { return i % 3 == 1; });
    const QByteArray oldBytes = readFile(pristine);
    const QByteArray live = liveRecordsOf(pristine);

    const QString folder = dir.file(QStringLiteral("db"));
    QDir().mkpath(folder);
    layouts::createEmptyTable(*layouts::findLayout(u"Zplat1.Dbf"), folder);
    const QString table = folder + QStringLiteral("/PM.dbf");
    // A file of the user's beside the table, at a name a pack once wrote
    // its copy under: no run, killed or not, takes it for its own.
    const QString usersFile = folder + QStringLiteral("/PM.dbf.new");
    testsupport::writeFile(usersFile, "user file");

    // One undisturbed run tells how long a pack takes here.
    safefiles::copyFile(pristine, table);
    QProcess calibration;
    startChild(calibration, folder);
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(testsupport::Ended(calibration));
    const qint64 packMicroseconds = std::max<qint64>(1000, timer.nsecsElapsed() / 1000);
    ASSERT_EQ(calibration.exitCode(), 0) << calibration.readAllStandardOutput().toStdString();
    ASSERT_EQ(recordsOf(table), live);

    const testsupport::KilledRuns seen = testsupport::KillAtRandomMoments(
        20250310, packMicroseconds, 40, 160,
        [&](QProcess& child) {
            safefiles::copyFile(pristine, table);
            startChild(child, folder);
        },
        [&] {
            if (readFile(table) == oldBytes)
                return true;
            EXPECT_EQ(recordsOf(table), live) << "the table holds neither the old file nor the packed one";
            return false;
        });
    EXPECT_EQ(seen.leftAsTheyWere + seen.leftDone, seen.runs);
    EXPECT_GT(seen.leftAsTheyWere, 0);
    EXPECT_GT(seen.leftDone, 0);

    // Whatever a killed run left beside the table does not stop the next
    // one, which clears it away: nothing of the killed runs is left, and
    // the user's file is as it was.
    safefiles::copyFile(pristine, table);
    service::rebuildTable(service::DocumentPackStep(folder, QStringLiteral("PM.dbf")));
    safefiles::waitForRemovals();
    EXPECT_EQ(recordsOf(table), live);
    EXPECT_EQ(readFile(folder + QStringLiteral("/PM.Bak")), oldBytes);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              (QStringList{"PM.Bak", "PM.dbf", "PM.dbf.new", "Zplat1.Dbf"}));
    EXPECT_EQ(readFile(usersFile), QByteArray("user file"));
}

namespace {

// Waits until the writer said it inserted `rows` rows, or an error; what it
// said last.
QString insertedUpTo(QProcess& writer, int rows, QString& said)
{
    const QString wanted = QStringLiteral("inserted %1\n").arg(rows);
    while (!said.contains(wanted) && !said.contains(QLatin1String("error"))
           && writer.waitForReadyRead(testsupport::kChildWait))
        said += QString::fromUtf8(writer.readAllStandardOutput());
    return said;
}

}  // namespace

// Another program inserts rows one by one while the table is packed again
// and again, here and by a third program: each insert waits for the pack's
// lock and goes into the packed table, and a pack that waited for the other
// pack packs the table that took its name. Every row whose INSERT returned
// success is there at the end. The writer inserts in rounds, each begun
// just before a pack here, so that packs and inserts take turns on any
// machine however busy.
TEST(PackWhileWriting, EveryRowAnotherProgramInsertedDuringThePacksIsKept)
{
    testsupport::TempFolder dir;
    layouts::createEmptyTable(*layouts::findLayout(u"Zplat1.Dbf"), dir.path());
    const QString table = dir.file(QStringLiteral("PM.dbf"));
    writeTable(table, QStringLiteral("PM.dbf"), 3000, [](std::int64_t i) { return i % 5 == 2; });
    const service::RebuildStep step = service::DocumentPackStep(dir.path(), QStringLiteral("PM.dbf"));

    constexpr int kRows = 400;
    constexpr int kPerRound = 20;
    QProcess writer;
    writer.start(testsupport::binDir() + QStringLiteral("/db_statement_child"),
                 {dir.path(), QStringLiteral("paced"), QString::number(kRows),
                  QStringLiteral("INSERT INTO \"PM.dbf\" (OP, NREE, NAZ) VALUES (1, :n, 'inserted ' || :n)")});
    ASSERT_TRUE(testsupport::Started(writer));
    QProcess packer;
    QString packerSaid;
    QString said;
    int otherPacks = 0;
    int packs = 0;
    for (int inserted = kPerRound; inserted <= kRows; inserted += kPerRound) {
        if (packer.state() == QProcess::NotRunning || packer.waitForFinished(0)) {
            packerSaid += QString::fromUtf8(packer.readAllStandardOutput());
            packer.start(childPath(), {dir.path()});
            ++otherPacks;
        }
        // The round's inserts go while this pack runs: before it takes the
        // table's lock, waiting for it, or after.
        writer.write(QByteArray::number(kPerRound) + '\n');
        writer.waitForBytesWritten(10000);
        EXPECT_NO_THROW(service::rebuildTable(step));
        ++packs;
        if (!insertedUpTo(writer, inserted, said).contains(QStringLiteral("inserted %1\n").arg(inserted)))
            break;
    }
    writer.closeWriteChannel();
    EXPECT_TRUE(testsupport::Ended(writer));
    said += QString::fromUtf8(writer.readAllStandardOutput());
    EXPECT_TRUE(said.contains(QStringLiteral("inserted %1").arg(kRows))) << said.toStdString();
    EXPECT_GT(packs, 1);
    EXPECT_TRUE(testsupport::Ended(packer));
    packerSaid += QString::fromUtf8(packer.readAllStandardOutput());
    EXPECT_EQ(packerSaid.count(QStringLiteral("done")), otherPacks) << packerSaid.toStdString();

    SqlConnection connection(dir.path());
    SqlQuery kept(connection,
                  QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT NREE) FROM \"PM.dbf\" WHERE NAZ LIKE 'inserted %'"));
    kept.open();
    EXPECT_EQ(kept.rows().value(0, 0).toInt(), kRows);
    EXPECT_EQ(kept.rows().value(0, 1).toInt(), kRows);
}
