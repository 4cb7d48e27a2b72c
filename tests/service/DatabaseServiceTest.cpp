/*
 * Runs the pack, archive and clear actions of DatabaseService on a demo folder and checks what
 * they leave on disk and what they tell the user. A test lays out tables with a known number of
 * live and deleted rows, keeps the old bytes where it needs them, runs an action through
 * service(), then compares record counts, backups and copies. Messages and progress lines go to
 * recording sinks in the fixture, so their exact text and order can be compared. Later tests add
 * harder conditions: open handles of the data module, a statement killed halfway and a lock held
 * by another program.
 */
#include "ServiceTables.h"
#include "support/DemoFolder.h"
#include "support/InterruptedStatement.h"
#include "support/LockHolder.h"

#include "app/service/DatabaseService.h"
#include "app/service/TableHolders.h"
#include "core/messages/Progress.h"
#include "core/tables/XBaseRoutines.h"
#include "datamodule/Tdm.h"
#include "dbf/DbfFile.h"
#include "dbf/DbfRecord.h"
#include "dbf/TableFiles.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <map>

#include <gtest/gtest.h>

using namespace servicetest;
using service::ClearChoice;
using service::DatabaseService;
using testsupport::readFile;

namespace {

// Records the progress lines instead of showing them.
class RecordingProgress : public ProgressSink {
public:
    // Construction installs the object as the progress sink and destruction sets the sink to null
    // instead of putting an earlier one back, so two of these must not overlap. The gauge calls
    // are dropped, which leaves just the show, add and hide lines in events.
    RecordingProgress() { setProgressSink(this); }
    ~RecordingProgress() override { setProgressSink(nullptr); }
    void show(const QString& text) override { events << QStringLiteral("show ") + text; }
    void add(const QString& text) override { events << QStringLiteral("add ") + text; }
    void hide() override { events << QStringLiteral("hide"); }
    void gaugeStart(int, int, int, const QString&) override {}
    void gaugeStep(const QString&) override {}
    void gaugeHide() override {}
    QStringList events;
};

// The fixed day settles two names the tests rely on: the year 2025 selects the tables ending in
// _25, and a Monday selects the archive folder "2".
const QDate kMonday(2025, 3, 10);

class ServiceFolder : public ::testing::Test {
protected:
    QString file(const QString& name) const { return demo.file(name); }
    QString ndi(const QString& name) const { return demo.ndi(name); }
    // Each call builds a new service that points at the fixture's holders, so it must not outlive
    // the test. Passing another day changes the weekday folder without touching the clock.
    DatabaseService service(const QDate& today = kMonday) { return DatabaseService(demo.path(), today, &holders); }
    QStringList texts() const { return sink.texts(); }
    // The first `n` of `rows` rows live, the others deleted, in a table of the folder.
    void writeRows(const QString& name, std::int64_t rows, std::int64_t live, const QString& layout = {})
    {
        // Without a layout the table's own name serves to find it. The callback answers whether
        // row i is deleted, counting from 0: with 20 rows and 12 live, rows 0 to 11 stay and 12 to
        // 19 are marked, so a pack must leave 12.
        writeTable(tablefiles::path(demo.path(), name), layout.isEmpty() ? name : layout, rows,
                   [live](std::int64_t i) { return i >= live; });
    }

    // Members are destroyed in reverse order, so the holders and both sinks are gone before the
    // demo folder is.
    testsupport::DemoFolder demo;
    testsupport::RecordingSink sink;
    RecordingProgress progress;
    service::DataModuleHolders holders{dm()};
};

}  // namespace

TEST_F(ServiceFolder, PackDocumentsRebuildsTheFiveTablesWithTheirLinesAndOneMessage)
{
    // The three tables cover the cases of a pack: some rows deleted (12 of 20 stay), all deleted
    // (0 of 5 stay) and none deleted (8 of 8 stay).
    writeRows(QStringLiteral("PM.dbf"), 20, 12);
    writeRows(QStringLiteral("URZB.dbf"), 5, 0);
    writeRows(QStringLiteral("Order.dbf"), 8, 8);
    const QByteArray oldPm = readFile(file("PM.dbf"));

    EXPECT_TRUE(service().packDocuments());

    // Comparing the whole list fixes the order of the steps too: one "show" opens the window, the
    // further steps "add" to it and a single "hide" ends it.
    EXPECT_EQ(progress.events, (QStringList{
                                   "show Виконується стиснення бази розпоряджень!",
                                   "add Виконується стиснення бази розподілів!",
                                   "add Виконується стиснення бази юридичних зобов\"язань!",
                                   "add Виконується стиснення бази фінанс. зобов\"язань!",
                                   "add Виконується стиснення бази платіжних документів!",
                                   "hide",
                               }));
    EXPECT_EQ(texts(), QStringList{"Базу документів стиснуто успішно !"});
    EXPECT_EQ(sink.shown[0].kind, MessageKind::Information);
    EXPECT_EQ(recordCount(file("PM.dbf")), 12);
    EXPECT_EQ(recordCount(file("URZB.dbf")), 0);
    EXPECT_EQ(recordCount(file("Order.dbf")), 8);
    // The backup must equal the old file byte for byte, so it still holds the 8 rows the pack
    // dropped.
    EXPECT_EQ(readFile(file("PM.Bak")), oldPm);
    // Order.dbf had nothing to drop and still gets a backup, as the other tables do.
    for (const char* bak : {"Order.Bak", "Vdd.Bak", "URZB.Bak", "FINZB.Bak", "PM.Bak"})
        EXPECT_TRUE(QFile::exists(file(bak))) << bak;
    EXPECT_TRUE(QDir(demo.path()).entryList({"*Tmp*", "*.new"}, QDir::Files).isEmpty());
}

TEST_F(ServiceFolder, AFailedStepIsShownTheOthersGoOnAndNoSuccessFollows)
{
    writeRows(QStringLiteral("PM.dbf"), 10, 4);
    writeRows(QStringLiteral("URZB.dbf"), 10, 4);
    const QByteArray oldPm = readFile(file("PM.dbf"));
    // The step for PM.dbf needs this template; taking it away makes that one step fail while the
    // others can still run.
    QFile::remove(file("Zplat1.Dbf"));

    EXPECT_FALSE(service().packDocuments());

    // Exactly one message, an error, also proves that the success message was held back.
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].kind, MessageKind::Error);
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("Файл Zplat1.Dbf не знайдено!"));
    // The failed step must stop before it touches its table: the bytes are the old ones and no
    // backup has appeared.
    EXPECT_EQ(readFile(file("PM.dbf")), oldPm);
    EXPECT_FALSE(QFile::exists(file("PM.Bak")));
    EXPECT_EQ(recordCount(file("URZB.dbf")), 4);  // the steps before it were done
    // The progress window has to be closed after a failure as well, or it would stay on the
    // screen.
    EXPECT_EQ(progress.events.last(), QStringLiteral("hide"));
}

TEST_F(ServiceFolder, NoHandleOfTheDataModuleWritesToTheOldFile)
{
    writeRows(QStringLiteral("PM.dbf"), 6, 3);
    Tdm& d = dm();
    // The connection holds PM.dbf, a directly opened table holds Accounts.dbf.
    SqlQuery count(d.ADOConnection2, QStringLiteral("SELECT count(*) AS cont FROM \"PM.dbf\""));
    // The query is left open across the pack on purpose, so that the connection is in use on
    // PM.dbf when the file is replaced.
    count.open();
    ASSERT_EQ(count.value(u"cont").toInt(), 3);
    ASSERT_TRUE(OpenXBaseTable(d.tbAccPD, QStringLiteral("Accounts.dbf"), true, XBaseTranslation::Detect));

    ASSERT_TRUE(service().packDocuments());
    // Taken right after the pack as the reference for the writes below. A handle still on the old
    // file would write into what is now PM.Bak and change these bytes.
    const QByteArray backup = readFile(file("PM.Bak"));
    d.ADOCommand2Execute();
    d.ADOConnection2.execute(QStringLiteral("INSERT INTO \"PM.dbf\" (OP, ND) VALUES (1, '777')"));
    count.open();
    // The pack kept 3 of the 6 rows and the INSERT adds one, so the reopened query and the file on
    // disk must both give 4.
    EXPECT_EQ(count.value(u"cont").toInt(), 4);
    EXPECT_EQ(recordCount(file("PM.dbf")), 4);
    EXPECT_EQ(readFile(file("PM.Bak")), backup);

    ASSERT_TRUE(service().packReferences());
    EXPECT_EQ(d.ADOConnection1.folder(), QDir::cleanPath(tablefiles::subfolder(demo.path(), "NDI")));
    ASSERT_TRUE(d.tbAccPD.isOpen());
    EXPECT_FALSE(d.tbAccPD.file().replacedOnDisk());  // open on the new Accounts.dbf
    EXPECT_TRUE(d.tbAccPD.first());
    // The edit goes through the table object that was open before the pack; where the new text
    // lands shows which file it holds now.
    d.tbAccPD.edit();
    d.tbAccPD.setValue(QStringLiteral("NAZ"), QStringLiteral("Новий запис"));
    d.tbAccPD.post();
    // Both files are opened afresh and read only, so the values come from disk and not from the
    // data module's own table.
    DbfTable packedAccounts, oldAccounts;
    packedAccounts.open(ndi("Accounts.dbf"), DbfFile::Access::ReadOnly);
    oldAccounts.open(ndi("Accounts.Bak"), DbfFile::Access::ReadOnly);
    EXPECT_EQ(packedAccounts.value(QStringLiteral("NAZ")).toString(), QStringLiteral("Новий запис"));
    EXPECT_NE(oldAccounts.value(QStringLiteral("NAZ")).toString(), QStringLiteral("Новий запис"));
}

TEST_F(ServiceFolder, PackReferencesRunsTheStepsWhoseTemplatesArePresent)
{
    // Two network rows in state 3 and one marked deleted go.
    {
        DbfFile fpo = DbfFile::open(file("Fpo.dbf"), DbfFile::Access::ReadWrite);
        // The whole record is read into the buffer, one field is changed and the record is written
        // back, which keeps its other fields as they were.
        QByteArray r(fpo.recordLength(), '\0');
        for (std::int64_t i : {1, 4}) {
            fpo.readRecord(i, r.data());
            dbfvalue::writeNumber(fpo.fields()[fpo.fieldIndex(u"IPS")], r.data(), 3, 0);
            fpo.writeRecord(i, r.constData());
        }
        fpo.setDeleted(5, true);
    }
    // Counted after the block above has closed its handle and marked its rows. The count includes
    // deleted rows, so records 1, 4 and 5 are all still in it and the pack must bring it down by
    // 3.
    const std::int64_t network = recordCount(file("Fpo.dbf"));

    EXPECT_TRUE(service().packReferences());

    EXPECT_EQ(progress.events, (QStringList{
                                   "show Виконується стиснення довідника рахунків(видат.)!",
                                   "add Виконується стиснення довідника рахунків (розп.)!",
                                   "add Виконується стиснення довідника рахунків(розп.)!",
                                   "add Виконується стиснення довідника мережі(файл Fpo.dbf)!",
                                   "add Виконується стиснення довідника отримувачів!",
                                   "add Виконується стиснення довідника фондів!",
                                   "add Виконується стиснення довідника бюджетів!",
                                   "add Виконується стиснення довідника призн. платежу!",
                                   "hide",
                               }));
    EXPECT_EQ(texts(), QStringList{"Базу довідників стиснуто успішно !"});
    EXPECT_EQ(recordCount(file("Fpo.dbf")), network - 3);
    // Seven backups lie in the NDI folder and the one of Fpo.dbf in the database folder, which
    // makes one for each of the eight progress lines.
    for (const char* bak :
         {"Accounts.Bak", "AccDistr.Bak", "AccDisKr.Bak", "Otrim.Bak", "Rsk.Bak", "Budget.Bak", "Bnp.Bak"})
        EXPECT_TRUE(QFile::exists(ndi(bak))) << bak;
    EXPECT_TRUE(QFile::exists(file("Fpo.Bak")));
}

TEST_F(ServiceFolder, PackReferencesWithoutTemplatesDoesNothing)
{
    for (const char* t : {"ZAccount.Dbf", "ZAccDist.dbf", "ZOtrim.Dbf", "ZRsk.Dbf", "ZBudget.Dbf", "ZBnp.Dbf"})
        ASSERT_TRUE(QFile::remove(ndi(t))) << t;
    ASSERT_TRUE(QFile::remove(file("Zfpo.Dbf")));

    // With no step to run the result is false, yet this is not reported as an error: no message,
    // no progress window and no backup. The connection to the folder must still be open
    // afterwards.
    EXPECT_FALSE(service().packReferences());

    EXPECT_TRUE(sink.shown.empty());
    EXPECT_TRUE(progress.events.isEmpty());
    EXPECT_TRUE(QDir(tablefiles::subfolder(demo.path(), "NDI")).entryList({"*.Bak"}, QDir::Files).isEmpty());
    EXPECT_TRUE(dm().ADOConnection1.isOpen());
}

TEST_F(ServiceFolder, PackYearTablesOfTheCurrentYear)
{
    // Each table gets 9 rows with 5 live, so 5 means packed and 9 means untouched. The table of
    // 2024 is there to show that the year limits the pack.
    for (const char* name :
         {"Zvdb_25.dbf", "Zminv_25.dbf", "Zmglk_25.dbf", "Zvdbf_25.dbf", "Pvdb_25.dbf", "ZmPv_25.dbf", "Zvdb_24.dbf"})
        writeRows(QString::fromLatin1(name), 9, 5);

    struct Case {
        const char* vrosp;
        bool receiptsPacked;
    };
    // The order of the cases matters: the first must leave Zvdbf_25.dbf at 9 records, and the
    // second then packs it to 5. The other way round the first check would find it packed already.
    for (const Case c : {Case{"звед.", false}, Case{"інд.", true}}) {
        SCOPED_TRACE(c.vrosp);
        // Both rounds share the fixture's sinks, so what the round before recorded has to go
        // before the lists are compared.
        progress.events.clear();
        sink.shown.clear();
        EXPECT_TRUE(service().packYearTables(QString::fromUtf8(c.vrosp)));
        // Every line is shown, even for a step with nothing to pack.
        EXPECT_EQ(progress.events.size(), 7);
        // Seven events are six steps and the closing "hide". Index 3 is the line for Zvdbf_25.dbf,
        // shown also in the round that leaves this table alone.
        EXPECT_EQ(progress.events[3],
                  QStringLiteral("add Виконується стиснення бази інших надходжень ( інші доходи, фінансування )!"));
        EXPECT_EQ(texts(), QStringList{"Базу кошторисів та помісячних планів стиснуто успішно !"});
        EXPECT_EQ(recordCount(file("Zvdbf_25.dbf")), c.receiptsPacked ? 5 : 9);
    }
    // Zvdbf_25.dbf is missing here because its result depends on the case and is checked in the
    // loop.
    for (const char* name : {"Zvdb_25", "Zminv_25", "Zmglk_25", "Pvdb_25", "ZmPv_25"}) {
        EXPECT_EQ(recordCount(file(QString::fromLatin1(name) + ".dbf")), 5) << name;
        EXPECT_TRUE(QFile::exists(file(QString::fromLatin1(name) + ".Bak"))) << name;
    }
    EXPECT_EQ(recordCount(file("Zvdb_24.dbf")), 9);  // another year's table is left alone
}

// Each table is packed through a copy named after it, so that packs of
// other tables, imports and work tables, in this program or another one at
// the same time, never write into it nor it into theirs: names other
// tables' packs, the change import and the balance windows use stay as
// those left them.
TEST_F(ServiceFolder, EachPackWritesItsCopyUnderItsTablesName)
{
    for (const char* name : {"Zvdb_25.dbf", "Zkdb_25.dbf", "Zminv_25.dbf", "PM.dbf", "URZB.dbf", "FINZB.dbf"})
        writeRows(QString::fromLatin1(name), 9, 5);
    const char* const othersFiles[] = {"ZdbTmp.Dbf", "ZminTmp.Dbf", "UrzbTmp.Dbf", "FinzbTmp.Dbf", "PmTmp.Dbf"};
    std::map<QString, QByteArray> before;
    for (const char* name : othersFiles) {
        const QString path = tablefiles::path(demo.path(), QString::fromLatin1(name));
        // The content is plain text and no table, and differs from file to file, so a pack that
        // wrote to one of these names would show in the comparison below.
        before[path] = "another program's " + QByteArray(name);
        testsupport::writeFile(path, before[path]);
    }

    EXPECT_TRUE(service().packYearTables(QStringLiteral("звед.")));
    EXPECT_TRUE(service().packDocuments());

    for (const auto& [path, bytes] : before)
        EXPECT_EQ(readFile(path), bytes) << path.toStdString();
    for (const char* name : {"Zvdb_25.dbf", "Zkdb_25.dbf", "Zminv_25.dbf", "PM.dbf", "URZB.dbf", "FINZB.dbf"})
        EXPECT_EQ(recordCount(file(name)), 5) << name;
    // The packs must also leave no half-made ".new" file behind in the folder.
    EXPECT_TRUE(QDir(demo.path()).entryList({"*.new"}, QDir::Files).isEmpty());
}

TEST_F(ServiceFolder, ArchiveDocumentsCopiesTheSixTablesAndReportsEveryFailure)
{
    writeRows(QStringLiteral("PM.dbf"), 7, 5);
    QDir().mkpath(file("ARCHIVE"));
    // The older copy has the same name in other letter case. The archive has to replace its
    // content under the name it has, not put a second PM.dbf beside it.
    testsupport::writeFile(file("ARCHIVE/pm.DBF"), "an older copy");

    EXPECT_TRUE(service().archiveDocuments());
    EXPECT_EQ(texts(), QStringList{"Базу документів збережено в архів!\nARCHIVE\\URZB.dbf,\nARCHIVE\\FINZB.dbf,\n"
                                   "ARCHIVE\\PM.dbf,\nARCHIVE\\VDD.dbf,\nARCHIVE\\VDDARH.dbf,\nARCHIVE\\ORDER.dbf"});
    const QStringList archived = QDir(file("ARCHIVE")).entryList(QDir::Files, QDir::Name);
    // The sort by name is case sensitive, so "pm.DBF" comes after the names that begin with a
    // capital letter.
    EXPECT_EQ(archived, (QStringList{"FINZB.dbf", "Order.dbf", "URZB.dbf", "Vdd.dbf", "VddArh.dbf", "pm.DBF"}));
    // The archive is a plain copy: the 2 deleted rows of the 7 go along, unlike in a pack.
    EXPECT_EQ(readFile(file("ARCHIVE/pm.DBF")), readFile(file("PM.dbf")));

    // A missing table and a copy that cannot be written are both named; the
    // other tables are still archived and no success is claimed.
    sink.shown.clear();
    // URZB.dbf gets new content before the second run, so the comparison at the end cannot be met
    // by the copy the first run left.
    writeRows(QStringLiteral("URZB.dbf"), 3, 3);
    QFile::remove(file("VddArh.dbf"));
    QFile::remove(file("ARCHIVE/FINZB.dbf"));
    // A folder with something in it now holds the name of the copy, so no file can be put there.
    QDir().mkpath(file("ARCHIVE/FINZB.dbf/x"));
    EXPECT_FALSE(service().archiveDocuments());
    // Both failures are gathered into one error message instead of one message for each table.
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].kind, MessageKind::Error);
    EXPECT_TRUE(sink.shown[0].text.startsWith(QStringLiteral("Не вдалося зберегти в архів:\n")));
    EXPECT_TRUE(sink.shown[0].text.contains(QStringLiteral("VDDARH.dbf не знайдено!")));
    EXPECT_TRUE(sink.shown[0].text.contains(QStringLiteral("ARCHIVE/FINZB.dbf")));
    EXPECT_EQ(readFile(file("ARCHIVE/URZB.dbf")), readFile(file("URZB.dbf")));
}

TEST_F(ServiceFolder, ArchiveYearTablesGoesIntoTheFolderOfTheWeekday)
{
    struct Case {
        QDate day;
        const char* folder;
    };
    const Case days[] = {
        {QDate(2025, 3, 9), "1"},  // Sunday
        {kMonday, "2"},
        {QDate(2025, 3, 14), "6"},  // Friday
        {QDate(2025, 3, 15), "7"},  // Saturday
    };
    // The folders count from Sunday as 1 to Saturday as 7, while Qt counts from Monday as 1 to
    // Sunday as 7. Sunday is thus 7 % 7 + 1 = 1, Monday 1 % 7 + 1 = 2 and Saturday 6 % 7 + 1 = 7.
    for (const Case& c : days)
        EXPECT_EQ(service(c.day).weekdayFolder(), QString::fromLatin1(c.folder)) << c.day.toString().toStdString();

    writeRows(QStringLiteral("Zvdb_25.dbf"), 4, 4);
    writeRows(QStringLiteral("Zmglp_25.dbf"), 3, 2);
    writeRows(QStringLiteral("Pvdb_25.dbf"), 3, 3);  // not among the archived tables
    EXPECT_TRUE(service().archiveYearTables());
    const QString folder = QDir::toNativeSeparators(QDir(demo.path()).filePath("2"));
    // The space after the folder belongs to the message, and the path is shown with the separators
    // of the platform.
    EXPECT_EQ(texts(), QStringList{"Базу кошторисів та поміс.планів збережено в архів до каталогу " + folder + " "});
    // The year tables the folder does not have are passed over without an error; Pvdb_25.dbf
    // exists but must not be copied.
    EXPECT_EQ(QDir(file("2")).entryList(QDir::Files, QDir::Name), (QStringList{"Zmglp_25.dbf", "Zvdb_25.dbf"}));

    // A second run on the same weekday overwrites the copies.
    writeRows(QStringLiteral("Zvdb_25.dbf"), 10, 10);
    // The table has grown from 4 rows to 10, so equal bytes prove that the copy in folder "2" was
    // written again.
    EXPECT_TRUE(service().archiveYearTables());
    EXPECT_EQ(readFile(file("2/Zvdb_25.dbf")), readFile(file("Zvdb_25.dbf")));
}

TEST_F(ServiceFolder, ClearAsksThenEmptiesTheChosenTablesKeepingTheirBackups)
{
    writeRows(QStringLiteral("PM.dbf"), 6, 6);
    writeRows(QStringLiteral("FINZB.dbf"), 4, 3);
    writeRows(QStringLiteral("Vdd.dbf"), 5, 5);
    const QByteArray oldPm = readFile(file("PM.dbf"));
    const QByteArray oldFinzb = readFile(file("FINZB.dbf"));

    // Nothing chosen: no question; No: nothing changes.
    EXPECT_FALSE(service().clearDocuments({}));
    EXPECT_TRUE(sink.questions.isEmpty());
    EXPECT_FALSE(service().clearDocuments({ClearChoice::Pm}));
    // Exactly one question after two calls: the call with nothing chosen asked none.
    EXPECT_EQ(sink.questions, QStringList{"Ви дійсно бажаєте очистити відмічені бази документів?"});
    EXPECT_EQ(readFile(file("PM.dbf")), oldPm);

    sink.answers = {Answer::Yes};
    EXPECT_TRUE(service().clearDocuments({ClearChoice::Pm, ClearChoice::Finzb}));
    // The message names FINZB.dbf before PM.dbf although the call gives them the other way round,
    // so the order is the service's own.
    EXPECT_EQ(texts(), QStringList{"Бази документів \nFINZB.dbf \nPM.dbf \nочищено від записів!"});
    // A cleared PM.dbf is the empty template Zplat.Dbf byte for byte, not the old table with its
    // rows marked deleted.
    EXPECT_EQ(readFile(file("PM.dbf")), readFile(file("Zplat.Dbf")));
    EXPECT_EQ(readFile(file("Pm.Bak")), oldPm);
    EXPECT_EQ(recordCount(file("FINZB.dbf")), 0);
    // Clearing takes the records and keeps the structure: the table still has its 29 fields.
    EXPECT_EQ(DbfFile::open(file("FINZB.dbf")).fields().size(), 29u);
    EXPECT_EQ(readFile(file("FINZB.Bak")), oldFinzb);
    EXPECT_EQ(recordCount(file("Vdd.dbf")), 5);
}

TEST_F(ServiceFolder, ClearNeverEmptiesATableWhoseBackupFailed)
{
    writeRows(QStringLiteral("PM.dbf"), 6, 6);
    writeRows(QStringLiteral("Order.dbf"), 2, 2);
    const QByteArray oldPm = readFile(file("PM.dbf"));
    QDir().mkpath(file("Pm.Bak/x"));  // the backup cannot take its name

    sink.answers = {Answer::Yes};
    // One table fails and the other is cleared, so the result is false although part of the work
    // was done.
    EXPECT_FALSE(service().clearDocuments({ClearChoice::Pm, ClearChoice::Order}));

    EXPECT_EQ(readFile(file("PM.dbf")), oldPm);
    // The error comes first, then the success message, which must name ORDER.dbf alone and not
    // claim PM.dbf.
    ASSERT_EQ(sink.shown.size(), 2u);
    EXPECT_EQ(sink.shown[0].kind, MessageKind::Error);
    EXPECT_TRUE(sink.shown[0].text.contains(QStringLiteral("Pm.Bak"))) << sink.shown[0].text.toStdString();
    EXPECT_EQ(sink.shown[1].text, QStringLiteral("Бази документів \nORDER.dbf \nочищено від записів!"));
    EXPECT_EQ(recordCount(file("Order.dbf")), 0);
}

TEST_F(ServiceFolder, NoCopyOrBackupHoldsHalfAStatementThatWasKilled)
{
    struct Case {
        const char* name;
        std::function<bool(DatabaseService&)> run;
        const char* copyOfOldTable;  // the file that must hold the table as it was before the statement
    };
    const Case cases[] = {
        {"archive", [](DatabaseService& s) { return s.archiveDocuments(); }, "ARCHIVE/PM.dbf"},
        {"clear", [](DatabaseService& s) { return s.clearDocuments({ClearChoice::Pm}); }, "Pm.Bak"},
        {"pack", [](DatabaseService& s) { return s.packDocuments(); }, "PM.Bak"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew in each round, since the clear leaves the table empty and the pack replaces
        // it.
        writeRows(QStringLiteral("PM.dbf"), 8, 8);
        const QByteArray before = readFile(file("PM.dbf"));
        // The statement changes records 2, 3 and 6 and appends one more, so a copy taken with it
        // half done would differ from the old table in content or in length.
        testsupport::StatementWrites renumbering;
        {
            const DbfFile pm = DbfFile::open(file("PM.dbf"));
            for (const int i : {2, 3, 6})
                renumbering.rewrites[i] = rowRecord(pm, 100 + i);
            renumbering.appends = rowRecord(pm, 108);
        }
        testsupport::LeaveInterruptedStatement(file("PM.dbf"), renumbering, 2);
        sink.answers = {Answer::Yes};
        // The actions take the service by non-const reference, to which a temporary cannot bind,
        // so it needs a name here.
        DatabaseService s = service();
        EXPECT_TRUE(c.run(s));
        // The copy is looked up by name in the folder. It must equal the bytes from before the
        // statement, which means the half-done writes are undone before the file is copied.
        EXPECT_EQ(readFile(*tablefiles::find(demo.path(), QString::fromLatin1(c.copyOfOldTable))), before);
        // The journal of the killed statement must be gone too; left behind, it could be applied
        // later to a table that has been replaced since.
        EXPECT_FALSE(QFile::exists(file("PM.dbf-journal")));
    }
    // This holds because the pack is the last case: after the clear PM.dbf would be empty. All 8
    // rows are live, so the pack has none to drop.
    EXPECT_EQ(recordsOf(file("PM.dbf")), recordsOf(file("Pm.Bak")));  // the pack kept the old rows
}

// An action of the service on a table that another program keeps locked
// (a transaction that wrote it, not yet committed) waits for it as a
// statement does and is refused after the wait in the same words, the
// table as it was. Once the other program's row is in, the action takes it
// along: into the packed table, the backup of the cleared one, the archive.
TEST_F(ServiceFolder, EveryActionOnATableWaitsForAnotherProgramsLockAndKeepsItsRow)
{
    struct Case {
        const char* name;
        std::function<bool(DatabaseService&)> run;
        const char* keeper;  // where the other program's row is once the action ran
    };
    const Case cases[] = {
        {"pack", [](DatabaseService& s) { return s.packDocuments(); }, "PM.dbf"},
        {"clear", [](DatabaseService& s) { return s.clearDocuments({ClearChoice::Pm}); }, "Pm.Bak"},
        {"archive", [](DatabaseService& s) { return s.archiveDocuments(); }, "ARCHIVE/PM.dbf"},
    };
    // A text found nowhere else in the table, so that a search through a file's raw bytes tells
    // whether the other program's row is in it.
    const QByteArray row = "written by another program";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeRows(QStringLiteral("PM.dbf"), 8, 6);
        const QByteArray before = readFile(file("PM.dbf"));
        testsupport::LockHolder other(
            demo.path(),
            QStringLiteral("INSERT INTO \"PM.dbf\" (OP, NAZ) VALUES (1, '%1')").arg(QString::fromLatin1(row)));
        // Without the lock in place the action would succeed at once and the refusal below would
        // test nothing.
        ASSERT_TRUE(other.holding());
        {
            // Shortens the wait to 200 milliseconds, so the refused run does not hold up the test
            // for long.
            const testsupport::LockWait wait(std::chrono::milliseconds(200));
            // The refusal is compared with all recorded texts, so messages of an earlier round
            // must not be among them.
            sink.shown.clear();
            sink.answers = {Answer::Yes};
            DatabaseService s = service();
            EXPECT_FALSE(c.run(s));
            EXPECT_TRUE(testsupport::RefusedAsBusy(texts(), QString(), QStringLiteral("PM.dbf")));
        }
        // The refused action has changed nothing, and the other program's row is not in the file
        // yet either.
        EXPECT_EQ(readFile(file("PM.dbf")), before);

        // The release lets the other program finish its transaction; the next check makes sure its
        // row reached the file before the action runs again.
        ASSERT_TRUE(other.release()) << other.said().toStdString();
        EXPECT_TRUE(readFile(file("PM.dbf")).contains(row));
        sink.answers = {Answer::Yes};
        DatabaseService s = service();
        EXPECT_TRUE(c.run(s)) << texts().join(u'|').toStdString();
        // For the pack the row is looked for in PM.dbf itself, for the clear in the backup, as the
        // table is emptied, and for the archive in the copy.
        EXPECT_TRUE(readFile(*tablefiles::find(demo.path(), QString::fromLatin1(c.keeper))).contains(row));
    }
}
