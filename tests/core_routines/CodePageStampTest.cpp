#include "support/ForkedChild.h"
#include "support/InterruptedStatement.h"
#include "support/LockHolder.h"
#include "support/FolderContents.h"
#include "support/TestSupport.h"

#include "core/files/SafeFiles.h"
#include "core/tables/CodePageStamp.h"
#include "dbf/CodePage.h"
#include "dbf/DbfFile.h"
#include "dbf/DbfRecord.h"
#include "dbf/DbfTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <utime.h>

using testsupport::TempFolder;

namespace {

// The last fills the field to its last character.
const QStringList kNames = {QStringLiteral("Київська школа №5"), QStringLiteral("Ґанок, їжак, Європа"),
                            QStringLiteral("  з пробілом попереду"), QStringLiteral("Харчування малят за жовтень, Я")};

// A table with a name and a number field, marked `mark`, holding `rows` rows
// of kNames written in the mark's code page (or in `page`); the second row
// is deleted.
void makeTable(const QString& path, std::uint8_t mark, int rows, std::optional<TextCodec> page = std::nullopt)
{
    DbfFile file = DbfFile::create(
        path, {{QStringLiteral("NAME"), DbfType::Character, 30, 0}, {QStringLiteral("KEKV"), DbfType::Numeric, 4, 0}},
        mark);
    for (int i = 0; i < rows; ++i) {
        QByteArray rec = dbfvalue::blankRecord(file.fields(), file.recordLength());
        dbfvalue::writeText(file.fields()[0], rec.data(), kNames[i % kNames.size()], page.value_or(file.codec()));
        dbfvalue::writeNumber(file.fields()[1], rec.data(), 2240 + i, 0);
        file.appendRecord(rec.constData());
    }
    if (rows > 1)
        file.setDeleted(1, true);
}

std::uint8_t markOf(const QString& path)
{
    return std::uint8_t(testsupport::readFile(path).at(29));
}

QStringList namesOf(const QString& path)
{
    const DbfFile file = DbfFile::open(path);
    QStringList names;
    QByteArray rec(file.recordLength(), '\0');
    for (std::int64_t i = 0; i < file.recordCount(); ++i) {
        file.readRecord(i, rec.data());
        names << dbfvalue::readText(file.fields()[0], rec.constData(), file.codec());
    }
    return names;
}

void makeOld(const QString& path)
{
    utimbuf times{1000000000, 1000000000};
    ::utime(QFile::encodeName(path).constData(), &times);
}

qint64 modified(const QString& path)
{
    return QFileInfo(path).lastModified().toSecsSinceEpoch();
}

}  // namespace

TEST(CodePageStamp, MarksOfTheFolderAndItsNdi)
{
    TempFolder dir;
    QDir(dir.path()).mkdir(QStringLiteral("Ndi"));
    const QString pm = dir.file(QStringLiteral("PM.dbf"));
    const QString zplat = dir.file(QStringLiteral("zplat.dbf"));
    const QString zmin = dir.file(QStringLiteral("ZMIN.DBF"));
    const QString ndiZplat = dir.file(QStringLiteral("Ndi/Zplat.dbf"));
    const QString right = dir.file(QStringLiteral("Budget.dbf"));
    const QString junk = dir.file(QStringLiteral("junk.dbf"));
    makeTable(pm, 0x03, 0);
    makeTable(zplat, codepage::kMarkCp866, 0);
    makeTable(zmin, 0x00, 0);
    makeTable(ndiZplat, codepage::kMarkCp1251, 0);
    makeTable(right, codepage::kMarkCp866, 2);
    testsupport::writeFile(junk, "not a table");
    testsupport::writeFile(dir.file(QStringLiteral("notes.txt")), QByteArray(40, 'x'));
    // A folder named like a table is no table; a table reached through a
    // link is named and left as it is, since a link may lead anywhere; a
    // hidden one is stamped.
    QDir(dir.path()).mkdir(QStringLiteral("Old.DBF"));
    QDir(dir.path()).mkdir(QStringLiteral("Sub"));
    const QString linked = dir.file(QStringLiteral("Sub/Real.dbf"));
    makeTable(linked, 0x03, 0);
    QFile::link(linked, dir.file(QStringLiteral("Link.dbf")));
    QFile::link(dir.file(QStringLiteral("Sub")), dir.file(QStringLiteral("Folder.dbf")));
    const QString hidden = dir.file(QStringLiteral(".Hidden.dbf"));
    makeTable(hidden, 0x03, 0);
    makeOld(right);
    makeOld(junk);
    const QByteArray rightBytes = testsupport::readFile(right);

    testsupport::RecordingSink sink;
    const StampReport report = StampCodePages(QStringLiteral("  ") + dir.path() + QStringLiteral(" "));
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_TRUE(sink.shown[0].text.contains(dir.file(QStringLiteral("Link.dbf")))
                && sink.shown[0].text.contains(QStringLiteral("залишено як є")))
        << sink.shown[0].text.toStdString();
    EXPECT_EQ(report.failed, QStringList{dir.file(QStringLiteral("Link.dbf"))});
    EXPECT_EQ(report.marked, 5);
    EXPECT_EQ(markOf(linked), 0x03);
    EXPECT_EQ(markOf(hidden), 0x65);
    EXPECT_EQ(report.recoded, 0);  // no rows to recode
    EXPECT_EQ(markOf(pm), 0x65);
    EXPECT_EQ(markOf(zplat), 0xC9);
    EXPECT_EQ(markOf(zmin), 0xC9);
    EXPECT_EQ(markOf(ndiZplat), 0x65);  // the templates' mark is for the folder itself
    EXPECT_EQ(testsupport::readFile(right), rightBytes);
    EXPECT_EQ(modified(right), 1000000000);  // marked right: not touched
    EXPECT_EQ(modified(junk), 1000000000);
    EXPECT_EQ(testsupport::readFile(dir.file(QStringLiteral("notes.txt"))), QByteArray(40, 'x'));

    // A second pass finds nothing to do.
    EXPECT_EQ(StampCodePages(dir.path()).marked, 0);
}

TEST(CodePageStamp, ChangingTheCodePageRecodesTheRows)
{
    TempFolder dir;
    QDir(dir.path()).mkdir(QStringLiteral("NDI"));
    const QString to866 = dir.file(QStringLiteral("NDI/Otrim.dbf"));  // cp1251 rows, wants 0x65
    const QString to1251 = dir.file(QStringLiteral("Zfinzb.dbf"));    // cp866 rows, wants 0xC9
    const QString fromTdbf = dir.file(QStringLiteral("Work.dbf"));    // TDBF's Windows kind
    makeTable(to866, codepage::kMarkCp1251, 4);
    makeTable(to1251, codepage::kMarkCp866, 4);
    makeTable(fromTdbf, codepage::kMarkWindows, 4);
    QFile::setPermissions(to866, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    const QByteArray before = testsupport::readFile(to866);

    testsupport::RecordingSink sink;
    const StampReport report = StampCodePages(dir.path());
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_EQ(report.recoded, 3);

    // What cp866 can hold reads back the same; І, і and Ґ, ґ become what the
    // tables keep for them.
    const QStringList expected = {QStringLiteral("Київська школа №5"), QStringLiteral("Ганок, їжак, Європа"),
                                  QStringLiteral("  з пробiлом попереду"),
                                  QStringLiteral("Харчування малят за жовтень, Я")};
    EXPECT_EQ(markOf(to866), 0x65);
    EXPECT_EQ(namesOf(to866), expected);
    EXPECT_EQ(markOf(fromTdbf), 0x65);
    EXPECT_EQ(namesOf(fromTdbf), expected);
    EXPECT_EQ(markOf(to1251), 0xC9);
    EXPECT_EQ(namesOf(to1251), expected);  // written in cp866 in the first place

    // Only the mark and the text bytes changed: numbers, deletion marks, the
    // date of the header and the end-of-file byte are as they were.
    const QByteArray after = testsupport::readFile(to866);
    ASSERT_EQ(after.size(), before.size());
    const DbfFile file = DbfFile::open(to866);
    const int nameStart = file.header().headerLength + file.fields()[0].offset;
    for (qsizetype i = 0; i < after.size(); ++i) {
        const qsizetype inRecord = (i - file.header().headerLength) % file.recordLength();
        const bool nameByte = i >= file.header().headerLength && i < file.header().dataEnd()
                              && inRecord >= file.fields()[0].offset
                              && inRecord < file.fields()[0].offset + file.fields()[0].length;
        if (i != 29 && !nameByte) {
            EXPECT_EQ(after[i], before[i]) << "byte " << i;
        }
    }
    EXPECT_NE(after.mid(nameStart, 6), before.mid(nameStart, 6));
    EXPECT_EQ(after.at(file.header().headerLength + file.recordLength()), '*');  // still deleted
    EXPECT_EQ(QFile::permissions(to866) & 0x7077,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    EXPECT_EQ(QDir(dir.file(QStringLiteral("NDI"))).entryList(QDir::Files), QStringList{QStringLiteral("Otrim.dbf")});
}

// A run killed while it recodes a table leaves the folder as it found it:
// the recoded table has no name until it is whole. Where the file system
// makes no file without a name, what is left is that run's stage, named as
// the program's own leftovers are.
TEST(CodePageStamp, ARunKilledWhileItRecodesATableLeavesTheFolderAsItFoundIt)
{
    for (const int unnamedFileAnswer : {0, EOPNOTSUPP}) {
        SCOPED_TRACE(unnamedFileAnswer == 0 ? "files without a name" : "no files without a name");
        TempFolder dir;
        const QString path = dir.file(QStringLiteral("Work.dbf"));
        makeTable(path, codepage::kMarkCp1251, 4);
        const auto before = testsupport::FolderContents(dir.path());
        const testsupport::ForkedEnd end = testsupport::RunForked([&] {
            safefiles::setUnnamedFileAnswer(unnamedFileAnswer);
            // Past the header, half way through the records.
            testsupport::KillPastFileSize(150);
            return SetCodePageMark(path, codepage::kMarkCp866) == StampOutcome::Recoded
                       ? QStringLiteral("the table was recoded whole")
                       : QStringLiteral("the table was not recoded");
        });
        EXPECT_TRUE(end.killed) << end.said.toStdString();
        auto after = testsupport::FolderContents(dir.path());
        const QStringList stages = testsupport::TakeStagesOf(after, before, QStringLiteral("Work.dbf"));
        EXPECT_EQ(after, before);
        EXPECT_EQ(stages.size(), unnamedFileAnswer == 0 ? 0 : 1) << stages.join(u' ').toStdString();
    }
}

// Another program's table marked 0 is in the page its ".cpg" or its text
// tells, and the stamp recodes it from that page as it recodes one of ours;
// a ".cpg" then names the page of the new mark. One whose text is in a page
// nobody can tell (here a ".cpg" naming UTF-8) is reported and keeps its
// bytes and its mark; one of no text but plain ASCII reads alike in every
// page and is marked.
TEST(CodePageStamp, AnUnmarkedTableIsRecodedFromThePageItsCpgOrItsTextTells)
{
    const QStringList in866 = {QStringLiteral("Київська школа №5"), QStringLiteral("Ганок, їжак, Європа"),
                               QStringLiteral("  з пробiлом попереду"),
                               QStringLiteral("Харчування малят за жовтень, Я")};
    struct Case {
        const char* file;  // of the database folder
        const char* cpg;   // beside it; nullptr: none
        TextCodec written;
        int rows;
        const char* cpgAfter;  // nullptr: none
        std::uint8_t mark;
        QStringList names;  // as they read back
        bool bytesKept;
        bool reported;
    };
    const Case cases[] = {
        {"Gdal.dbf", nullptr, TextCodec::Cp1251, 4, nullptr, 0x65, in866, false, false},
        {"GdalCpg.dbf", "1251", TextCodec::Cp1251, 4, "866", 0x65, in866, false, false},
        {"Same.dbf", "CP866", TextCodec::Cp866, 4, "866", 0x65, in866, true, false},
        {"Zplat.dbf", nullptr, TextCodec::Cp866, 4, nullptr, 0xC9, in866, false, false},
        {"Zmin.dbf", "866", TextCodec::Cp866, 4, "1251", 0xC9, in866, false, false},
        {"Empty.dbf", "UTF-8", TextCodec::Cp866, 0, "866", 0x65, {}, true, false},
        {"Utf.dbf", "UTF-8", TextCodec::Cp1251, 4, "UTF-8", 0x00, {}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempFolder dir;
        const QString path = dir.file(QString::fromLatin1(c.file));
        const QString cpg = QString(path).replace(QStringLiteral(".dbf"), QStringLiteral(".cpg"));
        makeTable(path, 0x00, c.rows, c.written);
        if (c.cpg)
            testsupport::writeFile(cpg, c.cpg);
        const QByteArray before = testsupport::readFile(path);

        testsupport::RecordingSink sink;
        StampCodePages(dir.path());
        EXPECT_EQ(sink.shown.empty(), !c.reported);
        EXPECT_EQ(markOf(path), c.mark);
        if (!c.reported) {
            EXPECT_EQ(namesOf(path), c.names);
        }
        const QByteArray after = testsupport::readFile(path);
        EXPECT_EQ(after.left(29) + after.mid(30) == before.left(29) + before.mid(30), c.bytesKept);
        if (c.cpgAfter)
            EXPECT_EQ(testsupport::readFile(cpg), QByteArray(c.cpgAfter));
        else
            EXPECT_FALSE(QFile::exists(cpg));
    }
}

// Two ".cpg" files beside an unmarked table, whose names differ only in
// letter case, may name two pages: the table is reported and left as it is
// with both of them, and the folder's other tables are stamped.
TEST(CodePageStamp, AnUnmarkedTableWithTwoCpgFilesIsReportedAndTheOthersStamped)
{
    TempFolder dir;
    const QString twin = dir.file(QStringLiteral("Twin.dbf"));
    const QString other = dir.file(QStringLiteral("Other.dbf"));
    makeTable(twin, 0x00, 2, TextCodec::Cp1251);
    makeTable(other, 0x03, 1);
    testsupport::writeFile(dir.file(QStringLiteral("Twin.cpg")), "1251");
    testsupport::writeFile(dir.file(QStringLiteral("TWIN.CPG")), "866");
    const QByteArray before = testsupport::readFile(twin);

    testsupport::RecordingSink sink;
    const StampReport report = StampCodePages(dir.path());
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_TRUE(sink.shown[0].text.contains(twin)) << sink.shown[0].text.toStdString();
    EXPECT_TRUE(sink.shown[0].text.contains(QStringLiteral("різняться лише великими й малими літерами")))
        << sink.shown[0].text.toStdString();
    EXPECT_EQ(report.failed, QStringList{twin});
    EXPECT_EQ(testsupport::readFile(twin), before);
    EXPECT_EQ(testsupport::readFile(dir.file(QStringLiteral("Twin.cpg"))), QByteArray("1251"));
    EXPECT_EQ(testsupport::readFile(dir.file(QStringLiteral("TWIN.CPG"))), QByteArray("866"));
    EXPECT_EQ(markOf(other), 0x65);
}

// A ".cpg" marked read-only beside an unmarked table cannot be made to name
// the new page: the table is reported and left as it is with it, rather
// than recoded under a ".cpg" that names the old page.
TEST(CodePageStamp, AnUnmarkedTableWhoseCpgIsReadOnlyIsReportedAndLeftAsFound)
{
    TempFolder dir;
    const QString table = dir.file(QStringLiteral("Gdal.dbf"));
    const QString cpg = dir.file(QStringLiteral("Gdal.cpg"));
    makeTable(table, 0x00, 2, TextCodec::Cp1251);
    testsupport::writeFile(cpg, "1251");
    QFile::setPermissions(cpg, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    const auto found = testsupport::FolderContents(dir.path(), testsupport::FolderTimes::Compared);

    testsupport::RecordingSink sink;
    const StampReport report = StampCodePages(dir.path());
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_TRUE(sink.shown[0].text.contains(table)) << sink.shown[0].text.toStdString();
    EXPECT_TRUE(sink.shown[0].text.contains(QStringLiteral("лише для читання"))) << sink.shown[0].text.toStdString();
    EXPECT_EQ(report.failed, QStringList{table});
    EXPECT_EQ(testsupport::FolderContents(dir.path(), testsupport::FolderTimes::Compared), found);
}

TEST(CodePageStamp, ATableThatCannotBeWrittenIsReportedAndTheOthersStamped)
{
    TempFolder dir;
    QDir(dir.path()).mkdir(QStringLiteral("NDI"));
    const QString locked = dir.file(QStringLiteral("Accounts.dbf"));
    const QString lockedNdi = dir.file(QStringLiteral("NDI/Bnk.dbf"));
    const QString lockedRows = dir.file(QStringLiteral("Zplat.dbf"));
    const QString broken = dir.file(QStringLiteral("Broken.dbf"));
    const QString other = dir.file(QStringLiteral("Zvdd.dbf"));
    const QString lockedRight = dir.file(QStringLiteral("Budget.dbf"));  // needs no write: no message
    makeTable(lockedRight, codepage::kMarkCp866, 1);
    QFile::setPermissions(lockedRight, QFileDevice::ReadOwner);
    makeTable(locked, 0x03, 1);
    makeTable(lockedNdi, 0x03, 0);
    makeTable(lockedRows, codepage::kMarkCp866, 2);
    makeTable(broken, codepage::kMarkCp1251, 3);
    makeTable(other, 0x03, 0);
    for (const QString& f : {locked, lockedNdi, lockedRows})
        QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    // A count of rows that the file cannot hold: recoding it would lose them.
    QByteArray bytes = testsupport::readFile(broken);
    bytes[4] = 50;
    testsupport::writeFile(broken, bytes);
    const QByteArray lockedRowsBytes = testsupport::readFile(lockedRows);

    testsupport::RecordingSink sink;
    const StampReport report = StampCodePages(dir.path());
    ASSERT_EQ(sink.shown.size(), 4u);
    EXPECT_EQ(sink.shown[0].caption, QStringLiteral("ПОМИЛКА!!!"));
    EXPECT_EQ(sink.shown[0].kind, MessageKind::Error);
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("не можливо встановити кодову сторінку в файлі ") + lockedNdi
                                      + QStringLiteral("\nфайл заблоковано або недостатньо прав"));
    EXPECT_EQ(sink.shown[1].text, QStringLiteral("не можливо встановити кодову сторінку в файлі ") + locked
                                      + QStringLiteral("\nфайл заблоковано або не достатньо прав"));
    EXPECT_TRUE(sink.shown[2].text.contains(broken));
    EXPECT_TRUE(sink.shown[3].text.contains(lockedRows));
    EXPECT_EQ(report.failed, QStringList({lockedNdi, locked, broken, lockedRows}));

    EXPECT_EQ(markOf(other), 0x65);
    EXPECT_EQ(markOf(locked), 0x03);
    EXPECT_EQ(testsupport::readFile(broken), bytes);
    EXPECT_EQ(testsupport::readFile(lockedRows), lockedRowsBytes);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 5);  // no temporary file left behind
}

TEST(CodePageStamp, AStatementItsWriterLeftUnfinishedGoesBackBeforeTheMarkIsSet)
{
    TempFolder dir;
    const QString pm = dir.file(QStringLiteral("PM.dbf"));
    makeTable(pm, 0x00, 3);
    const QByteArray before = testsupport::readFile(pm);
    testsupport::StatementWrites renaming;
    {
        const DbfFile file = DbfFile::open(pm);
        QByteArray rec = dbfvalue::blankRecord(file.fields(), file.recordLength());
        dbfvalue::writeText(file.fields()[0], rec.data(), QStringLiteral("Нова назва"), file.codec());
        renaming.rewrites = {{0, rec}, {2, rec}};
    }
    testsupport::LeaveInterruptedStatement(pm, renaming, 2);

    testsupport::RecordingSink sink;
    EXPECT_EQ(StampCodePages(dir.path()).marked, 1);
    EXPECT_FALSE(QFile::exists(pm + QStringLiteral("-journal")));
    DbfFile::open(pm);  // no roll-back left to take the old mark back
    QByteArray after = testsupport::readFile(pm);
    EXPECT_EQ(std::uint8_t(after.at(29)), 0x65);
    after[29] = before.at(29);
    EXPECT_EQ(after, before);  // the rows as they were before the statement
}

// A table that needs a new mark while another program's transaction keeps
// it locked is stamped only once that program is done: the stamp waits as a
// statement does and fails after the wait, the table left byte for byte,
// and later marks (or recodes) the table with the other program's row in it.
TEST(CodePageStamp, ATableAnotherProgramKeepsLockedIsStampedOnceItIsDone)
{
    struct Case {
        const char* what;
        std::uint8_t mark;
        StampOutcome outcome;
    };
    const Case cases[] = {
        {"a mark alone", 0x03, StampOutcome::Marked},
        {"a mark that recodes the rows", codepage::kMarkCp1251, StampOutcome::Recoded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const QString pm = dir.file(QStringLiteral("PM.dbf"));
        makeTable(pm, c.mark, 2);
        testsupport::LockHolder other(dir.path(), QStringLiteral("INSERT INTO \"PM.dbf\" (KEKV) VALUES (2300)"));
        ASSERT_TRUE(other.holding());
        const QByteArray bytes = testsupport::readFile(pm);
        {
            const testsupport::LockWait wait(std::chrono::milliseconds(200));
            EXPECT_EQ(SetCodePageMark(pm, codepage::kMarkCp866), StampOutcome::Failed);
        }
        EXPECT_EQ(testsupport::readFile(pm), bytes);

        ASSERT_TRUE(other.release()) << other.said().toStdString();
        EXPECT_EQ(SetCodePageMark(pm, codepage::kMarkCp866), c.outcome);
        EXPECT_EQ(markOf(pm), codepage::kMarkCp866);
        EXPECT_EQ(DbfFile::open(pm).recordCount(), 3);
    }
}

// A file that needs a new mark but whose header does not parse is read and
// never written: it stays byte for byte as it was, for whoever looks at the
// damage, and the pass says so.
TEST(CodePageStamp, AFileWhoseHeaderDoesNotParseIsLeftAsItIs)
{
    struct Case {
        const char* name;
        int at;  // the byte damaged
        char value;
    };
    const Case cases[] = {
        {"Type.dbf", 32 + 11, 'X'},  // the first field of an unknown type
        {"Name.dbf", 32, '\0'},      // the first field without a name
        {"Header.dbf", 8, 40},       // a header length shorter than its fields
        {"Record.dbf", 10, 99},      // a record length its fields do not add up to
    };
    TempFolder dir;
    QMap<QString, QByteArray> damaged;
    for (const Case& c : cases) {
        const QString path = dir.file(QLatin1String(c.name));
        makeTable(path, 0x03, 0);
        QByteArray bytes = testsupport::readFile(path);
        bytes[c.at] = c.value;
        testsupport::writeFile(path, bytes);
        damaged.insert(path, bytes);
    }
    const QString sound = dir.file(QStringLiteral("Sound.dbf"));
    makeTable(sound, 0x03, 0);

    testsupport::RecordingSink sink;
    const StampReport report = StampCodePages(dir.path());
    for (auto it = damaged.cbegin(); it != damaged.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(testsupport::readFile(it.key()), it.value());
        EXPECT_TRUE(report.failed.contains(it.key()));
    }
    ASSERT_EQ(sink.shown.size(), damaged.size());
    for (const auto& shown : sink.shown)
        EXPECT_TRUE(shown.text.endsWith(QStringLiteral("\nзаголовок файлу пошкоджено; файл не змінено")))
            << shown.text.toStdString();
    EXPECT_EQ(markOf(sound), 0x65);
    EXPECT_EQ(report.marked, 1);
}

// A table named in cp1251 bytes, as an older system names a file, cannot be
// reached through a path the program can spell: it is reported as such and
// left as it is, and the folder's other tables are stamped.
TEST(CodePageStamp, ATableNamedInBytesThatAreNoTextIsReportedAsSuchAndLeftAsItIs)
{
    TempFolder dir;
    const QString other = dir.file(QStringLiteral("Other.dbf"));
    makeTable(other, 0x03, 1);
    const QString made = dir.file(QStringLiteral("made.dbf"));
    makeTable(made, 0x03, 2);
    const QByteArray bytes = testsupport::readFile(made);
    // "Док.dbf" in cp1251.
    const QByteArray raw = QFile::encodeName(dir.path()) + "/\xc4\xee\xea.dbf";
    ASSERT_EQ(::rename(QFile::encodeName(made).constData(), raw.constData()), 0);
    const auto removed = qScopeGuard([&] { ::unlink(raw.constData()); });

    testsupport::RecordingSink sink;
    const StampReport report = StampCodePages(dir.path());
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_TRUE(sink.shown[0].text.contains(QStringLiteral("не в кодуванні UTF-8")))
        << sink.shown[0].text.toStdString();
    EXPECT_EQ(report.failed, QStringList{QFile::decodeName(raw)});
    QFile table;
    const int fd = ::open(raw.constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(table.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    EXPECT_EQ(table.readAll(), bytes);
    EXPECT_EQ(markOf(other), 0x65);
}
