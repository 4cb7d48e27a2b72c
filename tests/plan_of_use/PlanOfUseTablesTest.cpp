// The year table of the plan of use: created from its field list when it is
// missing, never touched when it is there.
#include "support/FolderContents.h"
#include "support/ForkedChild.h"
#include "support/TestSupport.h"

#include "core/files/SafeFiles.h"
#include "dbf/DbfError.h"
#include "dbf/DbfFile.h"
#include "plan_of_use/PlanOfUseTables.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using testsupport::TempFolder;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

int word(const QByteArray& b, int at)
{
    return std::uint8_t(b[at]) | (std::uint8_t(b[at + 1]) << 8);
}

TEST(PlanOfUseTables, AMissingYearTableIsMadeWithTheRecordLayout)
{
    TempFolder dir;
    ASSERT_TRUE(CreateYearTable(PlanOfUseTable(), dir.path(), QDate(2026, 1, 1)));
    const QByteArray b = readFile(dir.file(QStringLiteral("Pvdb_26.dbf")));
    ASSERT_EQ(b.size(), 866);
    EXPECT_EQ(int(b[0]), 3);
    EXPECT_EQ(word(b, 4) + word(b, 6), 0);  // no records
    EXPECT_EQ(word(b, 8), 865);
    EXPECT_EQ(word(b, 10), 249);
    EXPECT_EQ(std::uint8_t(b[29]), 0x65);  // the mark of the folder's working tables
    EXPECT_EQ(int(b[864]), 0x0D);
    EXPECT_EQ(int(b[865]), 0x1A);

    struct Field {
        const char* name;
        char type;
        int length, decimals, offset;
    };
    std::vector<Field> expected = {{"BUDGET", 'C', 10, 0, 1},  {"SRK", 'N', 1, 0, 11},   {"KVK", 'N', 3, 0, 12},
                                   {"KPOL", 'N', 6, 0, 15},    {"UOR", 'N', 2, 0, 21},   {"VOR", 'N', 2, 0, 23},
                                   {"KPK", 'N', 7, 0, 25},     {"KFK", 'N', 6, 0, 32},   {"KEKVB", 'N', 4, 0, 38},
                                   {"KEKV", 'N', 4, 0, 42},    {"SK", 'N', 2, 0, 46},    {"SUTVG", 'N', 15, 2, 48},
                                   {"SUTVSG", 'N', 15, 2, 63}, {"SUTVR", 'N', 15, 2, 78}};
    static const char* const months[] = {"SUTV1", "SUTV2", "SUTV3", "SUTV4",  "SUTV5",  "SUTV6",
                                         "SUTV7", "SUTV8", "SUTV9", "SUTV10", "SUTV11", "SUTV12"};
    for (int m = 0; m < 12; ++m)
        expected.push_back({months[m], 'N', 13, 2, 93 + 13 * m});

    const DbfFile file = DbfFile::open(dir.file(QStringLiteral("Pvdb_26.dbf")));
    ASSERT_EQ(file.fields().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const DbfField& f = file.fields()[i];
        const Field& e = expected[i];
        EXPECT_EQ(f.name, QLatin1String(e.name));
        EXPECT_EQ(char(f.type), e.type) << e.name;
        EXPECT_EQ(f.length, e.length) << e.name;
        EXPECT_EQ(f.decimals, e.decimals) << e.name;
        EXPECT_EQ(f.offset, e.offset) << e.name;
        // Every byte of the descriptor beyond name, type, width and decimals is 0.
        const QByteArray d = b.mid(32 + 32 * int(i), 32);
        for (int at : {12, 13, 14, 15, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31})
            EXPECT_EQ(int(d[at]), 0) << e.name << " byte " << at;
    }
}

// The change documents: the plan's record with the number and date after
// the level, and every field after them moved by their 18 bytes.
TEST(PlanOfUseTables, TheChangeTableHoldsTheDocumentAfterTheLevel)
{
    TempFolder dir;
    ASSERT_TRUE(CreateYearTable(PlanOfUseChangeTable(), dir.path(), QDate(2026, 3, 5)));
    const QByteArray b = readFile(dir.file(QStringLiteral("Zmpv_26.dbf")));
    ASSERT_EQ(b.size(), 930);
    EXPECT_EQ(word(b, 8), 929);
    EXPECT_EQ(word(b, 10), 267);
    EXPECT_EQ(std::uint8_t(b[29]), 0x65);

    struct Field {
        int index;
        const char* name;
        char type;
        int length, offset;
    };
    const Field expected[] = {{1, "SRK", 'N', 1, 11},     {2, "NOM", 'C', 10, 12},     {3, "DAT", 'D', 8, 22},
                              {4, "KVK", 'N', 3, 30},     {12, "SK", 'N', 2, 64},      {13, "SUTVG", 'N', 15, 66},
                              {15, "SUTVR", 'N', 15, 96}, {27, "SUTV12", 'N', 13, 254}};
    const DbfFile file = DbfFile::open(dir.file(QStringLiteral("Zmpv_26.dbf")));
    ASSERT_EQ(file.fields().size(), 28u);
    for (const Field& e : expected) {
        const DbfField& f = file.fields()[std::size_t(e.index)];
        EXPECT_EQ(f.name, QLatin1String(e.name));
        EXPECT_EQ(char(f.type), e.type) << e.name;
        EXPECT_EQ(f.length, e.length) << e.name;
        EXPECT_EQ(f.offset, e.offset) << e.name;
    }
}

TEST(PlanOfUseTables, AnExistingYearTableStaysByteForByte)
{
    // Any letter case names the same table; a file of another layout too.
    for (const char* name : {"Pvdb_26.dbf", "PVDB_26.DBF"}) {
        TempFolder dir;
        const QByteArray foreign = QByteArrayLiteral("\x03\x7e\x01\x01 not the plan of use layout");
        writeFile(dir.file(QLatin1String(name)), foreign);
        EXPECT_FALSE(CreateYearTable(PlanOfUseTable(), dir.path(), QDate(2026, 12, 31))) << name;
        EXPECT_EQ(readFile(dir.file(QLatin1String(name))), foreign) << name;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << name;
    }
}

TEST(PlanOfUseTables, TheTableOfTheYearOfToday)
{
    EXPECT_EQ(YearTableName(PlanOfUseTable(), QDate(2009, 1, 1)), QStringLiteral("Pvdb_09.dbf"));
    // On 1 January a new table; last year's stays as it is.
    TempFolder dir;
    ASSERT_TRUE(CreateYearTable(PlanOfUseTable(), dir.path(), QDate(2025, 12, 31)));
    ASSERT_TRUE(CreateYearTable(PlanOfUseTable(), dir.path(), QDate(2026, 1, 1)));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              (QStringList{QStringLiteral("Pvdb_25.dbf"), QStringLiteral("Pvdb_26.dbf")}));
}

// A run killed while it makes the year table leaves the folder as it found
// it (another program's table beside it untouched): the table is made where
// no name shows it, and where the file system makes no such file, what is
// left is the stage of that run under a name of its own, never a table.
TEST(PlanOfUseTables, ARunKilledWhileItMakesTheYearTableLeavesNothing)
{
    struct Case {
        const PlanTable& table;
        int unnamedFileAnswer;
        bool stageLeft;
    };
    const Case cases[] = {
        {PlanOfUseTable(), 0, false},
        {PlanOfUseChangeTable(), 0, false},
        {PlanOfUseTable(), EOPNOTSUPP, true},
        {PlanOfUseChangeTable(), EOPNOTSUPP, true},
    };
    const QDate day(2026, 3, 5);
    for (const Case& c : cases) {
        const QString name = YearTableName(c.table, day);
        SCOPED_TRACE(name.toStdString() + (c.stageLeft ? ", no files without a name" : ""));
        TempFolder dir;
        writeFile(dir.file(QStringLiteral("Pvdb_25.dbf")), QByteArray("last year's table"));
        const auto before = testsupport::FolderContents(dir.path());
        const testsupport::ForkedEnd end = testsupport::RunForked([&] {
            safefiles::setUnnamedFileAnswer(c.unnamedFileAnswer);
            // Past the prefix and the first field of the header.
            testsupport::KillPastFileSize(64);
            CreateYearTable(c.table, dir.path(), day);
            return QStringLiteral("the table was made whole");
        });
        EXPECT_TRUE(end.killed) << end.said.toStdString();
        auto after = testsupport::FolderContents(dir.path());
        const QStringList stages = testsupport::TakeStagesOf(after, before, name);
        EXPECT_EQ(after, before);
        EXPECT_EQ(stages.size(), c.stageLeft ? 1 : 0) << stages.join(u' ').toStdString();
    }
}

// Whatever stands at the year table's name (a link to another's table or to
// a name not taken yet, a second name of another's file, a folder, a pipe)
// stays as it was: nothing is made through it or in its place, the file it
// leads to is untouched, and a pipe is never opened. What is no table of
// anyone's is refused with a message naming it.
TEST(PlanOfUseTables, WhatStandsAtTheNameStaysAsItWas)
{
    struct Plant {
        const char* what;
        std::function<void(const QByteArray& at, const QByteArray& theirs)> plant;
        const char* refusal;  // a part of the message, when the make is refused
    };
    const Plant plants[] = {
        {"a link to another's table",
         [](const QByteArray& at, const QByteArray& theirs) {
             ASSERT_EQ(::symlink(theirs.constData(), at.constData()), 0);
         },
         nullptr},
        {"a link to a name not taken yet",
         [](const QByteArray& at, const QByteArray& theirs) {
             ASSERT_EQ(::symlink((theirs + ".new").constData(), at.constData()), 0);
         },
         "є посиланням на інший файл"},
        {"a second name of another's table",
         [](const QByteArray& at, const QByteArray& theirs) {
             ASSERT_EQ(::link(theirs.constData(), at.constData()), 0);
         },
         nullptr},
        {"a folder", [](const QByteArray& at, const QByteArray&) { ASSERT_EQ(::mkdir(at.constData(), 0755), 0); },
         "стоїть папка"},
        {"a pipe", [](const QByteArray& at, const QByteArray&) { ASSERT_EQ(::mkfifo(at.constData(), 0644), 0); },
         nullptr},
    };
    for (const Plant& p : plants) {
        SCOPED_TRACE(p.what);
        TempFolder root;
        const QString db = root.file(QStringLiteral("db"));
        ASSERT_TRUE(QDir().mkpath(db) && QDir().mkpath(root.file(QStringLiteral("elsewhere"))));
        const QString theirs = root.file(QStringLiteral("elsewhere/theirs.dbf"));
        writeFile(theirs, "another's table");
        const QByteArray at = QFile::encodeName(QDir(db).filePath(QStringLiteral("Pvdb_26.dbf")));
        p.plant(at, QFile::encodeName(theirs));
        struct stat planted {};
        ::lstat(at.constData(), &planted);
        // A reader waits at a pipe, so that a write into it would land there
        // rather than hold the test.
        const int reader = S_ISFIFO(planted.st_mode) ? ::open(at.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
        const auto found = testsupport::FolderContents(root.path(), testsupport::FolderTimes::Compared);

        QString refusal;
        try {
            EXPECT_FALSE(CreateYearTable(PlanOfUseTable(), db, QDate(2026, 5, 1)));
        } catch (const DbfError& e) {
            refusal = e.message();
        }

        EXPECT_EQ(testsupport::FolderContents(root.path(), testsupport::FolderTimes::Compared), found);
        if (p.refusal) {
            EXPECT_TRUE(refusal.contains(QFile::decodeName(at))) << refusal.toStdString();
            EXPECT_TRUE(refusal.contains(QString::fromUtf8(p.refusal))) << refusal.toStdString();
        } else {
            EXPECT_EQ(refusal, QString());
        }
        if (reader >= 0) {
            char byte = 0;
            EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing went into the pipe";
            ::close(reader);
        }
    }
}

}  // namespace
