// A journal and a commit record are only ever the program's own: whatever
// else someone leaves at their names beside a table (a journal naming files
// elsewhere, a link, a pipe, a huge file) makes every way of opening the
// table refuse it with a message naming it, and nothing anywhere is
// followed, read whole, cut, removed or made; a file the program was handed
// is refused as another program's unfinished write.
#include "DbTestTables.h"

#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "dbf/DbfError.h"
#include "dbf/DbfJournal.h"
#include "dbf/DbfTable.h"
#include "dbf/TDBF.h"
#include "dbf/TXBase.h"
#include "dbf/TableLock.h"
#include "support/MemoryLimit.h"
#include "support/FolderContents.h"
#include "support/ForgedJournal.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

using namespace dbtest;
using testsupport::FolderContents;
using testsupport::readFile;
using testsupport::TempFolder;
using testsupport::writeFile;

namespace {

// The same digits end kRecordName, and commitJournal writes this id into every forged journal.
// Change the two together, or the planted journals would also disagree with their record's name
// and could be refused for that instead.
constexpr std::uint64_t kId = 0x1122334455667788ULL;
const QString kRecordName = QStringLiteral("T.dbf-commit-1122334455667788");
// This and kUnfinished are looked for as substrings of the thrown message, so rewording either
// message in the program fails the test even when the refusal still works.
const QString kRefusal = QStringLiteral("не є журналом цієї програми");
const QString kUnfinished = QStringLiteral("незавершений запис іншої програми");

// The journal of a table of a commit across tables, whole (its hash right)
// and written for the table whose header and size it is given, naming the
// record and the journals it is told to.
QByteArray commitJournal(const QByteArray& header, qint64 fileSize, const QByteArray& record,
                         const QList<QByteArray>& journals)
{
    return testsupport::CommitJournalBytes(kId, record, journals, fileSize, header);
}

int headerLengthOf(const QByteArray& table)
{
    // A DBF header keeps its own length in bytes 8 and 9, low byte first: 0x61 0x00 gives 97, 0x01
    // 0x02 gives 513. The casts to an unsigned byte matter because a plain char of 0x80 or more
    // may be negative and would fill the upper bits. The table must hold at least ten bytes.
    return int(std::uint8_t(table[8])) | int(std::uint8_t(table[9])) << 8;
}

// A database folder with the table T.dbf, beside a folder of someone's
// files that a planted journal may name.
class Planted {
public:
    Planted()
    {
        // Both folders sit under one temporary root, so a single look at root() sees damage done
        // to the table's folder and to its neighbour alike.
        QDir().mkpath(db());
        QDir().mkpath(outside());
        makeTable(db(), QStringLiteral("T.dbf"), {n("K", 4), c("NAZ", 20)},
                  {{1, QStringLiteral("один")}, {2, QStringLiteral("два")}, {3, QStringLiteral("три")}});
        makeTable(outside(), QStringLiteral("X.dbf"), {n("K", 4)}, {{7}});
        writeFile(outside() + QStringLiteral("/notes.txt"), "someone's notes");
        writeFile(outside() + QLatin1Char('/') + kRecordName, "another folder's record");
        // A whole journal of another table there, which a planted one may name.
        const QString x = outside() + QStringLiteral("/X.dbf");
        const QByteArray xBytes = readFile(x);
        dbfjournal::OldImage image;
        image.fileSize = xBytes.size();
        // One run from offset 0 covering just the header, taken from the table as it stands. The
        // journal therefore matches X.dbf, and a refusal cannot be put down to a damaged target.
        image.runs.push_back({0, xBytes.left(headerLengthOf(xBytes))});
        dbfjournal::write(dbfjournal::pathOf(x), x, image);
    }

    QString db() const { return m_dir.file(QStringLiteral("db")); }
    QString outside() const { return m_dir.file(QStringLiteral("outside")); }
    QString table() const { return db() + QStringLiteral("/T.dbf"); }
    QString journal() const { return db() + QStringLiteral("/T.dbf-journal"); }
    QString root() const { return m_dir.path(); }

    // A whole journal of T.dbf, naming this record and these journals.
    QByteArray journalNaming(const QByteArray& record, const QList<QByteArray>& journals) const
    {
        // Reads T.dbf at the moment of the call, so the header and size in the journal agree with
        // the table on disk. What is wrong with a planted journal is then only the names passed
        // in.
        const QByteArray bytes = readFile(table());
        return commitJournal(bytes.left(headerLengthOf(bytes)), bytes.size(), record, journals);
    }

private:
    TempFolder m_dir;
};

// Opening a pipe for reading in the ordinary way waits until a writer appears, so code that opens
// it without looking at its kind first would hang the test. ASSERT_EQ needs a function returning
// void and leaves only this helper, not the calling test.
void makePipe(const QString& path)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
}

// symlink does not check that the target exists, which lets the same helper make links to nothing.
void makeLink(const QString& target, const QString& path)
{
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);
}

void makeHuge(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Sets the length to 64 GiB without writing any data, so on a file system with sparse files it
    // takes almost no room. The cast comes before the shift because 64 << 30 does not fit in an
    // int.
    ASSERT_TRUE(file.resize(qint64(64) << 30));
}

struct Plant {
    const char* name;
    std::function<void(const Planted&)> plant;
};

const Plant kPlants[] = {
    {"a journal naming a file elsewhere as its record",
     [](const Planted& p) {
         // The journal lists itself correctly, leaving the absolute path of the record as the only
         // oddity. notes.txt exists, so removing or changing it would show in the comparison of
         // the folders.
         writeFile(p.journal(),
                   p.journalNaming(QFile::encodeName(p.outside() + QStringLiteral("/notes.txt")), {"T.dbf-journal"}));
     }},
    {"a journal naming its record up the folders",
     [](const Planted& p) {
         // The last part of the name has the proper form and such a file does stand in the outside
         // folder, so a check of the file name alone, without its folder, would let this through.
         writeFile(p.journal(), p.journalNaming("../outside/" + kRecordName.toLatin1(), {"T.dbf-journal"}));
     }},
    {"a journal naming a record not as the program names them",
     [](const Planted& p) {
         // The file exists beside the table but its name lacks the id at the end; being in the
         // right folder must not be enough.
         writeFile(p.db() + QStringLiteral("/T.dbf-commit"), "a file of the folder");
         writeFile(p.journal(), p.journalNaming("T.dbf-commit", {"T.dbf-journal"}));
     }},
    {"a journal naming another table's journal elsewhere",
     [](const Planted& p) {
         // Here the record is present under its proper name, so the refusal has to come from the
         // second entry in the list of journals.
         writeFile(p.db() + QLatin1Char('/') + kRecordName, "record");
         writeFile(p.journal(), p.journalNaming(kRecordName.toLatin1(), {"T.dbf-journal", "../outside/X.dbf-journal"}));
     }},
    {"a pipe at the journal's name", [](const Planted& p) { makePipe(p.journal()); }},
    {"a folder at the journal's name", [](const Planted& p) { QDir().mkdir(p.journal()); }},
    {"a link at the journal's name to nothing",
     [](const Planted& p) { makeLink(p.outside() + QStringLiteral("/made-through-the-link"), p.journal()); }},
    {"a link at the journal's name to a journal elsewhere",
     [](const Planted& p) { makeLink(p.outside() + QStringLiteral("/X.dbf-journal"), p.journal()); }},
    {"a huge file at the journal's name", [](const Planted& p) { makeHuge(p.journal()); }},
    {"a pipe as the commit record",
     [](const Planted& p) {
         // In this and the next two plants the journal itself is well formed and names the record
         // properly; only the kind or size of what stands at the record's name is wrong.
         makePipe(p.db() + QLatin1Char('/') + kRecordName);
         writeFile(p.journal(), p.journalNaming(kRecordName.toLatin1(), {"T.dbf-journal"}));
     }},
    {"a link as the commit record",
     [](const Planted& p) {
         makeLink(p.outside() + QStringLiteral("/notes.txt"), p.db() + QLatin1Char('/') + kRecordName);
         writeFile(p.journal(), p.journalNaming(kRecordName.toLatin1(), {"T.dbf-journal"}));
     }},
    {"a huge file as the commit record",
     [](const Planted& p) {
         makeHuge(p.db() + QLatin1Char('/') + kRecordName);
         writeFile(p.journal(), p.journalNaming(kRecordName.toLatin1(), {"T.dbf-journal"}));
     }},
};

qlonglong countOf(SqlConnection& connection)
{
    SqlQuery q(connection, QStringLiteral("SELECT COUNT(*) FROM \"T.dbf\""));
    q.open();
    return q.rows().value(0, 0).toLongLong();
}

struct Way {
    const char* name;
    bool handedIn;  // a file the program was handed, not one of its own
    // Plants (`plant`) and opens the table at `path` the way it names.
    std::function<void(const QString& path, const std::function<void()>& plant)> open;
};

const Way kWays[] = {
    {"DbfFile for reading", false,
     [](const QString& path, const std::function<void()>& plant) {
         plant();
         DbfFile::open(path);
     }},
    {"DbfFile for writing", false,
     [](const QString& path, const std::function<void()>& plant) {
         plant();
         DbfFile::open(path, DbfFile::Access::ReadWrite);
     }},
    {"DbfTable", false,
     [](const QString& path, const std::function<void()>& plant) {
         plant();
         DbfTable table;
         table.open(path);
     }},
    {"TDBF", false,
     [](const QString& path, const std::function<void()>& plant) {
         plant();
         TDBF t;
         t.setTableName(path);
         t.Open();
     }},
    {"TXBase", false,
     [](const QString& path, const std::function<void()>& plant) {
         plant();
         TXBase x;
         x.setFilename(path);
         x.setActive(true);
     }},
    {"an action on the whole table", false,
     [](const QString& path, const std::function<void()>& plant) {
         plant();
         const TableLock lock(path);
     }},
    {"a copy of the table", false,
     [](const QString& path, const std::function<void()>& plant) {
         plant();
         dbfjournal::recover(path);
     }},
    {"SELECT COUNT(*)", false,
     [](const QString& path, const std::function<void()>& plant) {
         plant();
         // A connection is given the folder, not the file; the statement then names T.dbf within
         // it.
         SqlConnection connection(QFileInfo(path).absolutePath());
         countOf(connection);
     }},
    {"UPDATE", false,
     [](const QString& path, const std::function<void()>& plant) {
         plant();
         SqlConnection connection(QFileInfo(path).absolutePath());
         // Has no WHERE, so if it got through it would rewrite every row and the changed T.dbf
         // would fail the comparison.
         connection.execute(QStringLiteral("UPDATE \"T.dbf\" SET NAZ = 'змінено'"));
     }},
    {"a statement of a connection that read the table before", false,
     [](const QString& path, const std::function<void()>& plant) {
         SqlConnection connection(QFileInfo(path).absolutePath());
         // Reads the table while no journal is there, so the plant appears between two statements
         // of one connection. The UPDATE must look for a journal again and not rely on the earlier
         // look.
         countOf(connection);
         plant();
         connection.execute(QStringLiteral("UPDATE \"T.dbf\" SET NAZ = 'змінено' WHERE K = 2"));
     }},
    {"a file handed in", true,
     [](const QString& path, const std::function<void()>& plant) {
         plant();
         DbfFile::open(path, DbfFile::Access::ReadOnly, DbfFile::Ownership::Foreign);
     }},
    {"a folder handed in", true,
     [](const QString& path, const std::function<void()>& plant) {
         plant();
         SqlConnection connection(QFileInfo(path).absolutePath(), DbfFile::Ownership::Foreign);
         countOf(connection);
     }},
};

}  // namespace

TEST(PlantedJournals, EveryWayOfOpeningRefusesTheTableAndTouchesNothing)
{
    // Twelve plants by twelve ways give 144 runs, each in a folder of its own, so nothing left by
    // one run can affect the next.
    for (const Plant& plant : kPlants) {
        for (const Way& way : kWays) {
            SCOPED_TRACE(std::string(plant.name) + ", " + way.name);
            const Planted p;
            // Declared outside the try, since the comparison is made after the exception has been
            // caught.
            std::map<QString, QByteArray> planted;
            QString said;
            try {
                // A journal read whole would not fit.
                const testsupport::AddressSpaceLimit limit(rlim_t(1) << 30);
                // The picture is taken straight after planting, so the planted things count as the
                // starting state and whatever the opening adds, cuts or removes counts as a
                // difference.
                way.open(p.table(), [&] {
                    plant.plant(p);
                    planted = FolderContents(p.root());
                });
                // Reached only when nothing was thrown. The word contains neither the table's path
                // nor kUnfinished, so the text checks below fail on it.
                said = QStringLiteral("opened");
            } catch (const std::exception& e) {
                // Running out of memory under the limit also lands here, but the text of
                // std::bad_alloc does not name the table and so does not pass for a refusal.
                said = QString::fromUtf8(e.what());
            }
            if (way.handedIn) {
                EXPECT_TRUE(said.contains(kUnfinished)) << said.toStdString();
            } else if (std::string(way.name) != "TXBase") {  // its one message names no file
                EXPECT_TRUE(said.contains(p.table())) << said.toStdString();
            }
            // Picks the two ways whose label begins with "DbfFile", and the TXBase exception above
            // goes by label too. Renaming an entry of kWays changes which checks it gets.
            if (!way.handedIn && QString::fromLatin1(way.name).startsWith(QLatin1String("DbfFile"))) {
                EXPECT_TRUE(said.contains(kRefusal)) << said.toStdString();
            }
            EXPECT_EQ(FolderContents(p.root()), planted);
        }
    }
}

// Journals and commit records are made anew at their names: whatever
// stands there (put there while a statement ran, after its look for a dead
// writer's journal) is never written through, nor written over.
TEST(PlantedJournals, AJournalOrARecordIsNeverWrittenThroughWhatStandsAtItsName)
{
    struct Case {
        const char* name;
        std::function<void(const Planted&, const QString& at)> plant;
    };
    const Case cases[] = {
        {"a link to nothing",
         [](const Planted& p, const QString& at) {
             // Creating a file through a link to nothing would make the target, which would then
             // appear in the outside folder.
             makeLink(p.outside() + QStringLiteral("/made-through-the-link"), at);
         }},
        {"a link to someone's file",
         [](const Planted& p, const QString& at) { makeLink(p.outside() + QStringLiteral("/notes.txt"), at); }},
        {"a file", [](const Planted&, const QString& at) { writeFile(at, "someone's file"); }},
        {"a pipe", [](const Planted&, const QString& at) { makePipe(at); }},
    };
    for (const Case& c : cases) {
        // Four cases at two names give eight runs. Both the image and the commit are prepared each
        // time, though a run uses just one of them.
        for (const bool record : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (record ? " at the commit record's name" : " at the journal's name"));
            const Planted p;
            dbfjournal::OldImage image;
            const QByteArray table = readFile(p.table());
            image.fileSize = table.size();
            image.runs.push_back({0, table.left(headerLengthOf(table))});
            dbfjournal::Commit commit;
            commit.id = kId;
            commit.record = p.db() + QLatin1Char('/') + kRecordName;
            commit.journals = {p.journal()};
            // Planted after the table has been read and directly before the write, at the very
            // name the call below is about to create.
            c.plant(p, record ? commit.record : p.journal());
            const auto planted = FolderContents(p.root());
            try {
                if (record)
                    dbfjournal::writeRecord(commit, p.table());
                else
                    dbfjournal::write(p.journal(), p.table(), image);
                // Does not stop the test, so the folders are still compared and show what was
                // written where.
                ADD_FAILURE() << "written";
            } catch (const DbfError& e) {
                // The message has to name the table, which is passed to both calls as their second
                // argument, and not merely the file in the way. An exception of another type is
                // not caught here and fails the test.
                EXPECT_TRUE(e.message().contains(p.table())) << e.message().toStdString();
            }
            EXPECT_EQ(FolderContents(p.root()), planted);
        }
    }
}
