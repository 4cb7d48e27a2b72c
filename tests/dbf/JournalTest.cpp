// A statement's changes are all or nothing: what a killed writer leaves (its
// journal and some of its writes) goes back when anyone opens the table; a
// journal that is not whole, or that belongs to another table, is dropped
// and the table left as it is; a live writer's journal is left alone. The
// changes of several tables written as one commit go back together when one
// of them fails. Records a killed writer left past the header's count are
// cut off when the table is opened and nobody holds its lock.
#include "DbfTestTables.h"
#include "support/InterruptedStatement.h"
#include "support/TestSupport.h"

#include "dbf/DbfError.h"
#include "dbf/DbfJournal.h"
#include "dbf/DbfTable.h"
#include "dbf/FileDescriptor.h"
#include "dbf/TDBF.h"
#include "dbf/TXBase.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <atomic>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>

#include <csignal>

using namespace dbftest;
using testsupport::readFile;
using testsupport::StatementWrites;
using testsupport::TempFolder;
using testsupport::writeFile;

namespace {

constexpr int kRecords = 12;

QByteArray recordOf(const DbfFile& f, int i, const QString& name)
{
    return makeRecord(f, {QString::number(i).rightJustified(10), QStringLiteral("UA%1").arg(i, 27, 10, QLatin1Char('0')),
                          name, double(i) * 1.5, i % 8, QDate(2024, 1, 1).addDays(i), i % 2 == 0});
}

// Files grow to `bytes` at most while it lives: a write past that fails.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limit = m_saved;
        limit.rlim_cur = rlim_t(bytes);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_saved); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
};

class Journal : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.file(QStringLiteral("PM.dbf"));
        journal = path + QStringLiteral("-journal");
        DbfFile f = DbfFile::create(path, paymentLikeFields(), 0x65);
        for (int i = 0; i < kRecords; ++i)
            f.appendRecord(recordOf(f, i, QStringLiteral("Отримувач %1").arg(i)).constData());
        original = readFile(path);
    }

    // A statement that renames four rows (two of them neighbours) and adds two.
    StatementWrites statement()
    {
        const DbfFile f = DbfFile::open(path);
        StatementWrites w;
        for (const int i : {1, 2, 7, 11})
            w.rewrites[i] = recordOf(f, i, QStringLiteral("Нова назва %1").arg(i));
        w.appends = recordOf(f, 12, QStringLiteral("Новий 12")) + recordOf(f, 13, QStringLiteral("Новий 13"));
        return w;
    }

    // The statement's rewrites and a deletion, as the changes to write.
    DbfChanges rewritesAndADeletion()
    {
        DbfChanges changes;
        for (const auto& [index, record] : statement().rewrites)
            changes.rewrites[index].assign(record.begin(), record.end());
        changes.deletions = {4};
        return changes;
    }

    TempFolder dir;
    QString path;
    QString journal;
    QByteArray original;
};

}  // namespace

TEST_F(Journal, WhatAKilledWriterLeftGoesBackOnEveryWayOfOpening)
{
    struct Case {
        const char* name;
        int written;  // rewrites done before the kill; 5 = all, and the appends counted
        std::function<void(const QString&)> open;
    };
    const Case cases[] = {
        {"DbfFile for reading", 0, [](const QString& p) { DbfFile::open(p); }},
        {"DbfFile for writing", 2, [](const QString& p) { DbfFile::open(p, DbfFile::Access::ReadWrite); }},
        {"DbfTable", 4, [](const QString& p) { DbfTable t; t.open(p); }},
        {"TDBF", 5,
         [](const QString& p) {
             TDBF t;
             t.setTableName(p);
             t.Open();
         }},
        {"TDBF exclusive", 3,
         [](const QString& p) {
             TDBF t;
             t.setTableName(p);
             t.setExclusive(true);
             t.Open();
         }},
        {"TXBase", 5,
         [](const QString& p) {
             TXBase x;
             x.setFilename(p);
             x.setActive(true);
         }},
        {"recover before a copy", 1, [](const QString& p) { EXPECT_TRUE(dbfjournal::recover(p)); }},
        {"DbfFile with a real path kept for another file", 3,
         [](const QString& p) {
             DbfFile::RealPath real{QFileInfo(p).absolutePath() + QStringLiteral("/Other.dbf"), 0, 0};
             DbfFile::open(p, DbfFile::Access::ReadOnly, real);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::LeaveInterruptedStatement(path, statement(), c.written);
        ASSERT_TRUE(QFile::exists(journal));
        if (c.written > 0) {
            ASSERT_NE(readFile(path), original);
        }
        c.open(path);
        EXPECT_EQ(readFile(path), original);
        EXPECT_FALSE(QFile::exists(journal));
    }
}

TEST_F(Journal, AnOpenTableSeesTheRollBackWhenItRereadsItsHeader)
{
    DbfFile reader = DbfFile::open(path);
    testsupport::LeaveInterruptedStatement(path, statement(), 5);
    reader.refresh();
    EXPECT_EQ(reader.recordCount(), kRecords);
    EXPECT_EQ(readField(reader, 7, 2).toString(), QStringLiteral("Отримувач 7"));
    EXPECT_EQ(readFile(path), original);
}

TEST_F(Journal, AJournalThatIsNotWholeOrNotThisTablesIsDroppedAndTheTableLeftAsItIs)
{
    // A whole journal whose images differ from the table's rows, so that
    // putting back any of its bytes would show.
    {
        DbfFile f = DbfFile::open(path, DbfFile::Access::ReadWrite);
        for (const int i : {1, 2, 7, 11})
            f.writeRecord(i, recordOf(f, i, QStringLiteral("Інша назва %1").arg(i)).constData());
    }
    testsupport::LeaveInterruptedStatement(path, statement(), 0);
    const QByteArray whole = readFile(journal);
    QFile::remove(journal);

    struct Case {
        const char* name;
        std::function<QByteArray()> journalBytes;
        std::function<void()> table;  // what the folder holds beside it
    };
    const auto asItIs = [&] { writeFile(path, original); };
    const Case cases[] = {
        {"empty", [] { return QByteArray(); }, asItIs},
        {"the mark only", [&] { return whole.left(8); }, asItIs},
        {"cut in the first run", [&] { return whole.left(40); }, asItIs},
        {"cut in the middle", [&] { return whole.left(whole.size() / 2); }, asItIs},
        {"the hash missing its last byte", [&] { return whole.left(whole.size() - 1); }, asItIs},
        {"one byte changed",
         [&] {
             QByteArray b = whole;
             b[b.size() / 3] = char(b[b.size() / 3] ^ 0x20);
             return b;
         },
         asItIs},
        {"a table of other fields", [&] { return whole; },
         [&] {
             QFile::remove(path);
             DbfFile f = DbfFile::create(path, {{QStringLiteral("ND"), DbfType::Character, 12, 0}}, 0x65);
             for (int i = 0; i < 20; ++i)
                 f.appendRecord(makeRecord(f, {QString::number(i)}).constData());
         }},
        {"the empty template copied over the table", [&] { return whole; },
         [&] { DbfFile::create(path, paymentLikeFields(), 0x65); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.table();
        const QByteArray before = readFile(path);
        writeFile(journal, c.journalBytes());
        const DbfFile f = DbfFile::open(path);
        EXPECT_EQ(readFile(path), before);
        EXPECT_FALSE(QFile::exists(journal));
    }
}

TEST_F(Journal, ALiveWritersJournalIsLeftAloneUntilItsStatementEnds)
{
    // The writer: holds the table's lock, its journal written, its rows new.
    const FileDescriptor writer(::open(QFile::encodeName(path).constData(), O_RDWR));
    ASSERT_EQ(::flock(writer.get(), LOCK_EX), 0);
    const StatementWrites w = statement();
    testsupport::LeaveInterruptedStatement(path, w, 5);
    const QByteArray written = readFile(path);

    std::atomic<bool> opened = false;
    std::thread reader([&] {
        const DbfFile f = DbfFile::open(path);
        opened = true;
    });
    QThread::msleep(100);
    EXPECT_FALSE(opened);  // it waits for the writer instead of undoing its rows
    EXPECT_EQ(readFile(path), written);

    // The writer completes: its journal goes, then its lock.
    dbfjournal::remove(journal, path);
    ::flock(writer.get(), LOCK_UN);
    reader.join();
    EXPECT_TRUE(opened);
    EXPECT_EQ(readFile(path), written);
    const DbfFile f = DbfFile::open(path);
    EXPECT_EQ(f.recordCount(), kRecords + 2);
    EXPECT_EQ(readField(f, 7, 2).toString(), QStringLiteral("Нова назва 7"));
}

TEST_F(Journal, AStatementThatFailsHalfWayPutsBackWhatItHadWritten)
{
    DbfFile f = DbfFile::open(path, DbfFile::Access::ReadWrite);
    DbfChanges changes = rewritesAndADeletion();
    // Room for the journal, not for the appended records: the rows are
    // rewritten, then the append fails.
    changes.appends.assign(std::size_t(f.recordLength()) * 40, ' ');
    {
        const FileSizeLimit limit(original.size() + f.recordLength() * 10);
        try {
            f.writeChanges(changes);
            ADD_FAILURE() << "the append did not fail";
        } catch (const DbfError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Файл ") + path)) << e.message().toStdString();
        }
    }
    EXPECT_EQ(readFile(path), original);
    EXPECT_FALSE(QFile::exists(journal));
    EXPECT_EQ(f.recordCount(), kRecords);
}

TEST_F(Journal, OnlyStatementsThatRewriteRowsNeedAJournal)
{
    // The journal's name leads into a folder that does not exist: no journal
    // can be written there (as in a folder that allows no new files).
    ASSERT_TRUE(QFile::link(dir.file(QStringLiteral("missing/PM.dbf-journal")), journal));
    DbfFile f = DbfFile::open(path, DbfFile::Access::ReadWrite);

    DbfChanges appendOnly;
    const QByteArray added = recordOf(f, 12, QStringLiteral("Новий"));
    appendOnly.appends.assign(added.begin(), added.end());
    f.writeChanges(appendOnly);
    EXPECT_EQ(f.recordCount(), kRecords + 1);
    const QByteArray appended = readFile(path);

    DbfChanges rewrite;
    const QByteArray renamed = recordOf(f, 5, QStringLiteral("Нова назва"));
    rewrite.rewrites[5].assign(renamed.begin(), renamed.end());
    try {
        f.writeChanges(rewrite);
        ADD_FAILURE() << "a rewrite went ahead without its journal";
    } catch (const DbfError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("журнал змін"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("таблицю не змінено"))) << e.message().toStdString();
    }
    EXPECT_EQ(readFile(path), appended);
}

TEST_F(Journal, TheJournalLiesBesideTheRealFileUnderANameNoTableHas)
{
    EXPECT_EQ(dbfjournal::pathOf(path), QFileInfo(path).canonicalFilePath() + QStringLiteral("-journal"));
    const QString link = dir.file(QStringLiteral("link.dbf"));
    ASSERT_TRUE(QFile::link(path, link));
    EXPECT_EQ(dbfjournal::pathOf(link), dbfjournal::pathOf(path));
    EXPECT_FALSE(dbfjournal::recover(link));  // nothing to do

    // A real path kept between opens follows the link to another file.
    DbfFile::RealPath real;
    DbfFile::open(link, DbfFile::Access::ReadOnly, real);
    EXPECT_EQ(real.path, QFileInfo(path).canonicalFilePath());
    const QString other = dir.file(QStringLiteral("Other.dbf"));
    ASSERT_TRUE(QFile::copy(path, other));
    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(QFile::link(other, link));
    DbfFile::open(link, DbfFile::Access::ReadOnly, real);
    EXPECT_EQ(real.path, QFileInfo(other).canonicalFilePath());

    // And through a linked folder, to the folder the file lies in.
    const QString folderLink = dir.file(QStringLiteral("linked"));
    ASSERT_TRUE(QFile::link(QFileInfo(path).absolutePath(), folderLink));
    DbfFile::RealPath throughFolder;
    DbfFile::open(folderLink + QLatin1Char('/') + QFileInfo(path).fileName(), DbfFile::Access::ReadOnly, throughFolder);
    EXPECT_EQ(throughFolder.path, QFileInfo(path).canonicalFilePath());
}

TEST_F(Journal, RecordsAKilledWriterLeftPastTheCountAreCutOffAtTheNextOpen)
{
    // What lies past the counted records after the kill: the new records of
    // a large statement (over the end-of-file byte), or those of an append
    // with the end-of-file byte after them, whole or torn.
    struct Tail {
        const char* name;
        int records;
        bool endOfFile;
        int cut;  // bytes missing from the last record
    };
    const Tail tails[] = {
        {"records of a statement", 3, false, 0},
        {"an append before its count", 2, true, 0},
        {"a torn record", 2, false, 40},
    };
    struct Open {
        const char* name;
        std::function<void(const QString&)> open;
    };
    const Open opens[] = {
        {"DbfFile for reading", [](const QString& p) { DbfFile::open(p); }},
        {"DbfFile for writing", [](const QString& p) { DbfFile::open(p, DbfFile::Access::ReadWrite); }},
        {"DbfTable", [](const QString& p) { DbfTable t; t.open(p); }},
        {"TDBF",
         [](const QString& p) {
             TDBF t;
             t.setTableName(p);
             t.Open();
         }},
    };
    const auto leave = [&](const Tail& tail) {
        writeFile(path, original);
        const DbfFile f = DbfFile::open(path);
        QByteArray bytes;
        for (int i = 0; i < tail.records; ++i)
            bytes += recordOf(f, kRecords + i, QStringLiteral("Рядок, якого не було"));
        bytes.chop(tail.cut);
        if (tail.endOfFile)
            bytes += char(kDbfEndOfFile);
        const FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDWR));
        ASSERT_TRUE(WriteAt(fd.get(), bytes.constData(), std::size_t(bytes.size()), f.header().dataEnd()));
    };
    for (const Tail& tail : tails) {
        for (const Open& open : opens) {
            SCOPED_TRACE(std::string(tail.name) + ", " + open.name);
            leave(tail);
            ASSERT_GT(readFile(path).size(), original.size());
            open.open(path);
            EXPECT_EQ(readFile(path), original);
        }
    }

    // A live writer whose records wait there holds the lock: they stay
    // until it is gone.
    leave(tails[0]);
    const QByteArray waiting = readFile(path);
    const FileDescriptor writer(::open(QFile::encodeName(path).constData(), O_RDWR));
    ASSERT_EQ(::flock(writer.get(), LOCK_EX), 0);
    EXPECT_EQ(DbfFile::open(path).recordCount(), kRecords);
    EXPECT_EQ(readFile(path), waiting);
    ::flock(writer.get(), LOCK_UN);
    EXPECT_EQ(DbfFile::open(path).recordCount(), kRecords);
    EXPECT_EQ(readFile(path), original);
}

TEST_F(Journal, ACommitAcrossTablesThatFailsOnItsLastTablePutsBackTheFirst)
{
    // A second table, whose journal comes after the first's.
    const QString second = dir.file(QStringLiteral("PN.dbf"));
    {
        DbfFile f = DbfFile::create(second, paymentLikeFields(), 0x65);
        f.appendRecord(recordOf(f, 0, QStringLiteral("Перший")).constData());
    }
    const QByteArray secondOriginal = readFile(second);
    DbfFile first = DbfFile::open(path, DbfFile::Access::ReadWrite);
    DbfFile other = DbfFile::open(second, DbfFile::Access::ReadWrite);

    const DbfChanges rewrites = rewritesAndADeletion();
    // Room for the journals and the commit record, not for the second
    // table's new records: the first table is written, then the second fails.
    DbfChanges appends;
    appends.appends.assign(std::size_t(other.recordLength()) * 40, ' ');
    {
        const FileSizeLimit limit(original.size() + other.recordLength() * 2);
        try {
            DbfFile::writeChangesTogether({{&first, &rewrites}, {&other, &appends}});
            ADD_FAILURE() << "the append did not fail";
        } catch (const DbfError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Файл ") + second)) << e.message().toStdString();
        }
    }
    EXPECT_EQ(readFile(path), original);
    EXPECT_EQ(readFile(second), secondOriginal);
    EXPECT_EQ(first.recordCount(), kRecords);
    EXPECT_EQ(other.recordCount(), 1);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{QStringLiteral("PM.dbf"), QStringLiteral("PN.dbf")}));

    // With room, both go.
    DbfFile::writeChangesTogether({{&first, &rewrites}, {&other, &appends}});
    EXPECT_EQ(other.recordCount(), 41);
    EXPECT_EQ(readField(DbfFile::open(path), 7, 2).toString(), QStringLiteral("Нова назва 7"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{QStringLiteral("PM.dbf"), QStringLiteral("PN.dbf")}));
}
