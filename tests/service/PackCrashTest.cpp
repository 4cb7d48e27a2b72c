#include "ServiceTables.h"
#include "support/KilledRuns.h"
#include "support/TestSupport.h"

#include "app/service/DatabaseService.h"
#include "app/service/TableRebuild.h"
#include "core/SafeFiles.h"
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
    ASSERT_TRUE(child.waitForStarted(10000));
    ASSERT_TRUE(child.waitForReadyRead(10000));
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

    // One undisturbed run tells how long a pack takes here.
    safefiles::copyFile(pristine, table);
    QProcess calibration;
    startChild(calibration, folder);
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(calibration.waitForFinished(120000));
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

    // Whatever a killed run left beside the table does not stop the next one.
    safefiles::copyFile(pristine, table);
    service::rebuildTable(service::DocumentPackStep(folder, QStringLiteral("PM.dbf")));
    EXPECT_EQ(recordsOf(table), live);
    EXPECT_EQ(readFile(folder + QStringLiteral("/PM.Bak")), oldBytes);
}
