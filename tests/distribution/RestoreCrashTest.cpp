// "Розподіл з архіву" killed at any moment leaves the current distribution
// either as it was or as the archived document, never the empty template
// alone nor part of the archived lines: a child restores a document of
// several thousand lines and is killed somewhere between its start and a
// little past its usual end.
#include "support/ChildProcess.h"
#include "support/KilledRuns.h"
#include "support/TestSupport.h"

#include "core/files/SafeFiles.h"
#include "db/MemTable.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "distribution/DistributionTables.h"
#include "layouts/TableLayouts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

constexpr int kCurrentLines = 40;
constexpr int kArchivedLines = 6000;

// Lines of a document: number, a running KEKV, and a text that repeats both,
// so a torn line shows.
void appendLines(const QString& folder, const QString& table, int number, int count, int kvkd = 0)
{
    MemTable rows({{QStringLiteral("NRGL"), MemFieldType::Integer, 5, 0},
                   {QStringLiteral("KVKD"), MemFieldType::Integer, 3, 0},
                   {QStringLiteral("KEKV"), MemFieldType::Integer, 4, 0},
                   {QStringLiteral("NAZ"), MemFieldType::Text, 200, 0}});
    for (int i = 0; i < count; ++i)
        rows.appendRow({number, kvkd, 1000 + i, QStringLiteral("document %1 line %2").arg(number).arg(1000 + i)});
    SqlConnection connection(folder);
    connection.setAlias(QStringLiteral("tbLines"), rows);
    connection.execute(
        QStringLiteral("INSERT INTO \"%1\" (NRGL, KVKD, KEKV, NAZ) SELECT NRGL, KVKD, KEKV, NAZ FROM tbLines")
            .arg(table));
    connection.removeAlias(QStringLiteral("tbLines"));
}

// The current document's number and line count, after checking that every
// line is whole and of that one document.
struct Document {
    int number = -1;
    int lines = 0;
};

Document currentDocument(const QString& folder)
{
    SqlConnection connection(folder);
    SqlQuery q(connection, QStringLiteral("SELECT NRGL, KVKD, KEKV, NAZ FROM \"Vdd.dbf\""));
    q.open();
    const MemTable& t = q.rows();
    Document d;
    d.lines = t.rowCount();
    for (int r = 0; r < t.rowCount(); ++r) {
        const int number = t.value(r, 0).toInt();
        if (d.number < 0)
            d.number = number;
        EXPECT_EQ(number, d.number) << "line " << r << " is of another document";
        EXPECT_EQ(t.value(r, 1).toInt(), 0) << "line " << r;
        EXPECT_EQ(t.value(r, 3).toString(),
                  QStringLiteral("document %1 line %2").arg(number).arg(t.value(r, 2).toInt()))
            << "line " << r << " is torn";
    }
    return d;
}

void startChild(QProcess& child, const QString& folder)
{
    child.start(testsupport::binDir() + QStringLiteral("/distribution_restore_child"), {folder, QStringLiteral("1")});
    ASSERT_TRUE(testsupport::Started(child));
    ASSERT_TRUE(testsupport::Says(child, QStringLiteral("ready")));
}

}  // namespace

TEST(RestoreCrashSafety, AKilledRestoreLeavesTheOldDistributionOrTheArchivedOneNeverTheTemplate)
{
    testsupport::TempFolder dir;
    const QString folder = dir.path();
    const layouts::TableLayout& layout = *layouts::findLayout(u"Zvdd.Dbf");
    layouts::createEmptyTable(layout, folder);
    layouts::createEmptyTable(layout, folder, QStringLiteral("VddArh.dbf"));
    // The archive: the document to restore, with deleted lines (mark 3) of
    // it that stay behind, and another document.
    appendLines(folder, QStringLiteral("VddArh.dbf"), 1, kArchivedLines);
    appendLines(folder, QStringLiteral("VddArh.dbf"), 1, 5, 3);
    appendLines(folder, QStringLiteral("VddArh.dbf"), 2, 7);
    layouts::createEmptyTable(layout, folder, QStringLiteral("Vdd.dbf"));
    appendLines(folder, QStringLiteral("Vdd.dbf"), 3, kCurrentLines);
    const QString current = folder + QStringLiteral("/Vdd.dbf");
    const QString pristine = dir.file(QStringLiteral("pristine.dbf"));
    safefiles::copyFile(current, pristine);
    const QByteArray oldBytes = testsupport::readFile(pristine);

    // One undisturbed run tells how long a restore takes here.
    QProcess calibration;
    startChild(calibration, folder);
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(testsupport::Ended(calibration));
    const qint64 restoreMicroseconds = std::max<qint64>(1000, timer.nsecsElapsed() / 1000);
    ASSERT_EQ(calibration.exitCode(), 0) << calibration.readAllStandardOutput().toStdString();
    const Document restored = currentDocument(folder);
    ASSERT_EQ(restored.number, 1);
    ASSERT_EQ(restored.lines, kArchivedLines);

    const testsupport::KilledRuns seen = testsupport::KillAtRandomMoments(
        20250402, restoreMicroseconds, 30, 120,
        [&](QProcess& child) {
            safefiles::copyFile(pristine, current);
            startChild(child, folder);
        },
        [&] {
            if (testsupport::readFile(current) == oldBytes)
                return true;
            const Document now = currentDocument(folder);
            EXPECT_EQ(now.number, 1) << "Vdd.dbf holds neither the old distribution nor the archived one";
            EXPECT_EQ(now.lines, kArchivedLines) << "Vdd.dbf holds part of the archived distribution";
            return false;
        });
    EXPECT_EQ(seen.leftAsTheyWere + seen.leftDone, seen.runs);
    EXPECT_GT(seen.leftAsTheyWere, 0);
    EXPECT_GT(seen.leftDone, 0);

    // What a killed run left beside the table does not stop the next one.
    safefiles::copyFile(pristine, current);
    SqlConnection database(folder);
    DistributionTables::ReplaceCurrentWithArchived(database, 2);
    const Document second = currentDocument(folder);
    EXPECT_EQ(second.number, 2);
    EXPECT_EQ(second.lines, 7);
}
