// The names of the year tables and the creation of missing ones.
#include "budget/YearTables.h"

#include "core/files/SafeFiles.h"
#include "dbf/DbfFile.h"
#include "layouts/TableLayouts.h"
#include "support/FolderContents.h"
#include "support/ForkedChild.h"
#include "support/Today.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using testsupport::TempFolder;

namespace {

const QDate k2009(2009, 3, 15);
const QDate k2025(2025, 12, 31);

TEST(YearTables, KindComesFromTheFirstCharacterOfTheComboText)
{
    struct Case {
        const char* text;
        std::optional<ScheduleKind> kind;
    };
    const Case cases[] = {
        {"1 - асигнування", ScheduleKind::Allocations},
        {"2 - надання кредитів", ScheduleKind::LoansGiven},
        {"3 - повернення кредитів ", ScheduleKind::LoansRepaid},
        {"2", ScheduleKind::LoansGiven},
        {"", std::nullopt},    // no kind chosen
        {" 1", std::nullopt},  // a blank is not a kind
        {"4 - інше", std::nullopt},
        {"0", std::nullopt},
        {"х", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScheduleKindOfText(QString::fromUtf8(c.text)), c.kind) << c.text;

    // The combo's items name the kinds in order.
    const QStringList items = ScheduleKindItems();
    ASSERT_EQ(items.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ScheduleKindOfText(items[i]), ScheduleKind(i + 1)) << items[i].toStdString();
    EXPECT_TRUE(items[2].endsWith(QLatin1Char(' ')));
}

TEST(YearTables, NamesFollowTheFamilyTheKindAndTheYearOfTheDate)
{
    struct Case {
        YearTableFamily family;
        ScheduleKind kind;
        QDate date;
        const char* name;
    };
    using F = YearTableFamily;
    using K = ScheduleKind;
    const Case cases[] = {
        {F::Estimate, K::Allocations, k2009, "Zvdb_09.dbf"},
        {F::Estimate, K::Allocations, k2025, "Zvdb_25.dbf"},
        {F::Estimate, K::LoansGiven, k2025, "Zkdb_25.dbf"},
        {F::Estimate, K::LoansRepaid, k2025, "Zpdb_25.dbf"},
        {F::Schedule, K::Allocations, k2025, "Rvdb_25.dbf"},
        {F::Schedule, K::LoansGiven, k2025, "Rkdb_25.dbf"},
        {F::Schedule, K::LoansRepaid, k2009, "Rpdb_09.dbf"},
        {F::OtherReceipts, K::Allocations, k2025, "Zvdbf_25.dbf"},
        {F::OtherReceipts, K::LoansRepaid, k2025, "Zvdbf_25.dbf"},  // one table whatever the kind
        {F::SpecialFundSchedule, K::Allocations, k2009, "Rvsf_09.dbf"},
        {F::Change, K::Allocations, k2025, "Zminv_25.dbf"},
        {F::Change, K::LoansGiven, k2025, "Zmink_25.dbf"},
        {F::Change, K::LoansRepaid, k2009, "Zminp_09.dbf"},
        {F::ManagerChange, K::Allocations, k2025, "Zmglv_25.dbf"},
        {F::ManagerChange, K::LoansGiven, k2025, "Zmglk_25.dbf"},
        {F::ManagerChange, K::LoansRepaid, k2025, "Zmglp_25.dbf"},
        {F::AnnualCertificate, K::Allocations, k2025, "Dvdrv_25.dbf"},
        {F::AnnualCertificate, K::LoansRepaid, k2009, "Dvdrp_09.dbf"},
        {F::MonthlyCertificate, K::LoansGiven, k2025, "Dvdmk_25.dbf"},
        {F::ChangeOtherReceipts, K::Allocations, k2025, "Zmnvf_25.dbf"},
        {F::ChangeOtherReceipts, K::LoansGiven, k2025, "Zmnvf_25.dbf"},  // one table whatever the kind
        {F::ManagerChangeOtherReceipts, K::Allocations, k2025, "Zmnvg_25.dbf"},
        {F::RefinedEstimate, K::Allocations, k2025, "UZvdb_25.dbf"},
        {F::RefinedEstimate, K::LoansGiven, k2009, "UZkdb_09.dbf"},
        {F::RefinedEstimate, K::LoansRepaid, k2025, "UZpdb_25.dbf"},
        {F::Estimate, K::Allocations, QDate(2000, 1, 1), "Zvdb_00.dbf"},
        {F::Estimate, K::LoansGiven, QDate(2100, 6, 1), "Zkdb_00.dbf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(YearTableName(c.family, c.kind, c.date), QString::fromLatin1(c.name)) << c.name;

    // The schedule's prefix is the estimate's with "R" for its first letter.
    for (const auto kind : {K::Allocations, K::LoansGiven, K::LoansRepaid})
        EXPECT_EQ(ScheduleTablePrefix(kind), QLatin1Char('R') + EstimateTablePrefix(kind).mid(1));
}

TEST(YearTables, ANameIsBuiltFromTheDatePassedIn)
{
    EXPECT_EQ(YearSuffix(k2009), QStringLiteral("09"));
    EXPECT_EQ(YearSuffix(k2025), QStringLiteral("25"));
    // Without a date, the year of today.
    const testsupport::Today today;
    const QString suffix = YearSuffix();
    EXPECT_EQ(suffix, today.expected(suffix, [](const QDate& day) { return YearSuffix(day); }));
    const QString name = YearTableName(YearTableFamily::Estimate, ScheduleKind::Allocations);
    EXPECT_EQ(name, today.expected(name, [](const QDate& day) {
        return QStringLiteral("Zvdb_") + YearSuffix(day) + QStringLiteral(".dbf");
    }));
}

class MissingTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"Zzdb.Dbf", "Zzdbf.Dbf"})
            layouts::createEmptyTable(*layouts::findLayout(QString::fromLatin1(name)), folder.path());
    }
    bool exists(const char* name) const { return QFile::exists(folder.file(QLatin1String(name))); }

    TempFolder folder;
};

TEST_F(MissingTables, AMissingTableIsAnExactCopyOfItsTemplate)
{
    const QString name = YearTableName(YearTableFamily::Estimate, ScheduleKind::LoansGiven, k2025);
    EXPECT_TRUE(CreateMissingYearTable(folder.path(), name));
    ASSERT_TRUE(exists("Zkdb_25.dbf"));
    EXPECT_EQ(testsupport::readFile(folder.file(QStringLiteral("Zkdb_25.dbf"))),
              testsupport::readFile(folder.file(QStringLiteral("Zzdb.Dbf"))));

    EXPECT_TRUE(CreateMissingYearTable(folder.path(), YearTableName(YearTableFamily::OtherReceipts,
                                                                    ScheduleKind::Allocations, k2025)));
    EXPECT_EQ(testsupport::readFile(folder.file(QStringLiteral("Zvdbf_25.dbf"))),
              testsupport::readFile(folder.file(QStringLiteral("Zzdbf.Dbf"))));
}

TEST_F(MissingTables, AnExistingTableIsLeftByteForByte)
{
    const QString name = YearTableName(YearTableFamily::Estimate, ScheduleKind::LoansGiven, k2025);
    ASSERT_TRUE(CreateMissingYearTable(folder.path(), name));
    // A table with rows of its own, and another spelled in capitals.
    const QByteArray filled = testsupport::readFile(folder.file(name)) + QByteArray("rows of the year");
    testsupport::writeFile(folder.file(name), filled);
    const QByteArray upper("not a copy of the template");
    testsupport::writeFile(folder.file(QStringLiteral("ZPDB_25.DBF")), upper);

    EXPECT_TRUE(CreateMissingYearTable(folder.path(), name));
    EXPECT_TRUE(CreateMissingYearTable(folder.path(), QStringLiteral("Zpdb_25.dbf")));
    EXPECT_EQ(testsupport::readFile(folder.file(name)), filled);
    EXPECT_EQ(testsupport::readFile(folder.file(QStringLiteral("ZPDB_25.DBF"))), upper);
    EXPECT_FALSE(exists("Zpdb_25.dbf"));
}

TEST_F(MissingTables, WithoutItsTemplateTheTableStaysMissing)
{
    QFile::remove(folder.file(QStringLiteral("Zzdb.Dbf")));
    EXPECT_FALSE(CreateMissingYearTable(folder.path(), QStringLiteral("Zvdb_25.dbf")));
    EXPECT_FALSE(exists("Zvdb_25.dbf"));
}

TEST_F(MissingTables, SchedulesAndUnknownNamesAreNeverMade)
{
    for (const char* name : {"Rvdb_25.dbf", "Rvsf_25.dbf", "Xyz_25.dbf"}) {
        EXPECT_FALSE(CreateMissingYearTable(folder.path(), QLatin1String(name))) << name;
        EXPECT_FALSE(exists(name)) << name;
    }
}

TEST_F(MissingTables, ATableMadeFromAFieldListGetsItsLayoutsFields)
{
    // The plan of use has no template: its table is made from its field list.
    ASSERT_TRUE(CreateMissingYearTable(folder.path(), QStringLiteral("Pvdb_25.dbf")));
    const DbfFile made = DbfFile::open(folder.file(QStringLiteral("Pvdb_25.dbf")), DbfFile::Access::ReadOnly);
    const DbfFieldDefs& expected = layouts::findLayout(u"Pvdb_gg.dbf")->fields;
    ASSERT_EQ(made.fields().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(made.fields()[i].name, expected[i].name);
    EXPECT_EQ(made.recordCount(), 0);
}

// A run killed while it makes a missing table leaves the folder as it found
// it: the table is made where no name shows it. Where the file system makes
// no such file, what is left is the stage of that run, named as the
// program's own leftovers are, never a table of any name.
TEST_F(MissingTables, ARunKilledWhileItMakesATableLeavesNothing)
{
    struct Case {
        const char* name;  // a copy of its template, or an empty table of its field list
        int unnamedFileAnswer;
        bool stageLeft;
    };
    const Case cases[] = {
        {"Zkdb_25.dbf", 0, false},
        {"Pvdb_25.dbf", 0, false},
        {"Zkdb_25.dbf", EOPNOTSUPP, true},
        {"Pvdb_25.dbf", EOPNOTSUPP, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.stageLeft ? ", no files without a name" : ""));
        const auto before = testsupport::FolderContents(folder.path());
        const testsupport::ForkedEnd end = testsupport::RunForked([&] {
            safefiles::setUnnamedFileAnswer(c.unnamedFileAnswer);
            // Past the prefix and the first field of the header.
            testsupport::KillPastFileSize(64);
            CreateMissingYearTable(folder.path(), QLatin1String(c.name));
            return QStringLiteral("the table was made whole");
        });
        EXPECT_TRUE(end.killed) << end.said.toStdString();
        auto after = testsupport::FolderContents(folder.path());
        const QStringList stages = testsupport::TakeStagesOf(after, before, QLatin1String(c.name));
        EXPECT_EQ(after, before);
        EXPECT_EQ(stages.size(), c.stageLeft ? 1 : 0) << stages.join(u' ').toStdString();
        for (const QString& name : stages)
            QFile::remove(folder.file(name));
    }
}

// Whatever stands at a missing table's name (a link to another's table or
// to a name not taken yet, a second name of another's file, a folder, a
// pipe) stays as it was: nothing is made through it or in its place, the
// file it leads to is untouched, and a pipe is never opened.
TEST_F(MissingTables, WhatStandsAtTheNameStaysAsItWas)
{
    struct Plant {
        const char* what;
        std::function<void(const QByteArray& at, const QByteArray& theirs)> plant;
    };
    const Plant plants[] = {
        {"a link to another's table",
         [](const QByteArray& at, const QByteArray& theirs) {
             ASSERT_EQ(::symlink(theirs.constData(), at.constData()), 0);
         }},
        {"a link to a name not taken yet",
         [](const QByteArray& at, const QByteArray& theirs) {
             ASSERT_EQ(::symlink((theirs + ".new").constData(), at.constData()), 0);
         }},
        {"a second name of another's table",
         [](const QByteArray& at, const QByteArray& theirs) {
             ASSERT_EQ(::link(theirs.constData(), at.constData()), 0);
         }},
        {"a folder", [](const QByteArray& at, const QByteArray&) { ASSERT_EQ(::mkdir(at.constData(), 0755), 0); }},
        {"a pipe", [](const QByteArray& at, const QByteArray&) { ASSERT_EQ(::mkfifo(at.constData(), 0644), 0); }},
    };
    // A copy of its template, and an empty table of its field list.
    for (const char* name : {"Zkdb_25.dbf", "Pvdb_25.dbf"}) {
        for (const Plant& p : plants) {
            SCOPED_TRACE(std::string(name) + ", " + p.what);
            TempFolder root;
            const QString db = root.file(QStringLiteral("db"));
            ASSERT_TRUE(QDir().mkpath(db) && QDir().mkpath(root.file(QStringLiteral("elsewhere"))));
            for (const char* templ : {"Zzdb.Dbf", "Zzdbf.Dbf"})
                layouts::createEmptyTable(*layouts::findLayout(QString::fromLatin1(templ)), db);
            const QString theirs = root.file(QStringLiteral("elsewhere/theirs.dbf"));
            testsupport::writeFile(theirs, "another's table");
            const QByteArray at = QFile::encodeName(QDir(db).filePath(QLatin1String(name)));
            p.plant(at, QFile::encodeName(theirs));
            struct stat planted {};
            ::lstat(at.constData(), &planted);
            // A reader waits at a pipe, so that a write into it would land
            // there rather than hold the test.
            const int reader =
                S_ISFIFO(planted.st_mode) ? ::open(at.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
            const auto found = testsupport::FolderContents(root.path(), testsupport::FolderTimes::Compared);

            CreateMissingYearTable(db, QLatin1String(name));

            EXPECT_EQ(testsupport::FolderContents(root.path(), testsupport::FolderTimes::Compared), found);
            if (reader >= 0) {
                char byte = 0;
                EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing went into the pipe";
                ::close(reader);
            }
        }
    }
}

}  // namespace
