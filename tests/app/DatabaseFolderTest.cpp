#include "support/ChildProcess.h"
#include "support/OpenedDemoFolder.h"

#include "app/BudgetChoice.h"
#include "app/DatabaseFolder.h"
#include "core/settings/IniFile.h"
#include "core/settings/ProgramValues.h"
#include "core/writer/ProgramValuesWriter.h"
#include "core/settings/Settings.h"
#include "datamodule/Tdm.h"
#include "dbf/TableFiles.h"
#include "demodb/DemoDatabase.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>

#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

using testsupport::DemoFolder;
using testsupport::RecordingSink;

namespace {

std::uint8_t markOf(const QString& path)
{
    return std::uint8_t(testsupport::readFile(path).at(29));
}

void setMark(const QString& path, std::uint8_t mark)
{
    QByteArray bytes = testsupport::readFile(path);
    bytes[29] = char(mark);
    testsupport::writeFile(path, bytes);
}

QString settingsValue(const QString& folder, const QString& key)
{
    IniFile ini(QDir(folder).filePath(QStringLiteral("DA2Zur.INI")));
    EXPECT_TRUE(ini.load());
    return ini.readString(QStringLiteral("DBConnection"), key, QStringLiteral("(none)"));
}

// Every file of a folder and its sub-folders with its bytes.
std::map<QString, QByteArray> filesOf(const QString& folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[path] = testsupport::readFile(path);
    }
    return files;
}

// A second copy of the program opening `folder` (FolderChild.cpp): an
// opened folder is held until closeWriteChannel() or a kill.
void startSecondCopy(QProcess& copy, const QString& folder)
{
    copy.start(testsupport::binDir() + QStringLiteral("/app_folder_child"), {folder});
    ASSERT_TRUE(testsupport::Started(copy));
}

// What the second copy said on stdout ("opened", "refused"), and what it
// was told; nothing said when it said no line while it ran (for two
// minutes), and then why.
struct CopyOutcome {
    QString said;
    QString told;
};

CopyOutcome outcomeOf(QProcess& copy)
{
    CopyOutcome outcome;
    if (const ::testing::AssertionResult said = testsupport::NextLine(copy, outcome.said); !said) {
        outcome.told = QString::fromStdString(said.message());
        return outcome;
    }
    if (outcome.said == QLatin1String("refused")) {
        EXPECT_TRUE(testsupport::Ended(copy));
    }
    outcome.told = QString::fromUtf8(copy.readAllStandardError());
    return outcome;
}

const QString kOpenElsewhere = QStringLiteral("відкрито в іншій копії програми");

}  // namespace

TEST(DatabaseFolder, WithoutSettingsFileOpensWithTheDefaultsAndTheFirstBudget)
{
    DemoFolder demo;
    RecordingSink sink;
    QFile::remove(demo.file(QStringLiteral("DA2Zur.INI")));
    DatabaseFolder folder(dm(), demo.path());
    ASSERT_TRUE(folder.change(demo.path()));
    EXPECT_TRUE(sink.shown.empty()) << sink.shown.front().text.toStdString();

    const ProgramValues& p = Program();
    EXPECT_EQ(p.DbDir, demo.path() + QLatin1Char('/'));
    EXPECT_EQ(p.NameR, QString::fromUtf8(kUndefined));
    EXPECT_EQ(p.PKer, QStringLiteral("Керівник"));
    EXPECT_EQ(p.SumK, QStringLiteral("грн."));
    // The first budget row is chosen and named in BUDG; its kind follows it.
    EXPECT_EQ(dm().dxMemR_ZPBudg.currentRow(), 0);
    EXPECT_EQ(p.BUDG, QStringLiteral("9900000000-230-Державний бюджет"));
    EXPECT_EQ(p.VidB, QStringLiteral("ДБ"));
    EXPECT_EQ(p.BudgetKind, QStringLiteral("ДБ"));
    // The state programmes of its departmental code, every copy, both tables.
    EXPECT_GT(dm().dxMemR_ZPP.rowCount(), 0);
    for (const MemTable* copy :
         {&dm().dxMemR_Uor, &dm().dxMemR_ZPB, &dm().tbBudgets, &dm().tbKpkAll, &dm().tbKFK, &dm().tbKpkMb,
          &dm().tbTKpkMB, &dm().tbKvkMb, &dm().dxMemR_KFB, &dm().tbKKDAll, &dm().tbBudMF, &dm().dxMemR_ZPF,
          &dm().dxMemR_ZppMb, &dm().dxMemR_ZPK, &dm().dxMemR_BNP, &dm().dxMemR_SK})
        EXPECT_GT(copy->rowCount(), 0);
    EXPECT_TRUE(dm().tbAccPD.isOpen());
    EXPECT_TRUE(dm().tblBudg.isOpen());
    EXPECT_EQ(QDir(dm().ADOConnection2.folder()), QDir(demo.path()));
    EXPECT_EQ(QDir(dm().ADOConnection1.folder()), QDir(demo.ndi(QString())));
    EXPECT_FALSE(QFile::exists(demo.file(QStringLiteral("DA2Zur.INI"))));

    // Closing the main window writes the four-part budget and SumK.
    SaveBudgetOnClose(dm());
    EXPECT_EQ(settingsValue(demo.path(), QStringLiteral("BUDG")), QStringLiteral("9900000000-230-ДБ-Державний бюджет"));
    EXPECT_EQ(settingsValue(demo.path(), QStringLiteral("SumK")), QStringLiteral("грн."));
}

TEST(DatabaseFolder, StoredBudgetChoosesItsRowAndOpensTheLocalBudgetQueries)
{
    DemoFolder demo;
    RecordingSink sink;
    IniFile ini(demo.file(QStringLiteral("DA2Zur.INI")));
    ASSERT_TRUE(ini.load());
    ini.writeString(QStringLiteral("DBConnection"), QStringLiteral("BUDG"),
                    QStringLiteral("1052100000-1-ТКВМБ-Бюджет Фастівської міської територіальної громади"));
    ASSERT_TRUE(ini.save());

    DatabaseFolder folder(dm(), demo.path());
    ASSERT_TRUE(folder.change(demo.path()));
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_EQ(dm().dxMemR_ZPBudg.fieldValue(QStringLiteral("Code")).toString(), QStringLiteral("1052100000"));
    EXPECT_EQ(Program().VidB, QStringLiteral("ТКВМБ"));
    EXPECT_EQ(Program().BudgetKind, QStringLiteral("МБ"));
    EXPECT_TRUE(dm().qrSelTPklvkmb.isOpen());
    EXPECT_TRUE(dm().qrSelKVK_MB.isOpen());
    const BudgetField field = ShowChosenBudget(dm());
    EXPECT_TRUE(field.text.startsWith(QStringLiteral("1052100000-1-")));
    EXPECT_EQ(Program().BudgetKpol, QStringLiteral("31208"));
    EXPECT_EQ(BudgetStatusText(), QStringLiteral("ТКВМБ-Бюджет Фастівської міської територіальної громади"));
}

TEST(DatabaseFolder, StampsTheMarksOfTheFolderAndOfNdi)
{
    DemoFolder demo;
    RecordingSink sink;
    const QString pm = demo.file(QStringLiteral("PM.dbf"));
    setMark(pm, 0x57);
    // A template in lower case is still a template.
    const QString zplat = demo.file(QStringLiteral("zplat.dbf"));
    ASSERT_TRUE(QFile::rename(demo.file(QStringLiteral("Zplat.Dbf")), zplat));
    setMark(zplat, 0x65);
    const QString klstt = demo.ndi(QStringLiteral("Klstt.dbf"));
    setMark(klstt, 0x00);
    // Marked right already: not written, so its time stays.
    const QString budget = demo.ndi(QStringLiteral("Budget.dbf"));
    ASSERT_EQ(markOf(budget), 0x65);
    struct utimbuf old {};
    old.actime = old.modtime = 1000000000;
    ASSERT_EQ(::utime(QFile::encodeName(budget).constData(), &old), 0);
    // A read-only table that needs a new mark is reported; the pass goes on.
    const QString order = demo.file(QStringLiteral("Order.dbf"));
    setMark(order, 0x57);
    ASSERT_TRUE(QFile::setPermissions(order, QFileDevice::ReadOwner | QFileDevice::ReadGroup));

    DatabaseFolder folder(dm(), demo.path());
    ASSERT_TRUE(folder.change(demo.path()));
    EXPECT_EQ(markOf(pm), 0x65);
    EXPECT_EQ(markOf(zplat), 0xC9);
    EXPECT_EQ(markOf(klstt), 0x65);
    EXPECT_EQ(QFileInfo(budget).lastModified().toSecsSinceEpoch(), 1000000000);
    EXPECT_EQ(markOf(order), 0x57);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].caption, QStringLiteral("ПОМИЛКА!!!"));
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("не можливо встановити кодову сторінку в файлі ") + order
                                      + QStringLiteral("\nфайл заблоковано або не достатньо прав"));
    // The copies were loaded after the stamping, from the stamped tables.
    EXPECT_GT(dm().dxMemR_ZPK.rowCount(), 0);
}

TEST(DatabaseFolder, FailedChangeLeavesTheProgramOnThePreviousFolder)
{
    testsupport::OpenedDemoFolder demo;
    const QString before = demo.path();
    const QString nameR = Program().NameR;
    const int budgets = dm().dxMemR_ZPBudg.rowCount();

    // A database folder that is a folder of .dbf tables with no NDI, and
    // one whose stored budget names no departmental code.
    testsupport::TempFolder other;
    const QString noNdi = other.file(QStringLiteral("noNdi"));
    ASSERT_TRUE(QDir().mkpath(noNdi));
    QFile::copy(demo.file(QStringLiteral("PM.dbf")), QDir(noNdi).filePath(QStringLiteral("PM.dbf")));
    setMark(QDir(noNdi).filePath(QStringLiteral("PM.dbf")), 0x57);
    const QString badBudget = other.file(QStringLiteral("badBudget"));
    ASSERT_TRUE(QDir().mkpath(QDir(badBudget).filePath(QStringLiteral("NDI"))));
    testsupport::writeFile(QDir(badBudget).filePath(QStringLiteral("DA2Zur.INI")),
                           "[DBConnection]\r\nNameR=Other\r\nBUDG=9900000000\r\n");
    QFile::copy(demo.file(QStringLiteral("PM.dbf")), QDir(badBudget).filePath(QStringLiteral("PM.dbf")));
    setMark(QDir(badBudget).filePath(QStringLiteral("PM.dbf")), 0x57);
    // Folders holding their reference folder, or their settings, twice under
    // names that differ only in letter case.
    const QString twoNdi = other.file(QStringLiteral("twoNdi"));
    const QString twoSettings = other.file(QStringLiteral("twoSettings"));
    for (const QString& sub : {QStringLiteral("NDI"), QStringLiteral("ndi")})
        ASSERT_TRUE(QDir().mkpath(QDir(twoNdi).filePath(sub)));
    ASSERT_TRUE(QDir().mkpath(QDir(twoSettings).filePath(QStringLiteral("NDI"))));
    for (const QString& ini : {QStringLiteral("DA2Zur.INI"), QStringLiteral("da2zur.ini")})
        testsupport::writeFile(QDir(twoSettings).filePath(ini), "[DBConnection]\r\nNameR=Other\r\n");
    for (const QString& folder : {twoNdi, twoSettings}) {
        QFile::copy(demo.file(QStringLiteral("PM.dbf")), QDir(folder).filePath(QStringLiteral("PM.dbf")));
        setMark(QDir(folder).filePath(QStringLiteral("PM.dbf")), 0x57);
    }

    struct Case {
        QString folder;
        QString reason;
    };
    const Case cases[] = {
        {other.file(QStringLiteral("missing")), QStringLiteral("не знайдено")},
        {noNdi, QStringLiteral("немає папки довідників NDI")},
        {badBudget, QStringLiteral("BUDG=\"9900000000\"")},
        {QStringLiteral("   "), QStringLiteral("Не вказано каталог")},
        {twoNdi, QStringLiteral("«NDI» і «ndi»")},
        {twoSettings, QStringLiteral("«DA2Zur.INI» і «da2zur.ini»")},
    };
    for (const Case& c : cases) {
        RecordingSink sink;
        EXPECT_FALSE(demo.folder().change(c.folder)) << c.folder.toStdString();
        ASSERT_EQ(sink.shown.size(), 1u) << c.folder.toStdString();
        EXPECT_TRUE(sink.shown[0].text.contains(c.reason)) << sink.shown[0].text.toStdString();
        EXPECT_TRUE(sink.shown[0].text.contains(before)) << sink.shown[0].text.toStdString();

        // One folder everywhere: DbDir, the current folder, both connections,
        // the settings and the copies of the folder the program stays on.
        EXPECT_EQ(demo.folder().current(), before);
        EXPECT_EQ(Program().DbDir, before + QLatin1Char('/'));
        EXPECT_EQ(QDir(dm().ADOConnection2.folder()), QDir(before));
        EXPECT_EQ(QDir(dm().ADOConnection1.folder()), QDir(demo.ndi(QString())));
        EXPECT_EQ(Program().NameR, nameR);
        EXPECT_EQ(Program().IniFileName, tablefiles::path(before + QLatin1Char('/'), QStringLiteral("DA2Zur.INI")));
        EXPECT_EQ(dm().dxMemR_ZPBudg.rowCount(), budgets);
    }
    // Nothing was stamped in the folders that did not open.
    EXPECT_EQ(markOf(QDir(noNdi).filePath(QStringLiteral("PM.dbf"))), 0x57);
    EXPECT_EQ(markOf(QDir(badBudget).filePath(QStringLiteral("PM.dbf"))), 0x57);
    EXPECT_EQ(markOf(QDir(twoNdi).filePath(QStringLiteral("PM.dbf"))), 0x57);
    EXPECT_EQ(markOf(QDir(twoSettings).filePath(QStringLiteral("PM.dbf"))), 0x57);
}

TEST(DatabaseFolder, FailedFirstChangeLeavesNothingConnected)
{
    DemoFolder demo;
    dm().ADOConnection1.close();
    dm().ADOConnection2.close();
    RecordingSink sink;
    testsupport::TempFolder empty;
    DatabaseFolder folder(dm(), empty.path());
    EXPECT_FALSE(folder.change(empty.path()));
    EXPECT_FALSE(folder.isOpen());
    EXPECT_EQ(Program().DbDir, empty.path() + QLatin1Char('/'));
    EXPECT_FALSE(dm().ADOConnection1.isOpen());
    EXPECT_FALSE(dm().ADOConnection2.isOpen());
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_TRUE(sink.shown[0].text.contains(QStringLiteral("Базу даних не відкрито")));

    // The next good folder opens.
    EXPECT_TRUE(folder.change(demo.path()));
    EXPECT_TRUE(folder.isOpen());
}

TEST(DatabaseFolder, MissingReferenceTablesAreReportedAndTheChangeGoesOn)
{
    DemoFolder demo;
    RecordingSink sink;
    ASSERT_TRUE(QFile::remove(demo.ndi(QStringLiteral("Bnk.dbf"))));
    ASSERT_TRUE(QFile::remove(demo.ndi(QStringLiteral("Accounts.dbf"))));
    DatabaseFolder folder(dm(), demo.path());
    EXPECT_TRUE(folder.change(demo.path()));
    EXPECT_EQ(
        sink.texts(),
        QStringList({QStringLiteral("Файл BNK.dbf не знайдено!\nПеревірте його існування в папці ...\\NDI"),
                     QStringLiteral("Файл ACCOUNTS.DBF не знайдено!\nПеревірте його існування в папці ...\\NDI")}));
    EXPECT_GT(dm().dxMemR_ZPK.rowCount(), 0);
    EXPECT_FALSE(dm().tbAccPD.isOpen());
}

TEST(DatabaseFolder, ASecondCopyOfTheProgramIsRefusedTheFolderAndWritesNothingThere)
{
    testsupport::OpenedDemoFolder demo;
    testsupport::addRow(QStringLiteral("Vdd.dbf"), {{QStringLiteral("NRGL"), 3}, {QStringLiteral("KEKV"), 2611}});
    const QStringList lines = {QStringLiteral("NRGL"), QStringLiteral("KEKV")};
    const QStringList rows = testsupport::tableRows(QStringLiteral("Vdd.dbf"), lines);
    ASSERT_TRUE(rows.contains(QStringLiteral("NRGL=3|KEKV=2611")));
    const std::map<QString, QByteArray> before = filesOf(demo.path());

    QProcess second;
    startSecondCopy(second, demo.path());
    const CopyOutcome outcome = outcomeOf(second);
    EXPECT_EQ(outcome.said, QStringLiteral("refused")) << outcome.told.toStdString();
    EXPECT_TRUE(outcome.told.contains(kOpenElsewhere)) << outcome.told.toStdString();
    EXPECT_TRUE(outcome.told.contains(QStringLiteral("Базу даних не відкрито"))) << outcome.told.toStdString();
    EXPECT_EQ(second.exitCode(), 1);

    // Not a byte of the first copy's folder changed: no mark, no row, no
    // lock file among the tables.
    EXPECT_EQ(filesOf(demo.path()), before);
    EXPECT_EQ(testsupport::tableRows(QStringLiteral("Vdd.dbf"), lines), rows);
    // The program itself may open its own folder again.
    EXPECT_TRUE(demo.folder().change(demo.path()));
}

TEST(DatabaseFolder, AFolderHeldByAnotherCopyIsRefusedUntilThatCopyEndsHoweverItEnds)
{
    testsupport::OpenedDemoFolder demo;
    testsupport::TempFolder other;
    writeDemoDatabase(other.path());

    QProcess first;
    startSecondCopy(first, other.path());
    ASSERT_EQ(outcomeOf(first).said, QStringLiteral("opened"));

    // The program keeps the folder it stood on.
    {
        RecordingSink sink;
        EXPECT_FALSE(demo.folder().change(other.path()));
        ASSERT_EQ(sink.shown.size(), 1u);
        EXPECT_TRUE(sink.shown[0].text.contains(kOpenElsewhere)) << sink.shown[0].text.toStdString();
        EXPECT_TRUE(sink.shown[0].text.contains(QStringLiteral("Робота продовжується з базою даних у каталозі")))
            << sink.shown[0].text.toStdString();
        EXPECT_EQ(demo.folder().current(), demo.path());
        EXPECT_EQ(QDir(dm().ADOConnection2.folder()), QDir(demo.path()));
    }
    // At start-up, nothing opens.
    {
        RecordingSink sink;
        DatabaseFolder starting(dm(), other.path());
        EXPECT_FALSE(starting.change(other.path()));
        EXPECT_FALSE(starting.isOpen());
        ASSERT_EQ(sink.shown.size(), 1u);
        EXPECT_TRUE(sink.shown[0].text.contains(kOpenElsewhere));
        EXPECT_TRUE(sink.shown[0].text.contains(QStringLiteral("Базу даних не відкрито")));
    }

    // A copy that crashes leaves no lock behind.
    first.kill();
    ASSERT_TRUE(testsupport::Ended(first));
    RecordingSink sink;
    EXPECT_TRUE(demo.folder().change(other.path()));
    EXPECT_TRUE(sink.shown.empty()) << sink.shown.front().text.toStdString();
    EXPECT_EQ(demo.folder().current(), DatabaseFolder::normalized(other.path()));

    // And the folder left behind is free for another copy.
    QProcess next;
    startSecondCopy(next, demo.path());
    EXPECT_EQ(outcomeOf(next).said, QStringLiteral("opened"));
    next.closeWriteChannel();
    EXPECT_TRUE(testsupport::Ended(next));
}

TEST(DatabaseFolder, AProgramFolderNamedInBytesThatAreNoTextIsToldAsSuchAndNotTakenForTheRoot)
{
    // "Пл" in cp1251, as an older system names a folder: no UTF-8 text.
    testsupport::TempFolder temp;
    const QByteArray folder = QFile::encodeName(temp.path()) + "/\xcf\xeb";
    ASSERT_EQ(::mkdir(folder.constData(), 0777), 0);
    const QByteArray child = QFile::encodeName(testsupport::binDir() + QStringLiteral("/app_folder_child"));
    const QByteArray placed = folder + "/app_folder_child";
    if (::link(child.constData(), placed.constData()) != 0) {
        std::error_code error;
        std::filesystem::copy_file(child.constData(), placed.constData(), error);
        ASSERT_FALSE(error) << error.message();
    }

    // Neither a test nor the program can name such a folder in a QString:
    // the copy is started through a link of a plain name, and the folder is
    // cleared by its bytes.
    const QByteArray way = QFile::encodeName(temp.path()) + "/way";
    ASSERT_EQ(::symlink(folder.constData(), way.constData()), 0);
    const auto cleared = qScopeGuard([&] {
        ::unlink(placed.constData());
        ::rmdir(folder.constData());
    });

    QProcess copy;
    copy.start(temp.file(QStringLiteral("way/app_folder_child")), {});
    ASSERT_TRUE(testsupport::Started(copy));
    const CopyOutcome outcome = outcomeOf(copy);
    EXPECT_EQ(outcome.said, QStringLiteral("refused")) << outcome.told.toStdString();
    EXPECT_TRUE(outcome.told.contains(QStringLiteral("не в кодуванні UTF-8"))) << outcome.told.toStdString();
    EXPECT_FALSE(outcome.told.contains(QStringLiteral("У каталозі / "))) << outcome.told.toStdString();
}

TEST(DatabaseFolder, APipeNamedLikeATableIsReportedAndTheFolderChangeGoesOn)
{
    // Named like a year table, the orders and the current distribution, and
    // like a reference table in NDI. Opened for reading, a pipe would hold
    // the program until something wrote into it: the second copy is given
    // two minutes, and a pipe it waits on is fed so that it ends anyway.
    const char* names[] = {"Zvdb_25.dbf", "Order.dbf", "Vdd.dbf", "NDI/Rsk.dbf"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        testsupport::TempFolder folder;
        writeDemoDatabase(folder.path());
        const QString pipe = tablefiles::path(folder.path(), QString::fromLatin1(name).replace(u'/', u'\\'));
        QFile::remove(pipe);
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);

        QProcess copy;
        startSecondCopy(copy, folder.path());
        const CopyOutcome outcome = outcomeOf(copy);
        if (outcome.said.isEmpty()) {
            const int feeder = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
            if (feeder >= 0)
                ::close(feeder);
            copy.kill();
            EXPECT_TRUE(testsupport::Ended(copy));
            FAIL() << "the folder change waits on the pipe: " << outcome.told.toStdString();
        }
        EXPECT_EQ(outcome.said, QStringLiteral("opened")) << outcome.told.toStdString();
        EXPECT_TRUE(outcome.told.contains(QStringLiteral("ПОМИЛКА!!!: не можливо встановити кодову сторінку в файлі ")
                                          + pipe + QStringLiteral("\nце не звичайний файл")))
            << outcome.told.toStdString();
        copy.closeWriteChannel();
        EXPECT_TRUE(testsupport::Ended(copy));
        EXPECT_TRUE(QFileInfo(pipe).exists() && !QFileInfo(pipe).isFile());
    }
}
