// A statement's changes are all or nothing: what a killed writer leaves (its
// journal and some of its writes) goes back when anyone opens the table; a
// journal that is not whole, or that belongs to another table, is dropped
// and the table left as it is; a live writer's journal is left alone. The
// changes of several tables written as one commit go back together when one
// of them fails. Records a killed statement left past the header's count
// are cut off under its journal when the table is opened; nothing else
// ever cuts a table.
#include "DbfTestTables.h"
#include "support/ForkedChild.h"
#include "support/InterruptedStatement.h"
#include "support/LockHolder.h"
#include "support/TestSupport.h"

#include "dbf/DbfError.h"
#include "dbf/DbfJournal.h"
#include "dbf/DbfTable.h"
#include "dbf/FileDescriptor.h"
#include "dbf/TDBF.h"
#include "dbf/TableLock.h"
#include "dbf/TXBase.h"

#include <QDir>
#include <QFile>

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
    return makeRecord(f,
                      {QString::number(i).rightJustified(10), QStringLiteral("UA%1").arg(i, 27, 10, QLatin1Char('0')),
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
        {"DbfTable", 4,
         [](const QString& p) {
             DbfTable t;
             t.open(p);
         }},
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
    const testsupport::LockWaitSeen waiting;
    std::thread reader([&] {
        const DbfFile f = DbfFile::open(path);
        opened = true;
    });
    // However slow the machine, the reader is seen waiting for the writer's
    // lock, not merely not yet started.
    EXPECT_TRUE(waiting.wait());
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

TEST_F(Journal, EveryStatementWritesNothingUntilItsJournalIsWritten)
{
    // Files may grow to a few bytes only: no journal can be written (as on
    // a full disk), while the table's own bytes could be rewritten.
    DbfFile f = DbfFile::open(path, DbfFile::Access::ReadWrite);
    struct Case {
        const char* name;
        DbfChanges changes;
    };
    Case appendOnly{"an append", {}};
    const QByteArray added = recordOf(f, 12, QStringLiteral("Новий"));
    appendOnly.changes.appends.assign(added.begin(), added.end());
    Case rewrite{"a rewrite", {}};
    const QByteArray renamed = recordOf(f, 5, QStringLiteral("Нова назва"));
    rewrite.changes.rewrites[5].assign(renamed.begin(), renamed.end());
    for (const Case& c : {appendOnly, rewrite}) {
        SCOPED_TRACE(c.name);
        const FileSizeLimit limit(16);
        try {
            f.writeChanges(c.changes);
            ADD_FAILURE() << "the statement went ahead without its journal";
        } catch (const DbfError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("журнал змін"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("таблицю не змінено"))) << e.message().toStdString();
        }
        EXPECT_EQ(readFile(path), original);
        EXPECT_FALSE(QFile::exists(journal));
    }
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

TEST_F(Journal, WhatAKilledStatementLeftPastTheCountIsCutOffUnderItsJournalOnEveryWayOfOpening)
{
    // Where the writer is killed: its journal written, and its new records
    // past the count (over the end-of-file byte, or with it after them),
    // counted or not yet.
    struct Kill {
        const char* name;
        const char* step;
        std::function<void(DbfFile&)> statement;
    };
    const auto appends = [](const DbfFile& f, int count) {
        QByteArray bytes;
        for (int i = 0; i < count; ++i)
            bytes += recordOf(f, kRecords + i, QStringLiteral("Рядок, якого не було"));
        return bytes;
    };
    const Kill kills[] = {
        {"records of a large statement placed after the end", "after end",
         [&](DbfFile& f) {
             f.lock();
             f.writeAfterEnd(kRecords, appends(f, 3).constData(), 3);
         }},
        {"an append before its count", "records",
         [&](DbfFile& f) {
             DbfChanges changes;
             const QByteArray added = appends(f, 2);
             changes.appends.assign(added.begin(), added.end());
             f.writeChanges(changes);
         }},
        {"an append counted, its journal not yet gone", "table",
         [&](DbfFile& f) {
             DbfChanges changes;
             const QByteArray added = appends(f, 2);
             changes.appends.assign(added.begin(), added.end());
             f.writeChanges(changes);
         }},
        {"rewrites and an append counted", "table",
         [&](DbfFile& f) {
             DbfChanges changes = rewritesAndADeletion();
             const QByteArray added = appends(f, 4);
             changes.appends.assign(added.begin(), added.end());
             f.writeChanges(changes);
         }},
    };
    struct Open {
        const char* name;
        std::function<void(const QString&)> open;
    };
    const Open opens[] = {
        {"DbfFile for reading", [](const QString& p) { DbfFile::open(p); }},
        {"DbfFile for writing", [](const QString& p) { DbfFile::open(p, DbfFile::Access::ReadWrite); }},
        {"DbfTable",
         [](const QString& p) {
             DbfTable t;
             t.open(p);
         }},
        {"TDBF",
         [](const QString& p) {
             TDBF t;
             t.setTableName(p);
             t.Open();
         }},
        {"an action on the whole table", [](const QString& p) { const TableLock lock(p); }},
        {"recover before a copy", [](const QString& p) { EXPECT_TRUE(dbfjournal::recover(p)); }},
    };
    for (const Kill& kill : kills) {
        for (const Open& open : opens) {
            SCOPED_TRACE(std::string(kill.name) + ", " + open.name);
            writeFile(path, original);
            const testsupport::ForkedEnd end = testsupport::RunForked([&] {
                testsupport::KillAfterStep(kill.step, 0);
                DbfFile f = DbfFile::open(path, DbfFile::Access::ReadWrite);
                kill.statement(f);
                return QStringLiteral("the statement ran to its end");
            });
            ASSERT_TRUE(end.killed) << end.said.toStdString();
            ASSERT_GT(readFile(path).size(), original.size());
            ASSERT_TRUE(QFile::exists(journal));
            open.open(path);
            EXPECT_EQ(readFile(path), original);
            EXPECT_FALSE(QFile::exists(journal));
        }
    }
}

TEST_F(Journal, ADirectAppendKilledBeforeItsCountIsCutBackByItsJournal)
{
    // A direct append keeps the journal a statement keeps, so that what it
    // left past the count is never taken for another program's records.
    const testsupport::ForkedEnd end = testsupport::RunForked([&] {
        testsupport::KillAfterStep("records", 0);
        DbfFile f = DbfFile::open(path, DbfFile::Access::ReadWrite);
        f.appendRecords(
            (recordOf(f, 12, QStringLiteral("Рядок 12")) + recordOf(f, 13, QStringLiteral("Рядок 13"))).constData(), 2);
        return QStringLiteral("the append ran to its end");
    });
    ASSERT_TRUE(end.killed) << end.said.toStdString();
    ASSERT_GT(readFile(path).size(), original.size());
    ASSERT_TRUE(QFile::exists(journal));
    EXPECT_EQ(DbfFile::open(path).recordCount(), kRecords);
    EXPECT_EQ(readFile(path), original);
    EXPECT_FALSE(QFile::exists(journal));

    DbfFile f = DbfFile::open(path, DbfFile::Access::ReadWrite);
    f.appendRecord(recordOf(f, 12, QStringLiteral("Новий 12")).constData());
    EXPECT_EQ(f.recordCount(), kRecords + 1);
    EXPECT_EQ(readFile(path).size(), f.header().dataEnd() + 1);
    EXPECT_EQ(readField(DbfFile::open(path), 12, 2).toString(), QStringLiteral("Новий 12"));
}

TEST_F(Journal, NewRecordsGivenBackLeaveTheFileEndingAsTheyFoundIt)
{
    // Another program's table may end without the end mark, or with a
    // padding of zeros after it, longer than the new records or shorter.
    struct End {
        const char* name;
        QByteArray bytes;
    };
    const End ends[] = {
        {"no end mark", {}},
        {"zeros and no end mark", QByteArray(3, '\0')},
        {"an end mark and a long padding of zeros", QByteArray(1, char(0x1A)) + QByteArray(2000, '\0')},
    };
    // The roads by which new records go back: a writer killed (at `step`)
    // or a statement rolled back (no step).
    struct Road {
        const char* name;
        const char* step;
        std::function<void(DbfFile&, const QByteArray& two)> statement;
    };
    const Road roads[] = {
        {"a direct append killed before its count", "records",
         [](DbfFile& f, const QByteArray& two) { f.appendRecords(two.constData(), 2); }},
        {"a statement's append killed after its count", "table",
         [](DbfFile& f, const QByteArray& two) {
             DbfChanges changes;
             changes.appends.assign(two.begin(), two.end());
             f.writeChanges(changes);
         }},
        {"records placed after the end, killed", "after end",
         [](DbfFile& f, const QByteArray& two) {
             f.lock();
             f.writeAfterEnd(kRecords, two.constData(), 2);
         }},
        {"records placed after the end, counted with rewrites, killed", "table",
         [this](DbfFile& f, const QByteArray& two) {
             f.lock();
             f.writeAfterEnd(kRecords, two.constData(), 2);
             DbfChanges changes = rewritesAndADeletion();
             changes.writtenFrom = kRecords;
             changes.writtenAfterEnd = 2;
             f.writeChanges(changes);
         }},
        {"records placed after the end, rolled back", nullptr,
         [](DbfFile& f, const QByteArray& two) {
             f.lock();
             f.writeAfterEnd(kRecords, two.constData(), 2);
             f.discardAfterEnd();
             f.unlock();
         }},
    };
    for (const End& end : ends) {
        const QByteArray found = original.chopped(1) + end.bytes;
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(end.name) + ", " + road.name);
            writeFile(path, found);
            const auto run = [&] {
                DbfFile f = DbfFile::open(path, DbfFile::Access::ReadWrite);
                road.statement(f, recordOf(f, kRecords, QStringLiteral("Рядок, якого не було"))
                                      + recordOf(f, kRecords + 1, QStringLiteral("Рядок, якого не було")));
            };
            if (road.step) {
                const testsupport::ForkedEnd child = testsupport::RunForked([&] {
                    testsupport::KillAfterStep(road.step, 0);
                    run();
                    return QStringLiteral("the statement ran to its end");
                });
                ASSERT_TRUE(child.killed) << child.said.toStdString();
                ASSERT_TRUE(QFile::exists(journal));
                const TableLock lock(path);
            } else {
                run();
            }
            EXPECT_EQ(readFile(path), found);
            EXPECT_FALSE(QFile::exists(journal));
        }
    }
}

TEST_F(Journal, RecordsPastTheCountThatNoJournalAccountsForStayAndNoAppendWritesOverThem)
{
    // Two records another program wrote after the counted ones, their count
    // not yet written.
    QByteArray left = original;
    left.chop(1);
    {
        const DbfFile f = DbfFile::open(path);
        left += recordOf(f, 12, QStringLiteral("Чужий 12")) + recordOf(f, 13, QStringLiteral("Чужий 13"));
    }
    left += char(0x1A);
    writeFile(path, left);
    EXPECT_EQ(DbfFile::open(path).recordCount(), kRecords);
    EXPECT_EQ(DbfFile::open(path, DbfFile::Access::ReadWrite).recordCount(), kRecords);
    EXPECT_EQ(readFile(path), left);

    DbfFile f = DbfFile::open(path, DbfFile::Access::ReadWrite);
    try {
        f.appendRecord(recordOf(f, 12, QStringLiteral("Новий 12")).constData());
        ADD_FAILURE() << "the append wrote over the other program's records";
    } catch (const DbfError& e) {
        EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
    }
    EXPECT_EQ(readFile(path), left);
    EXPECT_FALSE(QFile::exists(journal));
}

TEST_F(Journal, ALiveWritersRecordsAfterTheEndAreNeitherWaitedForNorCut)
{
    DbfFile writer = DbfFile::open(path, DbfFile::Access::ReadWrite);
    writer.lock();
    const QByteArray added =
        recordOf(writer, 12, QStringLiteral("Новий 12")) + recordOf(writer, 13, QStringLiteral("Новий 13"));
    writer.writeAfterEnd(kRecords, added.constData(), 2);
    ASSERT_TRUE(QFile::exists(journal));
    const QByteArray waiting = readFile(path);

    // Another handle reads at once, what the header counts.
    EXPECT_EQ(DbfFile::open(path).recordCount(), kRecords);
    EXPECT_EQ(readFile(path), waiting);
    EXPECT_TRUE(QFile::exists(journal));

    DbfChanges changes;
    changes.writtenFrom = kRecords;
    changes.writtenAfterEnd = 2;
    writer.writeChanges(changes);
    writer.unlock();
    EXPECT_FALSE(QFile::exists(journal));
    EXPECT_EQ(DbfFile::open(path).recordCount(), kRecords + 2);
}

TEST_F(Journal, TheSizeAnAppendsJournalCutsBackToIsTheCountReadUnderTheLock)
{
    // A handle reads the header, another writer then appends five rows
    // under the lock, and the first handle's statement of three appends is
    // killed once they are written: rows the statement counts, or records
    // an INSERT…SELECT places after the end before it counts them.
    struct Road {
        const char* name;
        const char* killedAfter;
        std::function<void(DbfFile&, const QByteArray& three)> append;
    };
    const Road roads[] = {
        {"rows counted by the statement", "table",
         [](DbfFile& f, const QByteArray& three) {
             DbfChanges changes;
             changes.appends.assign(three.begin(), three.end());
             f.writeChanges(changes);
         }},
        {"records placed after the end", "after end",
         [](DbfFile& f, const QByteArray& three) {
             f.lock();
             f.writeAfterEnd(kRecords + 5, three.constData(), 3);
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        writeFile(path, original);
        const testsupport::ForkedEnd end = testsupport::RunForked([&] {
            DbfFile stale = DbfFile::open(path, DbfFile::Access::ReadWrite);
            {
                DbfFile other = DbfFile::open(path, DbfFile::Access::ReadWrite);
                QByteArray five;
                for (int i = 0; i < 5; ++i)
                    five += recordOf(other, kRecords + i, QStringLiteral("Чужий %1").arg(i));
                other.appendRecords(five.constData(), 5);
            }
            testsupport::KillAfterStep(road.killedAfter, 0);
            QByteArray three;
            for (int i = 0; i < 3; ++i)
                three += recordOf(stale, kRecords + 5 + i, QStringLiteral("Мій %1").arg(i));
            road.append(stale, three);
            return QStringLiteral("the statement ran to its end");
        });
        ASSERT_TRUE(end.killed) << end.said.toStdString();
        // Its three rows go; the other writer's five stay, and the file
        // ends where its count says.
        const DbfFile f = DbfFile::open(path);
        ASSERT_EQ(f.recordCount(), kRecords + 5);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(readField(f, kRecords + i, 2).toString(), QStringLiteral("Чужий %1").arg(i));
        EXPECT_EQ(readFile(path).size(), f.header().dataEnd() + 1);
        EXPECT_FALSE(QFile::exists(journal));
    }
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
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              (QStringList{QStringLiteral("PM.dbf"), QStringLiteral("PN.dbf")}));

    // With room, both go.
    DbfFile::writeChangesTogether({{&first, &rewrites}, {&other, &appends}});
    EXPECT_EQ(other.recordCount(), 41);
    EXPECT_EQ(readField(DbfFile::open(path), 7, 2).toString(), QStringLiteral("Нова назва 7"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              (QStringList{QStringLiteral("PM.dbf"), QStringLiteral("PN.dbf")}));
}
