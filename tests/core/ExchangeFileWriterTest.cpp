// The one exchange file writer over descriptions other than the payment
// documents' (those are compared with their reference files in
// tests/exchange): a distribution file of the marked lines, an estimate file
// made from its template, the folder rules and a name that would lead out of
// its folder. And the stored rows of a register named by record plus key.
#include "core/exchange/ExchangeDestination.h"
#include "core/exchange/ExchangeFileWriter.h"
#include "core/registers/RowState.h"
#include "core/registers/StoredRows.h"
#include "db/MemTable.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "dbf/DbfFile.h"
#include "dbf/DbfTable.h"
#include "layouts/TableLayouts.h"
#include "support/ExchangeSupport.h"
#include "support/FolderContents.h"
#include "support/PrivateMounts.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <iostream>
#include <vector>

namespace {

using Folder = testsupport::SaveChooser;

class ExchangeFileWriterTest : public ::testing::Test {
protected:
    ExchangeFileWriterTest() : database(base.path()) {}

    // Lines of a distribution: the kind of buffer the register loads.
    void distributionLines(std::initializer_list<int> marks)
    {
        lines.setFields({{QStringLiteral("KVKD"), MemFieldType::Integer, 3, 0},
                         {QStringLiteral("NRGL"), MemFieldType::Integer, 5, 0},
                         {QStringLiteral("KOKPO"), MemFieldType::Text, 14, 0},
                         {QStringLiteral("S1"), MemFieldType::Number, 15, 2}});
        int n = 0;
        for (int mark : marks) {
            ++n;
            lines.appendRow({mark, 7, QStringLiteral("0212523%1").arg(n), 100.0 * n});
        }
    }

    ExchangeFileDescription distribution(const QString& account)
    {
        ExchangeFileDescription file;
        file.layout = &layouts::DistributionExchangeLayoutA();
        file.workCopy = QStringLiteral("fvdd") + account.mid(5, 3) + QStringLiteral(".dbf");
        file.buffer = &lines;
        file.stateField = QStringLiteral("KVKD");
        file.proposedName = [](const MemTable&, int) { return QStringLiteral("vdd_123.dbf"); };
        file.folder = ExchangeFolder::AccountSubfolderUnlessChosen;
        file.account = account;
        file.notLoaded = QStringLiteral("Потрібно завантажити розподіл !");
        file.nothingMarked = QStringLiteral("Відсутні відмічені записи розподілу !");
        file.written = QStringLiteral("Файл розподілу асигнувань %1 зформовано!");
        return file;
    }


    testsupport::TempFolder base;
    testsupport::TempFolder media;
    testsupport::RecordingSink sink;
    SqlConnection database;
    MemTable lines;
};

TEST_F(ExchangeFileWriterTest, MarkedLinesOfADistributionGoThroughTheSameWriter)
{
    const QString account = QStringLiteral("35413002201011");
    distributionLines({0, 4, 3, 4, 0});
    Folder chooser(media.path());
    const ExchangeWriteResult result = WriteExchangeFile(distribution(account), database, chooser);
    ASSERT_EQ(result.status, ExchangeWriteStatus::Written) << sink.texts().join('|').toStdString();
    EXPECT_EQ(result.rows, 2);
    EXPECT_EQ(chooser.proposed, QStringLiteral("vdd_123.dbf"));
    const QString path = media.path() + QLatin1Char('/') + account + QStringLiteral("/vdd_123.dbf");
    EXPECT_EQ(result.path, path);
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("Файл розподілу асигнувань %1 зформовано!").arg(path)});
    // The buffer's own columns fill the file; the layout's other columns
    // stay empty.
    EXPECT_EQ(testsupport::DbfColumn(path, QStringLiteral("KOKPO")), (QStringList{"02125232", "02125234"}));
    EXPECT_EQ(testsupport::DbfColumn(path, QStringLiteral("S1")), (QStringList{"200", "400"}));
    EXPECT_EQ(testsupport::DbfColumn(path, QStringLiteral("NOB")), (QStringList{"", ""}));
    EXPECT_EQ(DbfFile::open(path).fields().size(), layouts::DistributionExchangeLayoutA().fields.size());
    // The written lines lost their marks, the deleted one kept its state;
    // the work copy stays in the database folder.
    for (int row = 0; row < lines.rowCount(); ++row)
        EXPECT_EQ(lines.value(row, 0).toInt(), row == 2 ? 3 : 0) << row;
    EXPECT_TRUE(QFile::exists(base.file(QStringLiteral("fvdd002.dbf"))));

    // A folder that bears the account's name takes the file itself.
    sink.shown.clear();
    lines.setValue(0, 0, 4);
    Folder inAccount(media.path() + QLatin1Char('/') + account);
    ASSERT_EQ(WriteExchangeFile(distribution(account), database, inAccount).status, ExchangeWriteStatus::Written);
    EXPECT_EQ(QDir(media.path() + QLatin1Char('/') + account).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("vdd_123.dbf")});
    EXPECT_EQ(testsupport::DbfColumn(path, QStringLiteral("KOKPO")), QStringList{"02125231"});

    // Nothing marked, nothing loaded.
    sink.shown.clear();
    EXPECT_EQ(WriteExchangeFile(distribution(account), database, chooser).status, ExchangeWriteStatus::NothingMarked);
    lines.clear();
    EXPECT_EQ(WriteExchangeFile(distribution(account), database, chooser).status, ExchangeWriteStatus::NotLoaded);
    EXPECT_EQ(sink.texts(), (QStringList{QStringLiteral("Відсутні відмічені записи розподілу !"),
                                         QStringLiteral("Потрібно завантажити розподіл !")}));
}

TEST_F(ExchangeFileWriterTest, AnEstimateFileIsACopyOfItsTemplateWithEveryRow)
{
    // The estimate exchange layout names its template, which lies in the
    // database folder with its own code-page mark.
    const layouts::TableLayout& layout = *layouts::findLayout(u"fZvdb_25.dbf");
    ASSERT_EQ(layout.copiedFrom, QStringLiteral("Zzdb1.Dbf"));
    layouts::createEmptyTable(*layouts::findLayout(layout.copiedFrom), base.path());
    MemTable rows({{QStringLiteral("KPOL"), MemFieldType::Integer},
                   {QStringLiteral("KEKV"), MemFieldType::Integer},
                   {QStringLiteral("SUTVG"), MemFieldType::Number, 15, 2}});
    rows.appendRow({1234, 2210, 10.5});
    rows.appendRow({1234, 2240, 20.0});

    ExchangeFileDescription file;
    file.layout = &layout;
    file.workCopy = QStringLiteral("fZvdb_25.dbf");
    file.buffer = &rows;
    file.proposedName = [](const MemTable&, int) { return QStringLiteral("Zvdb_25.dbf"); };
    file.written = QStringLiteral("Файл річного кошторису та помісячного плану %1 зформовано!");
    Folder chooser(media.path());
    const ExchangeWriteResult result = WriteExchangeFile(file, database, chooser);
    ASSERT_EQ(result.status, ExchangeWriteStatus::Written) << sink.texts().join('|').toStdString();
    EXPECT_EQ(result.path, media.path() + QStringLiteral("/Zvdb_25.dbf"));
    EXPECT_EQ(testsupport::DbfColumn(result.path, QStringLiteral("KEKV")), (QStringList{"2210", "2240"}));
    EXPECT_EQ(DbfFile::open(result.path).header().codePageMark, 0xC9);
    EXPECT_EQ(rows.value(0, 0).toInt(), 1234);  // no state column: nothing to clear
}

TEST_F(ExchangeFileWriterTest, ARowThatDoesNotFitLeavesTheWorkCopyWithoutAnyRow)
{
    const layouts::TableLayout& layout = *layouts::findLayout(u"fZvdb_25.dbf");
    layouts::createEmptyTable(*layouts::findLayout(layout.copiedFrom), base.path());
    MemTable rows({{QStringLiteral("KPOL"), MemFieldType::Integer}, {QStringLiteral("KEKV"), MemFieldType::Integer}});
    rows.appendRow({1234, 2210});
    rows.appendRow({12345678, 2240});  // wider than KPOL

    ExchangeFileDescription file;
    file.layout = &layout;
    file.workCopy = QStringLiteral("fZvdb_25.dbf");
    file.buffer = &rows;
    file.proposedName = [](const MemTable&, int) { return QStringLiteral("Zvdb_25.dbf"); };
    file.written = QStringLiteral("%1");
    Folder chooser(media.path());
    EXPECT_EQ(WriteExchangeFile(file, database, chooser).status, ExchangeWriteStatus::Failed);
    EXPECT_TRUE(testsupport::DbfColumn(base.file(QStringLiteral("fZvdb_25.dbf")), QStringLiteral("KPOL")).isEmpty());
    EXPECT_EQ(chooser.proposed, QString()) << "no dialog after a failed row";
    EXPECT_EQ(sink.texts().size(), 1);
}

TEST_F(ExchangeFileWriterTest, NamesThatLeadOutOfTheirFolderWriteNothing)
{
    distributionLines({4});
    Folder chooser(media.path());
    for (const QString& account : {QStringLiteral(".."), QStringLiteral("35413/../../x"), QString()}) {
        sink.shown.clear();
        EXPECT_EQ(WriteExchangeFile(distribution(account), database, chooser).status, ExchangeWriteStatus::Failed);
        EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("Не вказано або невірний рахунок платника!")});
    }
    EXPECT_TRUE(QDir(media.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_EQ(lines.value(0, 0).toInt(), 4);
}

TEST_F(ExchangeFileWriterTest, AReadOnlyDestinationIsRefusedAndTheLinesKeepTheirMarks)
{
    // Marked read-only: the chosen folder (the account's subfolder would go
    // into it) or the account's folder itself. The marks count as they do
    // for a write-protected medium, whatever the program's privileges.
    const QString account = QStringLiteral("35413002201011");
    const QString accountFolder = media.path() + QLatin1Char('/') + account;
    ASSERT_TRUE(QDir().mkpath(accountFolder));
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup;
    const auto writable = readOnly | QFileDevice::WriteOwner;
    const struct {
        QString locked;
        QString chosen;
    } cases[] = {{accountFolder, media.path()}, {accountFolder, accountFolder}};
    for (const auto& c : cases) {
        distributionLines({4, 0, 4});
        sink.shown.clear();
        ASSERT_TRUE(QFile::setPermissions(c.locked, readOnly));
        Folder chooser(c.chosen);
        const ExchangeWriteResult result = WriteExchangeFile(distribution(account), database, chooser);
        QFile::setPermissions(c.locked, writable);
        EXPECT_EQ(result.status, ExchangeWriteStatus::Failed);
        ASSERT_EQ(sink.shown.size(), 1u);
        EXPECT_EQ(sink.shown[0].kind, MessageKind::Error);
        EXPECT_TRUE(sink.shown[0].text.contains(QStringLiteral("лише для читання")))
            << sink.shown[0].text.toStdString();
        EXPECT_EQ(lines.value(0, 0).toInt(), 4);
        EXPECT_EQ(lines.value(2, 0).toInt(), 4);
        EXPECT_TRUE(QDir(accountFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
        lines.clear();
    }
}

// A file marked read-only at the chosen name (one handed over already, kept
// from change) stays as it was found, with its times and mode, whatever the
// program's privileges; the lines keep their marks.
TEST_F(ExchangeFileWriterTest, AReadOnlyFileAtTheChosenNameIsRefusedAndStaysAsFound)
{
    const QString account = QStringLiteral("35413002201011");
    const QString accountFolder = media.file(account);
    ASSERT_TRUE(QDir().mkpath(accountFolder));
    const QString handedOver = QDir(accountFolder).filePath(QStringLiteral("vdd_123.dbf"));
    testsupport::writeFile(handedOver, "a file handed over");
    ASSERT_TRUE(QFile::setPermissions(handedOver, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    const auto found = testsupport::FolderContents(media.path(), testsupport::FolderTimes::Compared);

    distributionLines({4, 0, 4});
    Folder chooser(media.path());
    EXPECT_EQ(WriteExchangeFile(distribution(account), database, chooser).status, ExchangeWriteStatus::Failed);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].kind, MessageKind::Error);
    EXPECT_TRUE(sink.shown[0].text.contains(handedOver)) << sink.shown[0].text.toStdString();
    EXPECT_TRUE(sink.shown[0].text.contains(QStringLiteral("лише для читання"))) << sink.shown[0].text.toStdString();
    EXPECT_EQ(lines.value(0, 0).toInt(), 4);
    EXPECT_EQ(lines.value(2, 0).toInt(), 4);
    EXPECT_EQ(testsupport::FolderContents(media.path(), testsupport::FolderTimes::Compared), found);
}

// Every file of the database folder and of its NDI folder with its bytes,
// but the work copy, which each export makes afresh.
QMap<QString, QByteArray> databaseFiles(const QString& folder, const QString& workCopy)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).fileName() != workCopy)
            files.insert(path, testsupport::readFile(path));
    }
    return files;
}

TEST_F(ExchangeFileWriterTest, NoFileOfTheDatabaseFolderOrNdiIsReplacedWhateverTheWayToIt)
{
    const QString account = QStringLiteral("35413002201011");
    layouts::createEmptyTable(*layouts::findLayout(u"Fpo.dbf"), base.path());
    layouts::createEmptyTable(*layouts::findLayout(u"Zvdb_25.dbf"), base.path(), QStringLiteral("Zvdb_25.dbf"));
    ASSERT_TRUE(QDir(base.path()).mkdir(QStringLiteral("NDI")));
    layouts::createEmptyTable(*layouts::findLayout(u"Bnk.dbf"), base.file(QStringLiteral("NDI")));
    testsupport::writeFile(base.file(QStringLiteral("DA2Zur.INI")), "[DBConnection]\n");
    // Ways in from the medium: a folder that is the database folder, a folder
    // named as the account that is its NDI folder, a file that is its table.
    ASSERT_TRUE(QFile::link(base.path(), media.file(QStringLiteral("db"))));
    ASSERT_TRUE(QDir(media.path()).mkdir(QStringLiteral("ndi-way")));
    ASSERT_TRUE(QFile::link(base.file(QStringLiteral("NDI")), media.file(QStringLiteral("ndi-way/") + account)));
    ASSERT_TRUE(QFile::link(base.file(QStringLiteral("Fpo.dbf")), media.file(QStringLiteral("fpo.dbf"))));

    // The copies the database service keeps: the document tables in ARCHIVE,
    // the year tables in the folder of the weekday.
    ASSERT_TRUE(QDir(base.path()).mkpath(QStringLiteral("ARCHIVE")));
    layouts::createEmptyTable(*layouts::findLayout(u"PM.dbf"), base.file(QStringLiteral("ARCHIVE")));
    ASSERT_TRUE(QDir(base.path()).mkpath(QStringLiteral("3")));
    layouts::createEmptyTable(*layouts::findLayout(u"Zvdb_25.dbf"), base.file(QStringLiteral("3")),
                              QStringLiteral("Zvdb_25.dbf"));

    // And a way that only the folder's device and inode tell: the database
    // folder bound onto the medium.
    const testsupport::PrivateMount bound(testsupport::PrivateMount::Kind::Bind, media.file(QStringLiteral("bound")),
                                          base.path());

    struct Case {
        const char* what;
        QString folder;
        QString name;
        QString table;  // the file of the folder named in the refusal
    };
    const QString ndiBnk = base.file(QStringLiteral("NDI/Bnk.dbf"));
    std::vector<Case> cases = {
        {"the network", base.path(), QStringLiteral("Fpo.dbf"), base.file(QStringLiteral("Fpo.dbf"))},
        {"another letter case", base.path(), QStringLiteral("FPO.DBF"), base.file(QStringLiteral("Fpo.dbf"))},
        {"a year table", base.path(), QStringLiteral("Zvdb_25.dbf"), base.file(QStringLiteral("Zvdb_25.dbf"))},
        {"a year table not made yet", base.path(), QStringLiteral("Zminv_31.dbf"),
         base.file(QStringLiteral("Zminv_31.dbf"))},
        {"its own work copy", base.path(), QStringLiteral("fvdd002.dbf"), base.file(QStringLiteral("fvdd002.dbf"))},
        {"the settings", base.path(), QStringLiteral("da2zur.ini"), base.file(QStringLiteral("DA2Zur.INI"))},
        {"a table of NDI", base.file(QStringLiteral("NDI")), QStringLiteral("bnk.dbf"), ndiBnk},
        {"a linked folder", media.file(QStringLiteral("db")), QStringLiteral("Fpo.dbf"),
         base.file(QStringLiteral("Fpo.dbf"))},
        {"a linked account folder", media.file(QStringLiteral("ndi-way")), QStringLiteral("Bnk.dbf"), ndiBnk},
        {"a linked file", media.path(), QStringLiteral("fpo.dbf"), base.file(QStringLiteral("Fpo.dbf"))},
        // The copies of NDI's dictionaries the database folder keeps, made
        // yet or not: a file under such a name would pass for a fresh copy.
        {"the economic codes' copy", base.path(), QStringLiteral("Klstt.dbf"), base.file(QStringLiteral("Klstt.dbf"))},
        {"the revenue codes' copy", base.path(), QStringLiteral("KLDOH.DBF"), base.file(QStringLiteral("KLDOH.DBF"))},
        {"the financing codes' copy", base.path(), QStringLiteral("Klfin.dbf"), base.file(QStringLiteral("Klfin.dbf"))},
        {"the archive's copy", base.file(QStringLiteral("ARCHIVE")), QStringLiteral("pm.DBF"),
         base.file(QStringLiteral("ARCHIVE/PM.dbf"))},
        {"the archive's copy not made yet", base.file(QStringLiteral("ARCHIVE")), QStringLiteral("Order.dbf"),
         base.file(QStringLiteral("ARCHIVE/Order.dbf"))},
        {"a weekday's copy", base.file(QStringLiteral("3")), QStringLiteral("ZVDB_25.dbf"),
         base.file(QStringLiteral("3/Zvdb_25.dbf"))},
        {"a weekday's copy of another year, its folder not made yet", base.file(QStringLiteral("6")),
         QStringLiteral("Zmglp_24.dbf"), base.file(QStringLiteral("6/Zmglp_24.dbf"))},
        {"a linked archive", media.file(QStringLiteral("db/ARCHIVE")), QStringLiteral("PM.dbf"),
         base.file(QStringLiteral("ARCHIVE/PM.dbf"))},
    };
    if (bound.why.isEmpty()) {
        cases.push_back({"a bind mount of the folder", media.file(QStringLiteral("bound")), QStringLiteral("Fpo.dbf"),
                         media.file(QStringLiteral("bound/Fpo.dbf"))});
        cases.push_back({"NDI in a bind mount of the folder", media.file(QStringLiteral("bound/NDI")),
                         QStringLiteral("Bnk.dbf"), media.file(QStringLiteral("bound/NDI/Bnk.dbf"))});
        cases.push_back({"a table not made yet in a bind mount", media.file(QStringLiteral("bound")),
                         QStringLiteral("Zminv_31.dbf"), media.file(QStringLiteral("bound/Zminv_31.dbf"))});
    } else {
        std::cout << "The database folder bound onto another place is not tried: " << bound.why.toStdString() << '\n';
    }
    const QMap<QString, QByteArray> before = databaseFiles(base.path(), QStringLiteral("fvdd002.dbf"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        distributionLines({4, 0, 4});
        sink.shown.clear();
        ExchangeFileDescription file = distribution(account);
        file.folder = c.folder == media.file(QStringLiteral("ndi-way")) ? ExchangeFolder::AccountSubfolder
                                                                        : ExchangeFolder::Chosen;
        Folder chooser(c.folder, c.name);
        EXPECT_EQ(WriteExchangeFile(file, database, chooser).status, ExchangeWriteStatus::Failed);
        ASSERT_EQ(sink.shown.size(), 1u);
        EXPECT_EQ(sink.shown[0].kind, MessageKind::Error);
        const QString text = sink.shown[0].text;
        EXPECT_TRUE(text.contains(QStringLiteral("не записано"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QFileInfo(c.table).absoluteFilePath(), Qt::CaseInsensitive)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Документи залишились відміченими"))) << text.toStdString();
        EXPECT_EQ(lines.value(0, 0).toInt(), 4);
        EXPECT_EQ(lines.value(2, 0).toInt(), 4);
        EXPECT_EQ(databaseFiles(base.path(), QStringLiteral("fvdd002.dbf")), before);
        EXPECT_TRUE(QFileInfo(media.file(QStringLiteral("fpo.dbf"))).isSymLink());
        lines.clear();
    }

    // A name of the database folder, or of the service's folders, that is no
    // table of the program nor a copy of the service is not refused: the
    // file is an exchange file like any other.
    for (const QString& folder : {base.path(), base.file(QStringLiteral("ARCHIVE")), base.file(QStringLiteral("3"))}) {
        SCOPED_TRACE(folder.toStdString());
        distributionLines({4});
        ExchangeFileDescription file = distribution(account);
        file.folder = ExchangeFolder::Chosen;
        Folder newName(folder, QStringLiteral("vdd_104512.dbf"));
        EXPECT_EQ(WriteExchangeFile(file, database, newName).status, ExchangeWriteStatus::Written);
        lines.clear();
    }
}

// An export removes nothing but what it made: what a killed copy left in
// the folder stays (the program cannot tell it from another program's file
// of such a name), and so does every other file; the exchange file comes
// beside them. What a killed copy leaves is still known by its name, so
// that the viewer does not open it.
TEST_F(ExchangeFileWriterTest, AnExportRemovesNothingButWhatItMade)
{
    const QString account = QStringLiteral("35413002201011");
    const QString folder = media.file(account);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QStringList others{QStringLiteral("vdd_123.dbf.new"),
                             QStringLiteral("VDT_777.DBF.new"),
                             QStringLiteral("vdd_5.dbf.0123456789abcdef.new"),
                             QStringLiteral("notes.txt.new"),
                             QStringLiteral("vdd_9.dbf.old"),
                             QStringLiteral("vdd_5.dbf")};
    for (const QString& name : others)
        testsupport::writeFile(folder + QLatin1Char('/') + name, "another's");
    testsupport::writeFile(base.file(QStringLiteral("PM.dbf.new")), "x");

    distributionLines({4});
    Folder chooser(media.path());
    ASSERT_EQ(WriteExchangeFile(distribution(account), database, chooser).status, ExchangeWriteStatus::Written);
    QStringList expected = others + QStringList{QStringLiteral("vdd_123.dbf")};
    expected.sort();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), expected);
    for (const QString& name : others)
        EXPECT_EQ(testsupport::readFile(folder + QLatin1Char('/') + name), QByteArray("another's"))
            << name.toStdString();
    EXPECT_TRUE(QFile::exists(base.file(QStringLiteral("PM.dbf.new"))));

    const struct {
        const char* name;
        bool leftover;
    } names[] = {
        {"vdd_123.dbf.new", true},
        {"VDT_777.DBF.new", true},
        {"vdd_5.dbf.0123456789abcdef.new", true},
        {"notes.txt.new", false},
        {"vdd_9.dbf.old", false},
        {"vdd_5.dbf", false},
        {"vdd_5.dbf.0123456789abcdeg.new", false},
        {"vdd_5.dbf.123.new", false},
    };
    for (const auto& n : names)
        EXPECT_EQ(exchangedestination::IsLeftover(QString::fromLatin1(n.name)), n.leftover) << n.name;
}

TEST_F(ExchangeFileWriterTest, AValueTooWideForItsColumnStopsTheFileButADeclaredCutIsMade)
{
    const QString account = QStringLiteral("35413002201011");
    const QString note = QStringLiteral("Оплата за послуги зв'язку за березень, рахунок 1234 від 01.03.");
    ASSERT_GT(note.size(), 50);
    struct Case {
        const char* what;
        QString nlsk;
        qlonglong kpol;
        QString refusal;  // empty: written
    };
    const Case cases[] = {
        {"fits", QStringLiteral("3541300220101"), 104512, QString()},
        {"an account of 20 digits into C 19", QStringLiteral("35413002201011234567"), 104512,
         QStringLiteral("Рядок 3: Текст у полі «NLSK» задовгий: вміщується не більше 19 знаків.")},
        {"a code of 7 digits into N 6", QStringLiteral("3541300220101"), 1045120,
         QStringLiteral("Рядок 3: Поле KPOL: значення 1045120 не вміщується в поле N 6.0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sink.shown.clear();
        lines.setFields({{QStringLiteral("KVKD"), MemFieldType::Integer, 3, 0},
                         {QStringLiteral("KPOL"), MemFieldType::Integer, 6, 0},
                         {QStringLiteral("NLSK"), MemFieldType::Text, 29, 0},
                         {QStringLiteral("NAZ"), MemFieldType::Text, 200, 0}});
        lines.appendRow({4, 104512, QStringLiteral("3541300220101"), note});
        lines.appendRow({0, 104512, QStringLiteral("3541300220101"), QString()});
        lines.appendRow({4, c.kpol, c.nlsk, QStringLiteral("Коротко")});
        Folder chooser(media.path());
        const ExchangeWriteResult result = WriteExchangeFile(distribution(account), database, chooser);
        const QString path = media.file(account + QStringLiteral("/vdd_123.dbf"));
        if (c.refusal.isEmpty()) {
            ASSERT_EQ(result.status, ExchangeWriteStatus::Written) << sink.texts().join('|').toStdString();
            // The layout cuts the note to its first 50 characters on purpose.
            EXPECT_EQ(testsupport::DbfColumn(path, QStringLiteral("NAZ")),
                      (QStringList{note.left(50), QStringLiteral("Коротко")}));
            EXPECT_EQ(testsupport::DbfColumn(path, QStringLiteral("NLSK")),
                      (QStringList{QStringLiteral("3541300220101"), c.nlsk}));
            QFile::remove(path);
            continue;
        }
        EXPECT_EQ(result.status, ExchangeWriteStatus::Failed);
        EXPECT_EQ(chooser.asked, 0) << "refused before the dialog";
        EXPECT_EQ(sink.texts(), QStringList{c.refusal
                                            + QStringLiteral("\nФайл обміну не записано.\n"
                                                             "Документи залишились відміченими.")});
        EXPECT_EQ(lines.value(0, 0).toInt(), 4);
        EXPECT_EQ(lines.value(1, 0).toInt(), 0);
        EXPECT_EQ(lines.value(2, 0).toInt(), 4);
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_TRUE(testsupport::DbfColumn(base.file(QStringLiteral("fvdd002.dbf")), QStringLiteral("KPOL")).isEmpty());
    }
}

// The declared cut is made on the note as the file stores it: an ellipsis
// near the end counts as its three points, and what is cut always fits.
TEST_F(ExchangeFileWriterTest, ADeclaredCutIsMadeAfterTheMapping)
{
    const QString account = QStringLiteral("35413002201011");
    const QString note = QString(48, QChar(0x0416)) + QStringLiteral("…кінець");
    lines.setFields({{QStringLiteral("KVKD"), MemFieldType::Integer, 3, 0},
                     {QStringLiteral("KPOL"), MemFieldType::Integer, 6, 0},
                     {QStringLiteral("NLSK"), MemFieldType::Text, 29, 0},
                     {QStringLiteral("NAZ"), MemFieldType::Text, 200, 0}});
    lines.appendRow({4, 104512, QStringLiteral("3541300220101"), note});
    Folder chooser(media.path());
    ASSERT_EQ(WriteExchangeFile(distribution(account), database, chooser).status, ExchangeWriteStatus::Written)
        << sink.texts().join('|').toStdString();
    EXPECT_EQ(testsupport::DbfColumn(media.file(account + QStringLiteral("/vdd_123.dbf")), QStringLiteral("NAZ")),
              QStringList{QString(48, QChar(0x0416)) + QStringLiteral("..")});
}

TEST(StoredRows, ARowIsFoundByItsRecordAndItsKeyAsStored)
{
    testsupport::TempFolder folder;
    layouts::createEmptyTable(*layouts::findLayout(u"Zplat1.Dbf"), folder.path(), QStringLiteral("PM.dbf"));
    SqlConnection connection(folder.path());
    StoredRows orders(connection, QStringLiteral("PM.dbf"), {QStringLiteral("ND"), QStringLiteral("NLSA")});
    SqlQuery load(connection, QStringLiteral("SELECT ") + StoredRows::bufferColumns() + QStringLiteral(" FROM ")
                                  + orders.quotedTable());
    load.open();
    MemTable buffer;
    buffer.copyFrom(load.rows());
    for (const char* nd : {"1", "2"}) {
        buffer.appendRow({});
        const int row = buffer.rowCount() - 1;
        buffer.setValue(row, buffer.fieldIndex(u"ND"), QString::fromLatin1(nd));
        orders.insert(buffer, row, {{QStringLiteral("ND"), QString::fromLatin1(nd)}, {QStringLiteral("OP"), 0}});
    }
    const int record = buffer.fieldIndex(StoredRows::recordField());
    EXPECT_EQ(buffer.value(0, record).toLongLong(), 0);
    EXPECT_EQ(buffer.value(1, record).toLongLong(), 1);

    // Renumbered in the buffer: found by the number it was stored under; an
    // empty account names the rows without one.
    buffer.setValue(1, buffer.fieldIndex(u"ND"), QStringLiteral("3"));
    EXPECT_FALSE(orders.update(buffer, 1, {{QStringLiteral("ND"), QStringLiteral("3")}}));
    EXPECT_TRUE(orders.update(buffer, 1, {{QStringLiteral("ND"), QStringLiteral("3")}}, {{QStringLiteral("ND"), "2"}}));
    // Another record with the same key is not the row.
    buffer.setValue(0, record, 1);
    EXPECT_FALSE(orders.remove(buffer, 0));
    EXPECT_EQ(RowStateOf(buffer.value(0, u"OP")), RowState::Stored);
    buffer.setValue(0, record, 0);
    EXPECT_TRUE(orders.remove(buffer, 0));
    EXPECT_EQ(RowStateOf(buffer.value(0, u"OP")), RowState::Deleted);

    SqlQuery left(connection, QStringLiteral("SELECT ND FROM \"PM.dbf\""));
    left.open();
    ASSERT_EQ(left.rows().rowCount(), 1);
    EXPECT_EQ(left.value(u"ND").toString().trimmed(), QStringLiteral("3"));
}

}  // namespace
