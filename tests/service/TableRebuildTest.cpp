/*
 * Checks that rebuildTable drops the deleted rows, keeps the live ones in order and leaves the
 * former table as the backup. The fixture puts a template into a temporary folder; a test then
 * writes a table, runs a RebuildStep and compares the files on disk. The bytes to compare with are
 * read before the rebuild, because afterwards the table's name belongs to the packed copy.
 * Failures are provoked by spoilt files or by answers set in safefiles, which outlast a call and
 * have to be set back to 0. The last tests call safefiles directly, without the fixture.
 */
#include "ServiceTables.h"
#include "support/ForkedChild.h"
#include "support/TestSupport.h"

#include "app/service/DatabaseService.h"
#include "app/service/TableRebuild.h"
#include "core/files/SafeFiles.h"
#include "dbf/DbfError.h"
#include "dbf/DbfFile.h"
#include "dbf/DbfRecord.h"
#include "dbf/FileDescriptor.h"
#include "dbf/TableFiles.h"
#include "layouts/TableLayouts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include <unistd.h>

using namespace servicetest;
using service::RebuildStep;
using service::rebuildTable;
using testsupport::readFile;
using testsupport::TempFolder;

namespace {

// A folder with the payment orders' template, as packing finds it.
class PackFolder : public ::testing::Test {
protected:
    // Only the template is made here; each test writes the table it packs, so it can choose the
    // rows, the structure and the spelling of the name.
    void SetUp() override { layouts::createEmptyTable(*layouts::findLayout(u"Zplat1.Dbf"), dir.path()); }
    QString file(const QString& name) const { return dir.file(name); }
    RebuildStep pmStep() const { return service::DocumentPackStep(dir.path(), QStringLiteral("PM.dbf")); }
    // Sorted by name with case counting, so capitals come before small letters; the expected lists
    // have to follow that order.
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }

    TempFolder dir;
};

}  // namespace

TEST_F(PackFolder, AllRowsDeletedLeavesAnEmptyTableAndTheOldRowsInTheBackup)
{
    // The function ignores the row number, so all 25 rows carry the deletion mark and the packed
    // table has nothing to copy.
    writeTable(file("PM.dbf"), QStringLiteral("PM.dbf"), 25, [](std::int64_t) { return true; });
    const QByteArray old = readFile(file("PM.dbf"));

    const auto result = rebuildTable(pmStep());

    EXPECT_EQ(result.rowsBefore, 25);
    EXPECT_EQ(result.rowsKept, 0);
    const DbfFile packed = DbfFile::open(file("PM.dbf"));
    EXPECT_EQ(packed.recordCount(), 0);
    EXPECT_EQ(QFile(file("PM.dbf")).size(), packed.header().headerLength + 1);  // header and end-of-file byte
    EXPECT_EQ(readFile(file("PM.Bak")), old);
    // The copy took the table's name; nothing else is left behind.
    EXPECT_EQ(entries(), (QStringList{"PM.Bak", "PM.dbf", "Zplat1.Dbf"}));
}

TEST_F(PackFolder, KeepsExactlyTheLiveRowsByteForByteInTheirOrder)
{
    // Half the rows deleted, interleaved unevenly: a table read in one go,
    // and one of several chunks, which is read back and synced in threads.
    auto deleted = [](std::int64_t i) { return (i * 37 % 100) < 50; };
    for (const std::int64_t rows : {2000, 16000}) {
        SCOPED_TRACE(rows);
        writeTable(file("PM.dbf"), QStringLiteral("PM.dbf"), rows, deleted);
        QByteArray expected;
        {
            // The expected bytes are built from row numbers and the table's own fields, not read
            // from its records, so a fault in reading records could not hide itself. The block
            // closes the file before the rebuild replaces it.
            const DbfFile old = DbfFile::open(file("PM.dbf"));
            for (std::int64_t i = 0; i < rows; ++i) {
                if (!deleted(i))
                    expected += rowRecord(old, i);
            }
        }
        // 37 and 100 share no factor, so any hundred rows in sequence give each remainder once and
        // exactly 50 of them are deleted. Row 1 gives 37 and goes, row 2 gives 74 and stays. Both
        // row counts are multiples of 100, hence exactly half.
        ASSERT_EQ(expected.size() / DbfFile::open(file("PM.dbf")).recordLength(), rows / 2);
        const QByteArray old = readFile(file("PM.dbf"));

        const auto result = rebuildTable(pmStep());

        EXPECT_TRUE(result.copiedAsStored);
        EXPECT_EQ(result.rowsKept, rows / 2);
        EXPECT_EQ(recordsOf(file("PM.dbf")), expected);
        EXPECT_EQ(readFile(file("PM.Bak")), old);
        // The header is the table's own but for the count and the date.
        const QByteArray packed = readFile(file("PM.dbf"));
        const int headerLength = DbfFile::open(file("PM.dbf")).header().headerLength;
        // In a dbf header the date takes bytes 1 to 3 and the record count bytes 4 to 7, so the
        // comparison starts at byte 8 and runs to the end of the field descriptions.
        EXPECT_EQ(packed.mid(8, headerLength - 8), old.mid(8, headerLength - 8));
        EXPECT_EQ(packed.back(), char(0x1A));
    }
}

// With NAZ at 100 in the table and 160 in the template the records differ in length, so live
// records cannot be taken over as stored bytes. The values are therefore checked field by field
// instead of comparing whole records.
TEST_F(PackFolder, ACopyWithOtherFieldsIsFilledColumnByColumn)
{
    // An older table whose purpose field is narrower than the template's.
    DbfFieldDefs older = layouts::findLayout(u"PM.dbf")->fields;
    for (auto& f : older) {
        if (f.name == QLatin1String("NAZ"))
            f.length = 100;
    }
    {
        DbfFile t = DbfFile::create(file("PM.dbf"), older, 0x65);
        for (int i = 0; i < 6; ++i) {
            // Only ND, NAZ and S are filled; the other fields stay blank.
            QByteArray r = dbfvalue::blankRecord(t.fields(), t.recordLength());
            dbfvalue::writeText(t.fields()[t.fieldIndex(u"ND")], r.data(), QString::number(i + 1).rightJustified(10),
                                t.codec());
            dbfvalue::writeText(t.fields()[t.fieldIndex(u"NAZ")], r.data(), QStringLiteral("Оплата №%1").arg(i),
                                t.codec());
            // The number is given as a whole with its count of decimals: 12345 with 2 is stored as
            // 123.45.
            dbfvalue::writeNumber(t.fields()[t.fieldIndex(u"S")], r.data(), 12345 + i, 2);
            t.appendRecord(r.constData());
        }
        // Rows count from 0, so this deletes the third one and leaves five. Old row 3 thereby
        // moves to place 2, where it is read back below with ND 4, NAZ ending in 3 and S 12348 /
        // 100 = 123.48.
        t.setDeleted(2, true);
    }

    const auto result = rebuildTable(pmStep());

    EXPECT_FALSE(result.copiedAsStored);
    EXPECT_EQ(result.rowsKept, 5);
    DbfFile packed = DbfFile::open(file("PM.dbf"));
    EXPECT_EQ(packed.fields()[packed.fieldIndex(u"NAZ")].length, 160);
    QByteArray r(packed.recordLength(), '\0');
    packed.readRecord(2, r.data());  // the fourth row of the old table
    EXPECT_EQ(dbfvalue::readValue(packed.fields()[packed.fieldIndex(u"ND")], r.constData(), packed.codec()).toString(),
              QStringLiteral("         4"));
    EXPECT_EQ(dbfvalue::readValue(packed.fields()[packed.fieldIndex(u"NAZ")], r.constData(), packed.codec()).toString(),
              QStringLiteral("Оплата №3"));
    EXPECT_DOUBLE_EQ(
        dbfvalue::readValue(packed.fields()[packed.fieldIndex(u"S")], r.constData(), packed.codec()).toDouble(),
        123.48);
    // The backup keeps the narrow field, as it is the old table itself. The index comes from the
    // packed table, which needs NAZ at the same place in both structures.
    EXPECT_EQ(DbfFile::open(file("PM.Bak")).fields()[packed.fieldIndex(u"NAZ")].length, 100);
}

// Rows 1, 3 and 6 go for their state and row 4, whose state is 0, for its deletion mark. That
// leaves 0, 2 and 5, so the state 50 shows that only the exact value drops a row.
TEST_F(PackFolder, NetworkRowsInState3GoWithTheDeletedOnes)
{
    layouts::createEmptyTable(*layouts::findLayout(u"Zfpo.Dbf"), dir.path());
    const int states[] = {0, 3, 50, 3, 0, 0, 3};
    {
        DbfFile t = DbfFile::open(layouts::createEmptyTable(*layouts::findLayout(u"Fpo.dbf"), dir.path()),
                                  DbfFile::Access::ReadWrite);
        for (int i = 0; i < 7; ++i) {
            QByteArray r = rowRecord(t, i);
            // rowRecord has already put a number derived from the row into IPS, so the state must
            // be written after it. The expected records below are made in the same two steps.
            dbfvalue::writeNumber(t.fields()[t.fieldIndex(u"IPS")], r.data(), states[i], 0);
            t.appendRecord(r.constData());
        }
        t.setDeleted(4, true);
    }
    RebuildStep step;
    step.folder = dir.path();
    step.table = QStringLiteral("Fpo.dbf");
    step.backup = QStringLiteral("Fpo.Bak");
    step.templateName = QStringLiteral("Zfpo.Dbf");
    step.dropField = QStringLiteral("IPS");
    step.dropValue = 3;

    rebuildTable(step);

    DbfFile packed = DbfFile::open(file("Fpo.dbf"));
    QByteArray expected;
    for (int i : {0, 2, 5}) {
        QByteArray r = rowRecord(packed, i);
        dbfvalue::writeNumber(packed.fields()[packed.fieldIndex(u"IPS")], r.data(), states[i], 0);
        expected += r;
    }
    EXPECT_EQ(recordsOf(file("Fpo.dbf")), expected);
    // The backup still has all seven rows, the dropped ones among them.
    EXPECT_EQ(recordCount(file("Fpo.Bak")), 7);
}

TEST_F(PackFolder, WithoutATemplateTheTableIsRebuiltFromItsOwnStructureOrAFieldList)
{
    // The recipient accounts have no template; the orders come from a field list.
    writeTable(file("AccDisKr.dbf"), QStringLiteral("AccDisKr.dbf"), 40, [](std::int64_t i) { return i % 4 == 1; });
    // Neither templateName nor fields is set, which makes the rebuild use the table's own
    // structure.
    RebuildStep own;
    own.folder = dir.path();
    own.table = QStringLiteral("AccDisKr.dbf");
    own.backup = QStringLiteral("AccDisKr.Bak");
    // Taken before the rebuild: 40 rows less the 10 whose number leaves 1 when divided by 4.
    const QByteArray live = liveRecordsOf(file("AccDisKr.dbf"));
    EXPECT_TRUE(rebuildTable(own).copiedAsStored);
    EXPECT_EQ(recordsOf(file("AccDisKr.dbf")), live);

    writeTable(file("Order.dbf"), QStringLiteral("Order.dbf"), 10, [](std::int64_t i) { return i < 3; });
    RebuildStep listed;
    listed.folder = dir.path();
    listed.table = QStringLiteral("Order.dbf");
    listed.backup = QStringLiteral("Order.Bak");
    // The list comes from another layout than the table's, yet the rows are still expected to be
    // copied as stored, so the two structures have to agree.
    listed.fields = layouts::findLayout(u"OrderTmp.Dbf")->fields;
    const QByteArray orders = liveRecordsOf(file("Order.dbf"));
    EXPECT_TRUE(rebuildTable(listed).copiedAsStored);
    EXPECT_EQ(recordsOf(file("Order.dbf")), orders);
}

TEST_F(PackFolder, TableNamesMatchWithoutRegardToCase)
{
    // The step asks for PM.dbf while the disk has pm.DBF and pm.bak. The rebuild has to find both
    // and keep their spelling; otherwise a second table or backup would show up in the list of
    // entries.
    writeTable(file("pm.DBF"), QStringLiteral("PM.dbf"), 10, [](std::int64_t i) { return i % 2 == 0; });
    testsupport::writeFile(file("pm.bak"), "an older backup");
    const QByteArray old = readFile(file("pm.DBF"));

    rebuildTable(pmStep());
    safefiles::waitForRemovals();  // the older backup goes in the background

    EXPECT_EQ(recordCount(file("pm.DBF")), 5);
    EXPECT_EQ(readFile(file("pm.bak")), old);
    EXPECT_EQ(entries(), (QStringList{"Zplat1.Dbf", "pm.DBF", "pm.bak"}));
}

// A run killed halfway leaves its copy, the backup's second name or the
// backup before it behind, under names of the program's own: the next pack
// clears them away and goes through. A file of the user's beside the table
// is no leftover, whatever its name: it stays as it was.
TEST_F(PackFolder, LeftoversOfAKilledPackAreClearedAwayAndTheUsersFilesStay)
{
    // One file put beside the table before a pack, and whether the pack has to remove it. The file
    // is made by a function because the name is only known once it is made, and one case needs the
    // table to exist first.
    struct Case {
        const char* what;
        std::function<QString()> leave;  // leaves it and returns its file name
        bool cleared;
    };
    const auto leftover = [this](const char* target, QStringView ending) {
        // The name comes from the program's own function, so it carries the mark by which a
        // leftover is told from a user's file.
        const QString path = MarkedStagePathOf(file(QString::fromLatin1(target)), ending, true);
        testsupport::writeFile(path, "half written");
        return QFileInfo(path).fileName();
    };
    const Case cases[] = {
        {"the copy", [&] { return leftover("PM.dbf", u".new"); }, true},
        {"the copy, of the table spelt otherwise", [&] { return leftover("pm.DBF", u".new"); }, true},
        {"the backup's new file", [&] { return leftover("PM.Bak", u".new"); }, true},
        {"the backup before it", [&] { return leftover("PM.Bak", u".old"); }, true},
        {"the table's second name",
         [&] {
             const QString path = MarkedStagePathOf(file("PM.Bak"), u".new", true);
             // A hard link gives the table's file a second name, as a run stopped between naming
             // the backup and replacing the table would. Clearing it must remove that name only,
             // never the rows behind it.
             EXPECT_EQ(::link(QFile::encodeName(file("PM.dbf")).constData(), QFile::encodeName(path).constData()), 0);
             return QFileInfo(path).fileName();
         },
         true},
        {"a user's file at the copy's old name",
         [&] {
             testsupport::writeFile(file("PM.dbf.new"), "user file");
             return QStringLiteral("PM.dbf.new");
         },
         false},
        {"a user's file named like a copy, its mark not the program's",
         [&] {
             testsupport::writeFile(file("PM.dbf.0123456789abcdef.new"), "user file");
             return QStringLiteral("PM.dbf.0123456789abcdef.new");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeTable(file("PM.dbf"), QStringLiteral("PM.dbf"), 30, [](std::int64_t i) { return i % 3 == 0; });
        const QByteArray old = readFile(file("PM.dbf"));
        // The backup of the case before would otherwise be there already, and each case is to
        // start without one.
        QFile::remove(file("PM.Bak"));
        const QString left = c.leave();
        const QByteArray leftBytes = readFile(file(left));

        EXPECT_EQ(rebuildTable(pmStep()).rowsKept, 20);
        // Without the wait a file still queued for removal could appear in the list below.
        safefiles::waitForRemovals();
        EXPECT_EQ(recordCount(file("PM.dbf")), 20);
        EXPECT_EQ(readFile(file("PM.Bak")), old);
        QStringList expected{"PM.Bak", "PM.dbf", "Zplat1.Dbf"};
        if (!c.cleared) {
            EXPECT_EQ(readFile(file(left)), leftBytes);
            expected << left;
            // The user's file was added at the end, while entries() returns names in order.
            expected.sort();
        }
        EXPECT_EQ(entries(), expected);
        // Clears a user's file for the next case; where the pack has removed the leftover this
        // does nothing.
        QFile::remove(file(left));
    }
}

TEST_F(PackFolder, AFailedStepLeavesTheTableAsItWas)
{
    // Written once for all cases: as each failure must leave the table untouched, the next case
    // can start from the same bytes.
    writeTable(file("PM.dbf"), QStringLiteral("PM.dbf"), 30, [](std::int64_t i) { return i % 3 == 0; });
    const QByteArray old = readFile(file("PM.dbf"));

    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* message;  // a part of the error's text
    };
    const Case cases[] = {
        {"missing template", [&] { QFile::remove(file("Zplat1.Dbf")); }, "Zplat1.Dbf не знайдено"},
        {"damaged template", [&] { QFile(file("Zplat1.Dbf")).resize(100); }, "Zplat1.Dbf пошкоджено"},
        {"copy cannot be written", [&] { safefiles::setUnnamedFileAnswer(ENOSPC); }, "PM.dbf: не вдалося створити"},
        {"backup cannot be named", [&] { safefiles::setHardLinkAnswer(EIO); }, "PM.Bak"},
        {"field to drop is missing", [&] {}, "NOSUCH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first two cases remove or cut short the template, so it is made anew each time,
        // before arrange can spoil it.
        layouts::createEmptyTable(*layouts::findLayout(u"Zplat1.Dbf"), dir.path());
        c.arrange();
        RebuildStep step = pmStep();
        // arrange cannot reach the step, so this case is picked by its text; the string here and
        // the one in the table of cases must stay the same.
        if (QByteArray(c.what) == "field to drop is missing")
            step.dropField = QStringLiteral("NOSUCH");
        try {
            rebuildTable(step);
            // Reached only if nothing was thrown; without it a rebuild that wrongly succeeds would
            // pass the message check unseen.
            ADD_FAILURE() << "no error";
        } catch (const DbfError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
        }
        // The answers set by arrange would otherwise make the following cases fail for the wrong
        // reason.
        safefiles::setUnnamedFileAnswer(0);
        safefiles::setHardLinkAnswer(0);
        EXPECT_EQ(readFile(file("PM.dbf")), old);
        EXPECT_FALSE(QFile::exists(file("PM.Bak")));
        // Nothing of the copy is left beside the table.
        for (const QString& entry : entries())
            EXPECT_TRUE(entry == "PM.dbf" || entry == "Zplat1.Dbf") << entry.toStdString();
    }
    // A table that is not there is an error too.
    QFile::remove(file("PM.dbf"));
    EXPECT_THROW(rebuildTable(pmStep()), DbfError);
}

// The new content is far longer than the old, so a partial write would show. The second copy has
// no source and must fail before it touches the target.
TEST(SafeFiles, CopyReplacesTheTargetWhole)
{
    TempFolder dir;
    testsupport::writeFile(dir.file("a.dbf"), QByteArray(300000, 'x'));
    testsupport::writeFile(dir.file("b.dbf"), "old");
    safefiles::copyFile(dir.file("a.dbf"), dir.file("b.dbf"));
    EXPECT_EQ(readFile(dir.file("b.dbf")), QByteArray(300000, 'x'));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"a.dbf", "b.dbf"}));
    EXPECT_THROW(safefiles::copyFile(dir.file("none.dbf"), dir.file("b.dbf")), DbfError);
    EXPECT_EQ(readFile(dir.file("b.dbf")), QByteArray(300000, 'x'));
}

// A rename that fails, here onto a folder that holds a file, leaves the
// target as it was and no half-made file beside it, whether a written file
// or a new table was taking the target's place.
TEST(SafeFiles, AFailedRenameLeavesTheTargetAndNoStrayFile)
{
    TempFolder dir;
    const QString target = dir.file("PM.dbf");
    // A folder that is not empty cannot be replaced by renaming a file onto it, which makes the
    // failure certain without any answer set in safefiles.
    ASSERT_TRUE(QDir().mkpath(target));
    testsupport::writeFile(target + QStringLiteral("/inside.txt"), "kept");
    testsupport::writeFile(dir.file("written.new"), "new");

    EXPECT_THROW(safefiles::moveInPlace(dir.file("written.new"), target), DbfError);
    EXPECT_THROW(DbfFile::create(target, layouts::findLayout(u"PM.dbf")->fields, 0x65), DbfError);

    EXPECT_EQ(readFile(target + QStringLiteral("/inside.txt")), QByteArray("kept"));
    // Only files are listed, so the target folder does not count. The empty list means that
    // written.new is gone too: a failed move removes its source.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

// An old backup is deleted in the background by a thread the process keeps
// for such removals; a forked copy of the process, which has no such thread,
// deletes its own at once rather than waiting for it for ever.
TEST(SafeFiles, BackgroundRemovalsAreDoneInTheProcessAndInAForkedCopyOfIt)
{
    TempFolder dir;
    const QString first = dir.file("first.Bak");
    const QString second = dir.file("second.Bak");
    testsupport::writeFile(first, "old");
    testsupport::writeFile(second, "older");

    // This removal comes before the fork on purpose, so that the process already has its removal
    // thread when it is copied.
    safefiles::removeInBackground(first);
    safefiles::waitForRemovals();
    EXPECT_FALSE(QFile::exists(first));

    // A failed expectation inside the child would not reach this process, so the child returns a
    // text instead, empty when all went well, and the checks are made here.
    const testsupport::ForkedEnd end = testsupport::RunForked([&] {
        safefiles::removeInBackground(second);
        safefiles::waitForRemovals();
        return QFile::exists(second) ? QStringLiteral("the file is still there") : QString();
    });
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_EQ(end.said, QString());
    EXPECT_FALSE(QFile::exists(second));
}
