/*
 * Drives the two table components against real files in a temporary folder and checks the bytes on
 * disk, the exact message texts and what remains after a failure. TDBF goes through its cycle of
 * name, field definitions, creation, closing and reopening, and its results are read back through
 * DbfFile or as raw bytes. The failure tests cut a creation short, first inside this process with
 * a lowered file-size limit, then in a forked child that is killed. TXBase reads tables and memo
 * files assembled by hand, so the expected text does not depend on a writer.
 */
#include "support/FolderContents.h"
#include "support/ForkedChild.h"
#include "support/TestSupport.h"

#include "dbf/DbfFile.h"
#include "dbf/TDBF.h"
#include "dbf/TXBase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <sys/resource.h>

using testsupport::TempFolder;
using testsupport::readFile;

namespace {

// Defines the fields that two table layouts share; changeTable puts Nom and Dat after Srk. That
// makes 14 named fields and 12 numbered ones, 26 in all, or 28 with the extra pair. The order is
// the column order in the file, so a field added here changes the sizes expected below.
void addPlanOfUseLeading(TDBF& t, bool changeTable)
{
    t.AddFieldDefs(QStringLiteral("Budget"), TDBF::ftC, 0, 10);
    t.AddFieldDefs(QStringLiteral("Srk"), TDBF::ftN, 0, 1);
    if (changeTable) {
        t.AddFieldDefs(QStringLiteral("Nom"), TDBF::ftC, 0, 10);
        t.AddFieldDefs(QStringLiteral("Dat"), TDBF::ftD, 0, 8);
    }
    t.AddFieldDefs(QStringLiteral("Kvk"), TDBF::ftN, 0, 3);
    t.AddFieldDefs(QStringLiteral("Kpol"), TDBF::ftN, 0, 6);
    t.AddFieldDefs(QStringLiteral("Uor"), TDBF::ftN, 0, 2);
    t.AddFieldDefs(QStringLiteral("Vor"), TDBF::ftN, 0, 2);
    t.AddFieldDefs(QStringLiteral("Kpk"), TDBF::ftN, 0, 7);
    t.AddFieldDefs(QStringLiteral("Kfk"), TDBF::ftN, 0, 6);
    t.AddFieldDefs(QStringLiteral("Kekvb"), TDBF::ftN, 0, 4);
    t.AddFieldDefs(QStringLiteral("Kekv"), TDBF::ftN, 0, 4);
    t.AddFieldDefs(QStringLiteral("Sk"), TDBF::ftN, 0, 2);
    // The decimals come before the length in AddFieldDefs: this is a number 15 wide with 2
    // decimals, not the other way round.
    t.AddFieldDefs(QStringLiteral("Sutvg"), TDBF::ftN, 2, 15);
    t.AddFieldDefs(QStringLiteral("Sutvsg"), TDBF::ftN, 2, 15);
    t.AddFieldDefs(QStringLiteral("Sutvr"), TDBF::ftN, 2, 15);
    for (int m = 1; m <= 12; ++m)
        t.AddFieldDefs(QStringLiteral("Sutv%1").arg(m), TDBF::ftN, 2, 13);
}

}  // namespace

// Pins the exact byte size of both layouts when empty, and checks that the code page chosen after
// creation reaches the file and is understood by DbfFile.
TEST(TDBF, PlanOfUseTablesHaveTheirSizesAndTheWindowsMark)
{
    TempFolder dir;
    struct Case {
        const char* name;
        bool changeTable;
        qsizetype size;
    };
    // An empty table takes 32 bytes, 32 more for each field, one byte that ends the header and one
    // that ends the file: 32 + 32 * 26 + 2 = 866, and with 28 fields 32 + 32 * 28 + 2 = 930.
    for (const Case& c : {Case{"Pvdb_26.dbf", false, 866}, Case{"Zmpv_26.dbf", true, 930}}) {
        TDBF t;
        t.setTableName(dir.file(QString::fromLatin1(c.name)));
        addPlanOfUseLeading(t, c.changeTable);
        t.CreateTable();
        // The code page is set while the new table is still open, so the mark has to be written
        // into a header that is already on disk. Close comes before the bytes are read back.
        t.SetCodePage(TDBF::cpWindows);
        t.Close();
        const QByteArray b = readFile(dir.file(QString::fromLatin1(c.name)));
        EXPECT_EQ(b.size(), c.size) << c.name;
        // Byte 29 of the header holds the code page mark. The cast keeps the comparison unsigned,
        // since a plain char may be signed and 0x57 is compared as a number.
        EXPECT_EQ(std::uint8_t(b[29]), 0x57) << c.name;
        EXPECT_EQ(DbfFile::open(dir.file(QString::fromLatin1(c.name))).codec(), TextCodec::Cp1251);
    }
}

// Checks how definitions are adjusted or refused by reading the finished header back. A date asked
// for with length 10 is stored with 8, and a name is put in capitals and cut to ten characters.
TEST(TDBF, FieldDefinitionsAndTheirRefusals)
{
    TempFolder dir;
    TDBF t;
    // The mixed-case extension is accepted as a table's, and the file keeps the spelling given.
    t.setTableName(dir.file(QStringLiteral("a.DbF")));
    t.AddFieldDefs(QStringLiteral("Dat"), TDBF::ftD, 0, 10);
    t.AddFieldDefs(QStringLiteral("Sutv1"), TDBF::ftN, 2, 13);
    t.AddFieldDefs(QStringLiteral("LongFieldName"), TDBF::ftC, 0, 5);
    // Two decimals and the point already fill all three places, leaving none for a digit before
    // the point. A text field of length zero is refused as well, and neither refusal leaves a
    // definition behind: the file has three fields.
    EXPECT_THROW(t.AddFieldDefs(QStringLiteral("X"), TDBF::ftN, 2, 3), ED);
    EXPECT_THROW(t.AddFieldDefs(QStringLiteral("X"), TDBF::ftC, 0, 0), ED);
    t.CreateTable();
    t.Close();

    DbfFile f = DbfFile::open(dir.file(QStringLiteral("a.DbF")));
    ASSERT_EQ(f.fields().size(), 3u);
    EXPECT_EQ(f.fields()[0].type, DbfType::Date);
    EXPECT_EQ(f.fields()[0].length, 8);
    EXPECT_EQ(f.fields()[1].length, 13);
    EXPECT_EQ(f.fields()[1].decimals, 2);
    EXPECT_EQ(f.fields()[2].name, QStringLiteral("LONGFIELDN"));
    EXPECT_EQ(readFile(dir.file(QStringLiteral("a.DbF"))).size(), 32 + 32 * 3 + 2);
}

// One object is taken through its states in order, and each message depends on the state the
// earlier lines left. Moving a line changes which refusal comes first.
TEST(TDBF, MessagesOfTheComponent)
{
    TempFolder dir;
    // Runs an action and returns the text of its ED. An action that succeeds gives a text no
    // expectation here equals, so a missing refusal shows up as a mismatch; an exception of
    // another type is not caught.
    auto message = [](auto&& action) -> QString {
        try {
            action();
        } catch (const ED& e) {
            return e.message();
        }
        return QStringLiteral("no error");
    };
    TDBF t;
    EXPECT_EQ(message([&] { t.setTableName(QStringLiteral("x.txt")); }),
              QStringLiteral("TableName: Недопустимый тип файла"));
    // The refused name above was not kept, so the component still has no file name. With a name
    // set, the next refusal is about the missing field definitions.
    EXPECT_EQ(message([&] { t.CreateTable(); }), QStringLiteral("CreateTable: Необходимо указать имя файла"));
    t.setTableName(dir.file(QStringLiteral("b.dbf")));
    EXPECT_EQ(message([&] { t.CreateTable(); }), QStringLiteral("CreateTable: Не заданы описания полей"));
    EXPECT_EQ(message([&] { t.Close(); }), QStringLiteral("Close: Файл не открыт"));
    EXPECT_EQ(message([&] { t.Open(); }), QStringLiteral("Open: Не найден файл ") + dir.file(QStringLiteral("b.dbf")));
    // This definition lets CreateTable succeed and leaves the table open, the state that the
    // refusals down to Close need.
    t.AddFieldDefs(QStringLiteral("A"), TDBF::ftC, 0, 5);
    t.CreateTable();
    EXPECT_EQ(message([&] { t.setTableName(QStringLiteral("c.dbf")); }),
              QStringLiteral("TableName: Это свойство нельзя изменять, если файл открыт"));
    EXPECT_EQ(message([&] { t.setExclusive(true); }),
              QStringLiteral("Exclusive: Это свойство нельзя изменять, если файл открыт"));
    EXPECT_EQ(message([&] { t.AddFieldDefs(QStringLiteral("B"), TDBF::ftC, 0, 5); }),
              QStringLiteral("AddFieldDefs: В открытом файле нельзя изменять описания полей"));
    EXPECT_EQ(message([&] { t.CreateTable(); }), QStringLiteral("CreateTable: Необходимо закрыть открытый файл"));
    EXPECT_EQ(message([&] { t.Open(); }), QStringLiteral("Open: Необходимо закрыть открытый файл"));
    t.Close();

    // CreateTable over an existing file replaces it.
    t.AddFieldDefs(QStringLiteral("Z"), TDBF::ftL, 0, 1);
    t.CreateTable();
    // One field, not two: the earlier definition of A did not carry over into the second creation.
    EXPECT_EQ(t.FieldCount(), 1);
    t.Close();

    // A file whose header counts a record that is not there.
    QByteArray bytes = readFile(dir.file(QStringLiteral("b.dbf")));
    // Bytes 4 to 7 of the header hold the record count, lowest byte first, so this turns 0 into 1.
    // Open reads the first record at once, which is why the error comes from ReadRecord and the
    // table stays inactive.
    bytes[4] = 1;
    testsupport::writeFile(dir.file(QStringLiteral("b.dbf")), bytes);
    EXPECT_EQ(message([&] { t.Open(); }), QStringLiteral("ReadRecord: Ошибка чтения записи"));
    EXPECT_FALSE(t.Active());
    // Twenty bytes are fewer than the 32 of the fixed header part, so reading stops before any
    // field is reached.
    testsupport::writeFile(dir.file(QStringLiteral("b.dbf")), bytes.left(20));
    EXPECT_EQ(message([&] { t.Open(); }), QStringLiteral("ReadHeader: Ошибка чтения заголовка файла"));
}

TEST(TDBF, AFailedWriteNamesTheStepThatFailedAndLeavesWhatWasThere)
{
    // Each case makes one step of the creation fail: the file beside the
    // table cannot be made, the file-size limit (the process's own) stops
    // the header or the end-of-file byte, or the new file cannot take the
    // table's name. The message names the step, and the table's name holds
    // what it held before, never a header alone, with nothing left beside it.
    enum class Fault { NoFolder, SizeLimit, NameTaken };
    struct Case {
        const char* what;
        bool oldTable;
        Fault fault;
        rlim_t limit;
        const char* message;
    };
    // The header of the two-field table below: 32 + 64 + 1 = 97 bytes. A limit of 97 lets the
    // whole header through and stops the end-of-file byte, the 98th; a limit of 10 stops the
    // header itself.
    const rlim_t header = 32 + 32 * 2 + 1;
    const char* const headerFails = "WriteHeader: Ошибка сохранения заголовка файла";
    // Also the message expected when the finished file cannot take the table's name, as the last
    // case shows.
    const char* const eofFails = "CreateTable: Ошибка записи EOF";
    const Case cases[] = {
        {"end-of-file byte over the limit", false, Fault::SizeLimit, header, eofFails},
        {"header cut by the limit", false, Fault::SizeLimit, 10, headerFails},
        {"end-of-file byte over the limit, old table", true, Fault::SizeLimit, header, eofFails},
        {"header cut by the limit, old table", true, Fault::SizeLimit, 10, headerFails},
        {"no limit left at all, old table", true, Fault::SizeLimit, 0, headerFails},
        // The table's folder does not exist: no new file can be made there.
        {"folder missing", false, Fault::NoFolder, 0, headerFails},
        // A folder that holds a file has the table's name: no rename replaces it.
        {"table's name taken by a folder", false, Fault::NameTaken, 0, eofFails},
    };
    // By default a write past the limit raises SIGXFSZ and ends the process. With the signal
    // ignored the write fails with an error instead, which CreateTable can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    for (const Case& c : cases) {
        TempFolder dir;
        const QString path =
            dir.file(c.fault == Fault::NoFolder ? QStringLiteral("missing/full.dbf") : QStringLiteral("full.dbf"));
        const QString staged = path + QStringLiteral(".new");
        QByteArray before;
        if (c.oldTable) {
            // A table of other fields holding a record: not what a failed
            // creation could leave.
            DbfFile old = DbfFile::create(path, {{QStringLiteral("OLD"), DbfType::Character, 3, 0}}, 0);
            old.appendRecord(" abc");
            old.close();
            before = readFile(path);
        }
        if (c.fault == Fault::NameTaken) {
            ASSERT_TRUE(QDir().mkpath(path));
            testsupport::writeFile(path + QStringLiteral("/inside"), "kept");
        }

        TDBF t;
        t.setTableName(path);
        t.AddFieldDefs(QStringLiteral("A"), TDBF::ftC, 0, 5);
        t.AddFieldDefs(QStringLiteral("B"), TDBF::ftN, 2, 10);
        QString message;
        rlimit limited = saved;
        if (c.fault == Fault::SizeLimit) {
            // Lowers the soft limit and leaves the hard one as it was, so the process can raise it
            // again without privileges.
            limited.rlim_cur = c.limit;
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        }
        try {
            t.CreateTable();
        } catch (const ED& e) {
            message = e.message();
        }
        // Put back before any check runs, because the limit covers every file this process writes,
        // including the test's own files and output sent to a file.
        setrlimit(RLIMIT_FSIZE, &saved);
        EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.what;
        EXPECT_FALSE(t.Active()) << c.what;

        if (c.oldTable) {
            EXPECT_EQ(readFile(path), before) << c.what << ": the old table changed";
        } else if (c.fault == Fault::NameTaken) {
            EXPECT_EQ(readFile(path + QStringLiteral("/inside")), QByteArray("kept")) << c.what;
        } else {
            EXPECT_FALSE(QFileInfo::exists(path)) << c.what << ": a half file has the table's name";
        }
        EXPECT_FALSE(QFileInfo::exists(staged)) << c.what << ": the half file is left beside the table";
        // In the other two cases the obstacle is still there, so a second creation would fail
        // again.
        if (c.fault != Fault::SizeLimit)
            continue;

        // Nothing the failure left stands in the way of the next creation.
        t.CreateTable();
        // The second creation was given no new definitions: both fields outlived the failed
        // attempt.
        EXPECT_EQ(t.FieldCount(), 2) << c.what;
        t.Close();
        EXPECT_EQ(readFile(path).size(), qsizetype(header + 1)) << c.what;
        EXPECT_FALSE(QFileInfo::exists(staged)) << c.what;
    }
    std::signal(SIGXFSZ, oldHandler);
}

// A table is made where no name shows it until it is whole, by either
// maker: a run killed half way leaves the folder as it found it (an old
// table whole), and a user's file at the name its stage once had is left
// as it is.
TEST(TDBF, ATableIsMadeWhereNoNameShowsItUntilItIsWhole)
{
    // Lets the same check run over both ways of making a table. Each maker drops its table object
    // on return, so nothing holds the file open afterwards.
    struct Maker {
        const char* what;
        std::function<void(const QString& path)> make;
    };
    const Maker makers[] = {
        {"DbfFile::create",
         [](const QString& path) {
             DbfFile::create(path, {{QStringLiteral("A"), DbfType::Character, 5, 0}}, 0x65);
         }},
        {"TDBF::CreateTable",
         [](const QString& path) {
             TDBF t;
             t.setTableName(path);
             t.AddFieldDefs(QStringLiteral("A"), TDBF::ftC, 0, 5);
             t.CreateTable();
         }},
    };
    for (const Maker& maker : makers) {
        for (const bool oldTable : {false, true}) {
            SCOPED_TRACE(testing::Message() << maker.what << (oldTable ? ", old table" : ""));
            TempFolder dir;
            const QString path = dir.file(QStringLiteral("full.dbf"));
            if (oldTable) {
                DbfFile old = DbfFile::create(path, {{QStringLiteral("OLD"), DbfType::Character, 3, 0}}, 0);
                old.appendRecord(" abc");
            }
            // Taken after the old table's object has gone out of scope, so the snapshot shows the
            // folder with that table finished.
            const auto before = testsupport::FolderContents(dir.path());
            // The limit and the kill belong to the child process, so this one needs no restoring.
            // The header of a one-field table is 32 + 32 + 1 = 65 bytes, and 40 falls inside it.
            // The returned text comes back just when the child survives, and then explains the
            // failure.
            const testsupport::ForkedEnd end = testsupport::RunForked([&] {
                testsupport::KillPastFileSize(40);  // inside the header
                maker.make(path);
                return QStringLiteral("the table was made whole");
            });
            EXPECT_TRUE(end.killed) << end.said.toStdString();
            EXPECT_EQ(testsupport::FolderContents(dir.path()), before);

            testsupport::writeFile(path + QStringLiteral(".new"), "a user's own file");
            maker.make(path);
            EXPECT_EQ(DbfFile::open(path).fields().size(), std::size_t(1));
            EXPECT_EQ(readFile(path + QStringLiteral(".new")), QByteArray("a user's own file"));
        }
    }
}

// Follows one memo table through reading, deletion marks and memo text, then swaps the memo file
// and the version byte under the same base name to check the two memo formats and damaged blocks.
TEST(TXBase, ReadsRecordsDeletionAndMemo)
{
    TempFolder dir;
    const QString base = dir.file(QStringLiteral("memo"));
    // A dBase III table with a memo field, written by hand: version 0x83.
    const QByteArray records = QByteArray(" Ann           1") + QByteArray("*Bob            ");
    // Each record is 16 bytes: the deletion mark, 5 for the name and 10 for the memo block number.
    // Ann's record points to block 1, which starts at byte 512 of the memo file, after the
    // zero-filled first block.
    testsupport::writeFile(base + QStringLiteral(".dbf"), testsupport::memoTableBytes(0x83, 5, 10, records, 2));
    QByteArray memo(512, '\0');
    memo += QByteArray("\x8f\xe0\xa8\xa2\xa5\xe2", 6) + QByteArray("\x1a\x1a", 2);  // "Привет" in cp866
    testsupport::writeFile(base + QStringLiteral(".dbt"), memo);

    TXBase x;
    // The extension given does not matter: the table and memo are found by the base name, and
    // later a name without an extension does as well.
    x.setFilename(base + QStringLiteral(".anything"));
    x.setActive(true);
    ASSERT_TRUE(x.Active());
    EXPECT_EQ(x.RecordCount(), 2);
    EXPECT_TRUE(x.Bof());
    EXPECT_EQ(x.FieldValue(QStringLiteral("name")).toString(), QStringLiteral("Ann"));
    EXPECT_EQ(x.MemoText(QStringLiteral("NOTE")), QStringLiteral("Привет"));
    x.Next();
    // Eof is already true on the last record, not one step after it, so Bob's record and its
    // deletion mark can still be read here.
    EXPECT_TRUE(x.Eof());
    EXPECT_TRUE(x.Deleted());
    x.setDeleted(false);
    EXPECT_FALSE(x.Deleted());
    // A handler that returns false vetoes the deletion without an error: the record simply stays
    // undeleted.
    x.OnDeleting = [] { return false; };
    x.setDeleted(true);
    EXPECT_FALSE(x.Deleted());
    x.setActive(false);
    EXPECT_FALSE(x.Active());

    // A dBase III memo is bare text up to its end mark, even when its first
    // bytes are those that open a dBase IV block ("яя" in code page 1251).
    testsupport::writeFile(base + QStringLiteral(".dbt"), QByteArray(512, '\0') + QByteArray("\xff\xff", 2)
                                                              + QByteArray("\xe0\xa5\xe7\xa5\xad\xad\xef", 7)
                                                              + QByteArray("\x1a\x1a", 2));
    {
        TXBase dBase3;
        dBase3.setFilename(base);
        dBase3.setActive(true);
        // Read in cp866, the table's code page here, the two 0xFF bytes are no-break spaces, and
        // they must come back as part of the text.
        EXPECT_EQ(dBase3.MemoText(QStringLiteral("NOTE")), QStringLiteral("\u00a0\u00a0речення"));
    }

    // The same file as a dBase IV table's (version 0x84) reads its blocks by
    // the marker and the stored length. A memo whose stored length, or whose
    // block, lies past the memo file's end: an error naming that file, never
    // a read of gigabytes.
    testsupport::writeFile(base + QStringLiteral(".dbf"), testsupport::memoTableBytes(0x84, 5, 10, records, 2));
    // Builds a block from the marker, the length with its lowest byte first, and four bytes of
    // text. The length counts the 8 bytes before the text too, so 8 + 4 is right. The marker's
    // size is passed explicitly because it holds a zero byte, where a plain string would end.
    const auto memoBlock = [](quint32 length) {
        QByteArray block("\xff\xff\x08\x00", 4);
        for (int i = 0; i < 4; ++i)
            block += char((length >> (8 * i)) & 0xFF);
        return block + QByteArray("text");
    };
    struct Damage {
        const char* what;
        QByteArray memo;
    };
    // The block starts at 512 and the file ends at 524, so a length of 13 reaches one byte too
    // far. In the last case the file ends at 400, before block 1 begins.
    const Damage damages[] = {
        {"absurd length", QByteArray(512, '\0') + memoBlock(0xFFFFFFF0u)},
        {"length one byte past the end", QByteArray(512, '\0') + memoBlock(8 + 5)},
        {"block past the end", QByteArray(400, '\0')},
    };
    for (const Damage& d : damages) {
        testsupport::writeFile(base + QStringLiteral(".dbt"), d.memo);
        TXBase damaged;
        damaged.setFilename(base);
        damaged.setActive(true);
        try {
            (void)damaged.MemoText(QStringLiteral("NOTE"));
            ADD_FAILURE() << d.what << ": read";
        } catch (const EXBaseException& e) {
            EXPECT_TRUE(e.message().contains(base + QStringLiteral(".dbt")))
                << d.what << ": " << e.message().toStdString();
        }
    }
    // The counterpart to the damaged lengths: 12 bytes end exactly at the end of the file, so the
    // bound must let this one through.
    testsupport::writeFile(base + QStringLiteral(".dbt"), QByteArray(512, '\0') + memoBlock(8 + 4));
    TXBase whole;
    whole.setFilename(base);
    whole.setActive(true);
    EXPECT_EQ(whole.MemoText(QStringLiteral("NOTE")), QStringLiteral("text"));

    TXBase missing;
    missing.setFilename(dir.file(QStringLiteral("none")));
    missing.setActive(true);
    // Activating a table that does not exist throws nothing; the caller learns of it by asking
    // Active.
    EXPECT_FALSE(missing.Active());
}
