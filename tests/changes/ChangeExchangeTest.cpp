// The change exchange files of both change registers over the demo database
// with its changes of 2025: the export of marked certificates, the import of
// a file's marked certificates into the year table (all rows or none), and
// the individual change file of one fund manager with its copy in TEMP.
#include "ChangesFixture.h"

#include "changes/ChangeExchange.h"
#include "core/settings/ProgramValues.h"
#include "core/writer/ProgramValuesWriter.h"
#include "datamodule/Tdm.h"
#include "db/SqlConnection.h"
#include "dbf/DbfFile.h"
#include "layouts/TableLayouts.h"
#include "support/ExchangeSupport.h"
#include "support/LockHolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kAllocations = QStringLiteral("1 - асигнування");
const QString kNothingMarked = QStringLiteral("Відсутні відмічені довідки для запису на магнітний носій !");

class ChangeExchangeTest : public ChangesTest {
protected:
    ChangeExchangeTest()
    {
        ministry.setKindText(kAllocations);
        manager.setKindText(kAllocations);
        WritableProgram().Vrosp = QStringLiteral("звед.");
        sink.shown.clear();
    }

    EstimateYearScope scope() { return *ministry.yearScope(); }
    ChangeRegister& registerOf(ChangeFamily family) { return family == ChangeFamily::Ministry ? ministry : manager; }
    // The register's list of the year's certificates that the exchange
    // files offer for marking.
    MemTable& certificates(ChangeFamily family) { return registerOf(family).dxMemNDov; }

    // The certificate picker: the rows offered noted ("NR NOM DAT"), those
    // of the numbers (and dates) given marked, and the window confirmed
    // unless `picked` is false.
    CertificateMarker marking(QList<std::pair<QString, QDate>> marks, bool picked = true)
    {
        return [this, marks, picked](MemTable& rows) {
            offered.clear();
            for (int r = 0; r < rows.rowCount(); ++r) {
                const QString nom = rows.value(r, u"NOM").toString();
                const QDate dat = rows.value(r, u"DAT").toDate();
                offered
                    << QStringLiteral("%1 %2 %3").arg(rows.value(r, u"NR").toInt()).arg(nom, dat.toString(Qt::ISODate));
                for (const auto& [number, date] : marks)
                    if (number == nom && (date.isNull() || date == dat))
                        rows.setValue(r, rows.fieldIndex(u"OP"), 4);
            }
            return picked;
        };
    }

    bool exportChanges(ChangeFamily family, const CertificateMarker& mark, testsupport::SaveChooser& chooser,
                       const QString& budgetKpol = {})
    {
        ChangeRegister& reg = registerOf(family);
        EXPECT_TRUE(reg.load(ChangeRegister::allCertificates()));
        sink.shown.clear();
        return ExportChanges(family, scope(), reg.dxMemZminv_gg, reg.dxMemNDov, mark, Program().Vrosp, budgetKpol,
                             chooser);
    }

    // A change exchange file on "removable media", made as another program
    // would make it, with the rows given (the codes of addChangeRow's row).
    // KPOL made wider when asked, to hold a code no change table takes.
    // `wider`: columns two characters wider than the year table's, for
    // values it cannot hold.
    QString exchangeFile(const QString& name, const QList<QVariantMap>& rows, const QStringList& without = {},
                         const QStringList& wider = {})
    {
        DbfFieldDefs fields;
        for (DbfFieldDef f : layouts::findLayout(u"Zmin.Dbf")->fields) {
            if (wider.contains(f.name))
                f.length += 2;
            if (!without.contains(f.name))
                fields.push_back(f);
        }
        const QString path = media.file(name);
        DbfFile::create(path, fields, 0xC9);
        SqlConnection connection(media.path());
        for (const QVariantMap& values : rows) {
            QVariantMap row = {{"BUDGET", QStringLiteral("1050300000")},
                               {"SRK", 1},
                               {"NR", 1},
                               {"NOM", QStringLiteral("12")},
                               {"DAT", QDate(2025, 3, 14)},
                               {"KVK", 230},
                               {"KPOL", 104512},
                               {"UOR", 10},
                               {"VOR", 5},
                               {"KPK", 2301040},
                               {"KFK", 0},
                               {"KEKV", 2111},
                               {"SK", 10}};
            for (auto it = values.begin(); it != values.end(); ++it)
                row.insert(it.key(), it.value());
            for (const QString& field : without)
                row.remove(field);
            QStringList names, parameters;
            for (auto it = row.begin(); it != row.end(); ++it) {
                names << it.key();
                parameters << QLatin1Char(':') + it.key();
            }
            connection.execute(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                   .arg(name, names.join(u", "), parameters.join(u", ")),
                               row);
        }
        return path;
    }

    QStringList fileColumn(const QString& path, const char* field)
    {
        return testsupport::DbfColumn(path, QString::fromLatin1(field));
    }

    testsupport::TempFolder media;
    QStringList offered;
};

TEST_F(ChangeExchangeTest, TheMarkedCertificatesOfTheMinistryLeaveWithTheirLiveRows)
{
    const QString table = QStringLiteral("Zminv_25.dbf");
    addChangeRow(table, {{"NOM", QStringLiteral("12")}, {"KVK", 0}, {"KEKV", 2240}});  // being deleted
    addChangeRow(table, {{"NR", 3}, {"NOM", QStringLiteral("20")}, {"DAT", QDate(2025, 6, 1)}, {"KEKV", 2240}});
    addChangeRow(table, {{"NR", 3}, {"NOM", QStringLiteral("1'2")}, {"DAT", QDate(2025, 6, 2)}, {"KEKV", 2250}});

    testsupport::SaveChooser chooser(media.path());
    ASSERT_TRUE(exportChanges(ChangeFamily::Ministry, marking({{"12", {}}, {"15", {}}}), chooser));
    EXPECT_EQ(offered, (QStringList{"1 12 2025-03-14", "2 15 2025-05-20", "3 1'2 2025-06-02", "3 20 2025-06-01"}));
    EXPECT_EQ(chooser.proposed, QStringLiteral("Zminv_25.dbf"));
    const QString file = media.file(QStringLiteral("Zminv_25.dbf"));
    EXPECT_EQ(sink.takeTexts(),
              QStringList{QStringLiteral("Файл змін річного кошторису та помісячного плану за довідками Мінфіну %1 "
                                         "зформовано!")
                              .arg(QDir::toNativeSeparators(file))});
    EXPECT_EQ(fileColumn(file, "NOM"), (QStringList{"12", "12", "12", "15"}));
    EXPECT_EQ(fileColumn(file, "KVK"), (QStringList{"230", "230", "230", "230"}));
    EXPECT_EQ(fileColumn(file, "SUTVG"), (QStringList{"50000", "-2000", "0", "12000"}));
    EXPECT_EQ(testsupport::readFile(file), testsupport::readFile(demo.file(QStringLiteral("fZmnv_25.dbf"))));
    // The marks are cleared as the certificates are taken.
    for (int r = 0; r < ministry.dxMemNDov.rowCount(); ++r)
        EXPECT_EQ(ministry.dxMemNDov.value(r, u"OP").toInt(), 0);

    // A number holding a quote is a number like any other; an individual
    // estimate's file bears the budget's network code.
    WritableProgram().Vrosp = QStringLiteral("інд.");
    testsupport::SaveChooser individual(media.path());
    ASSERT_TRUE(exportChanges(ChangeFamily::Ministry, marking({{"1'2", {}}}), individual, QStringLiteral("004321")));
    EXPECT_EQ(individual.proposed, QStringLiteral("Zminv_25_4321.dbf"));
    EXPECT_EQ(fileColumn(media.file(QStringLiteral("Zminv_25_4321.dbf")), "NOM"), QStringList{"1'2"});
}

TEST_F(ChangeExchangeTest, TheMainFundManagersCertificateIsItsNumberWithItsDate)
{
    addChangeRow(QStringLiteral("Zmglv_25.dbf"),
                 {{"NOM", QStringLiteral("Г-3")}, {"DAT", QDate(2025, 5, 1)}, {"KPOL", 104515}, {"SUTVG", 7.0}});
    testsupport::SaveChooser chooser(media.path());
    ASSERT_TRUE(exportChanges(ChangeFamily::MainManager, marking({{"Г-3", QDate(2025, 5, 1)}}), chooser));
    EXPECT_EQ(offered, (QStringList{"1 Г-3 2025-04-02", "1 Г-3 2025-05-01"}));
    EXPECT_EQ(chooser.proposed, QStringLiteral("Zmglv_25.dbf"));
    const QString file = media.file(QStringLiteral("Zmglv_25.dbf"));
    EXPECT_EQ(fileColumn(file, "KPOL"), QStringList{"104515"});
    EXPECT_TRUE(QFile::exists(demo.file(QStringLiteral("fZmgv_25.dbf"))));
    EXPECT_EQ(sink.takeTexts(),
              QStringList{QStringLiteral("Файл змін річного кошторису та помісячного плану за довідками ГРК %1 "
                                         "зформовано!")
                              .arg(QDir::toNativeSeparators(file))});
}

TEST_F(ChangeExchangeTest, NothingLeavesUnlessLoadedMarkedAndOutsideTheTables)
{
    testsupport::SaveChooser chooser(media.path());
    ministry.dxMemZminv_gg.clear();
    manager.dxMemZminv_gg.clear();
    EXPECT_FALSE(ExportChanges(ChangeFamily::Ministry, scope(), ministry.dxMemZminv_gg, ministry.dxMemNDov,
                               marking({{"12", {}}}), Program().Vrosp, QString(), chooser));
    EXPECT_FALSE(ExportChanges(ChangeFamily::MainManager, scope(), manager.dxMemZminv_gg, manager.dxMemNDov,
                               marking({{"12", {}}}), Program().Vrosp, QString(), chooser));
    EXPECT_EQ(sink.takeTexts(),
              (QStringList{"Потрібно завантажити зміни кошторису та помісячного плану за довідками Мінфіну !",
                           "Потрібно завантажити зміни кошторису та помісячного плану за довідками ГРК !"}));

    // The picker closed: nothing said; confirmed with nothing marked.
    EXPECT_FALSE(exportChanges(ChangeFamily::Ministry, marking({{"12", {}}}, false), chooser));
    EXPECT_TRUE(sink.texts().isEmpty());
    EXPECT_FALSE(exportChanges(ChangeFamily::Ministry, marking({}), chooser));
    EXPECT_EQ(sink.takeTexts(), QStringList{kNothingMarked});
    EXPECT_EQ(chooser.asked, 0);

    // The save dialog cancelled: the work file stays, nothing is said.
    testsupport::SaveChooser cancelled(media.path());
    cancelled.cancel = true;
    EXPECT_FALSE(exportChanges(ChangeFamily::Ministry, marking({{"15", {}}}), cancelled));
    EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join(u'|').toStdString();
    EXPECT_EQ(fileColumn(demo.file(QStringLiteral("fZmnv_25.dbf")), "NOM"), QStringList{"15"});
    EXPECT_FALSE(QFile::exists(media.file(QStringLiteral("Zminv_25.dbf"))));

    // The year table's own name in the database folder is refused.
    const QByteArray before = testsupport::readFile(demo.file(QStringLiteral("Zminv_25.dbf")));
    testsupport::SaveChooser intoTheTables(demo.path());
    EXPECT_FALSE(exportChanges(ChangeFamily::Ministry, marking({{"15", {}}}), intoTheTables));
    const QStringList said = sink.takeTexts();
    ASSERT_EQ(said.size(), 1);
    EXPECT_FALSE(said[0].contains(QStringLiteral("зформовано"))) << said[0].toStdString();
    EXPECT_EQ(testsupport::readFile(demo.file(QStringLiteral("Zminv_25.dbf"))), before);
}

TEST_F(ChangeExchangeTest, TheIndividualFileOfAManagerAndItsCopyInTemp)
{
    struct Case {
        ChangeFamily family;
        const char* table;
        const char* file;
        const char* copy;
    };
    const Case cases[] = {{ChangeFamily::Ministry, "Zminv_25.dbf", "Zminv_25_004321.dbf", "TEMP/Zminv_25_4321.dbf"},
                          {ChangeFamily::MainManager, "Zmglv_25.dbf", "Zmglv_25_04321.dbf", "TEMP/Zmglv_25.dbf"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString table = QString::fromLatin1(c.table);
        addChangeRow(table, {{"KPOL", 4321}, {"KEKV", 2240}, {"NOM", QStringLiteral("77")}});
        addChangeRow(table, {{"KPOL", 4321}, {"KEKV", 2250}, {"NOM", QStringLiteral("77")}, {"KVK", 0}});
        ChangeRegister& reg = registerOf(c.family);
        ASSERT_TRUE(reg.load(ChangeRegister::allCertificates()));
        QList<int> managers;
        const FundManagerPicker choose4321 = [&managers](MemTable& rows) {
            for (int r = 0; r < rows.rowCount(); ++r)
                managers << rows.value(r, u"KPOL").toInt();
            return 4321;
        };
        ASSERT_TRUE(WriteIndividualChanges(c.family, scope(), reg.dxMemZminv_gg, choose4321));
        EXPECT_TRUE(managers.contains(4321));
        const QString copy = demo.file(QString::fromLatin1(c.copy));
        EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Файл індивідуальних змін кошторису %1 зформовано!")
                                                    .arg(QDir::toNativeSeparators(copy))});
        EXPECT_EQ(fileColumn(copy, "KEKV"), QStringList{"2240"});
        EXPECT_EQ(testsupport::readFile(copy), testsupport::readFile(demo.file(QString::fromLatin1(c.file))));
    }
    // Codes as long as the names take are written unchanged.
    EXPECT_EQ(IndividualChangeFileName(ChangeFamily::Ministry, scope(), 104512), QStringLiteral("Zminv_25_104512.dbf"));
    EXPECT_EQ(IndividualChangeFileName(ChangeFamily::MainManager, scope(), 104512),
              QStringLiteral("Zmglv_25_104512.dbf"));

    // Cancelled, or nothing loaded: no file.
    EXPECT_FALSE(WriteIndividualChanges(ChangeFamily::Ministry, scope(), ministry.dxMemZminv_gg,
                                        [](MemTable&) { return 0; }));
    EXPECT_TRUE(sink.takeTexts().isEmpty());
    ministry.dxMemZminv_gg.clear();
    EXPECT_FALSE(WriteIndividualChanges(ChangeFamily::Ministry, scope(), ministry.dxMemZminv_gg,
                                        [](MemTable&) { return 4321; }));
    EXPECT_EQ(sink.takeTexts(), QStringList{"Потрібно завантажити дані!"});
}

TEST_F(ChangeExchangeTest, AnIndividualFileThatCannotReachTempIsReportedAsNotMade)
{
    // A plain file named TEMP stands where the folder would go.
    QFile blocker(demo.file(QStringLiteral("TEMP")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ASSERT_TRUE(ministry.load(ChangeRegister::allCertificates()));
    sink.shown.clear();
    EXPECT_FALSE(WriteIndividualChanges(ChangeFamily::Ministry, scope(), ministry.dxMemZminv_gg,
                                        [](MemTable&) { return 104512; }));
    const QStringList said = sink.takeTexts();
    ASSERT_EQ(said.size(), 1);
    EXPECT_FALSE(said[0].contains(QStringLiteral("зформовано"))) << said[0].toStdString();
    EXPECT_TRUE(QFileInfo(demo.file(QStringLiteral("TEMP"))).isFile());
}

TEST_F(ChangeExchangeTest, TheMarkedCertificatesOfAFileOverwriteTheirRowsAndAddTheRest)
{
    const QString table = QStringLiteral("Zminv_25.dbf");
    const QByteArray before = testsupport::readFile(demo.file(table));
    const QString file = exchangeFile(QStringLiteral("Zminv_25.dbf"),
                                      {{{"SUTVG", 60000.0}},                             // the stored row of 2111
                                       {{"KEKV", 2240}, {"SUTVG", 100.0}},               // a new row
                                       {{"KEKV", 2250}, {"KVK", 0}, {"SUTVG", 5.0}},     // being deleted there
                                       {{"NOM", QStringLiteral("99")}, {"KEKV", 2270}},  // not marked
                                       {{"KEKV", 2240}, {"SUTVG", 150.0}}});             // the new row again
    EXPECT_TRUE(ImportChangeFile(ChangeFamily::Ministry, scope(), file, certificates(ChangeFamily::Ministry),
                                 marking({{"12", {}}})));
    EXPECT_EQ(offered, (QStringList{"1 12 2025-03-14", "1 99 2025-03-14"}));
    EXPECT_EQ(sink.takeTexts(), QStringList{"Дані з магнітного носія дописано в БД змін кошторису !"});
    EXPECT_EQ(rowsOf(table, {"NOM", "BUDGET", "VOR", "KEKV", "SK", "SUTVG"}),
              (QStringList{"NOM=12|BUDGET=9900000000|VOR=0|KEKV=2111|SK=10|SUTVG=60000.00",
                           "NOM=12|BUDGET=9900000000|VOR=0|KEKV=2210|SK=10|SUTVG=-2000.00",
                           "NOM=12|BUDGET=9900000000|VOR=0|KEKV=2110|SK=11|SUTVG=0.00",
                           "NOM=15|BUDGET=9900000000|VOR=0|KEKV=2240|SK=10|SUTVG=12000.00",
                           "NOM=12|BUDGET=1050300000|VOR=5|KEKV=2240|SK=10|SUTVG=150.00"}));
    EXPECT_EQ(testsupport::readFile(demo.file(QStringLiteral("Zminv_25.bak"))), before);
    // The marked rows went through the import buffer.
    EXPECT_EQ(fileColumn(demo.file(QStringLiteral("ZminTmp.Dbf")), "KEKV"), (QStringList{"2111", "2240", "2240"}));

    // The main fund manager's file goes into its own table, through its own
    // buffer; its filter lists every name after the prefix.
    const QString grk = exchangeFile(QStringLiteral("Zmglv_25_04321.dbf"),
                                     {{{"NOM", QStringLiteral("Г-7")}, {"KPOL", 4321}, {"SUTVG", 1.0}}});
    EXPECT_TRUE(ImportChangeFile(ChangeFamily::MainManager, scope(), grk, certificates(ChangeFamily::MainManager),
                                 marking({{"Г-7", {}}})));
    EXPECT_EQ(rowsOf(QStringLiteral("Zmglv_25.dbf"), {"NOM", "KPOL"}, QStringLiteral("WHERE NOM = 'Г-7'")),
              QStringList{"NOM=Г-7|KPOL=4321"});
    EXPECT_TRUE(QFile::exists(demo.file(QStringLiteral("ZminGTmp.Dbf"))));
    EXPECT_EQ(ChangeImportFilter(ChangeFamily::Ministry, ScheduleKind::Allocations),
              QStringLiteral("Файл бази даних (Zminv_??.dbf)"));
    EXPECT_EQ(ChangeImportFilter(ChangeFamily::MainManager, ScheduleKind::LoansGiven),
              QStringLiteral("Файл бази даних (Zmglk_*.dbf)"));
}

TEST_F(ChangeExchangeTest, AFileThatCannotGoInWholeLeavesTheYearTableByteForByte)
{
    const QString table = QStringLiteral("Zminv_25.dbf");
    const QByteArray before = testsupport::readFile(demo.file(table));
    const QByteArray templateBefore = testsupport::readFile(demo.file(QStringLiteral("Zzminr.Dbf")));
    const QString failure = QStringLiteral("Неможливо загрузити файл\n помилкова структура або невірні дані!");
    struct Case {
        const char* name;
        QList<QVariantMap> rows;
        QStringList without;
        QStringList wider = {};
        // A value the year table's column cannot hold is told by the
        // caption of the change row forms and the largest the column
        // takes; nullptr: the load failure.
        const char* told = nullptr;
    };
    const Case cases[] = {
        {"Zzmin1.dbf",  // its copy would have been the template Zzminr.Dbf; its third row does not fit
         {{{"SUTVG", 1.0}}, {{"KEKV", 2240}}, {{"KEKV", 2250}, {"KPOL", 12345678}}},
         {},
         {QStringLiteral("KPOL")},
         "Число 12345678 завелике для поля «Код одерж. (КПОЛ)»: воно вміщує не більше 999999."},
        {"Zminv_25.dbf",  // a year total wider than the column
         {{{"SUTVG", 1.0}}, {{"KEKV", 2240}, {"SUTV1", 999999999999.0}, {"SUTVR", 1000000241999.0}}},
         {},
         {QStringLiteral("SUTVR")},
         "Число 1 000 000 241 999.00 завелике для поля «за рік»: воно вміщує не більше 999 999 999 999.99."},
        {"Zminv_25.dbf", {{{"SUTVG", 1.0}}}, {QStringLiteral("SUTV12")}},  // not a change file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = exchangeFile(QString::fromLatin1(c.name), c.rows, c.without, c.wider);
        EXPECT_FALSE(ImportChangeFile(ChangeFamily::Ministry, scope(), file, certificates(ChangeFamily::Ministry),
                                      marking({{"12", {}}})));
        // A load failure names the file it could not take, on its next line.
        EXPECT_EQ(sink.takeTexts(),
                  QStringList{c.told ? QString::fromUtf8(c.told)
                                     : failure + QStringLiteral("\n%1: не файл змін кошторису").arg(file)});
        EXPECT_EQ(testsupport::readFile(demo.file(table)), before);
        QFile::remove(file);
    }
    EXPECT_EQ(testsupport::readFile(demo.file(QStringLiteral("Zzminr.Dbf"))), templateBefore);
    EXPECT_FALSE(QFile::exists(demo.file(table + QStringLiteral(".new"))));

    // A file whose marked certificates hold nothing to take.
    const QString dead = exchangeFile(QStringLiteral("dead.dbf"), {{{"KVK", 0}}});
    EXPECT_FALSE(ImportChangeFile(ChangeFamily::Ministry, scope(), dead, certificates(ChangeFamily::Ministry),
                                  marking({{"12", {}}})));
    EXPECT_EQ(sink.takeTexts(), QStringList{"Дані на магнітному носії відсутні !"});
    EXPECT_FALSE(ImportChangeFile(ChangeFamily::Ministry, scope(), dead, certificates(ChangeFamily::Ministry),
                                  marking({})));
    EXPECT_EQ(sink.takeTexts(), QStringList{kNothingMarked});
    EXPECT_EQ(testsupport::readFile(demo.file(table)), before);
}

// Another program that keeps the year table locked (a transaction that
// wrote it, not yet committed) makes the import wait as a statement would
// and refuse, saying why in the file's own words (no file that could not be
// loaded), the table as it was. Once that program's row is in, the import
// keeps it.
TEST_F(ChangeExchangeTest, AnotherProgramsLockIsWaitedForAndItsRowKept)
{
    const QString table = QStringLiteral("Zminv_25.dbf");
    const QByteArray before = testsupport::readFile(demo.file(table));
    const QString file = exchangeFile(QStringLiteral("Zminv_25.dbf"), {{{"KEKV", 2240}, {"SUTVG", 100.0}}});
    testsupport::LockHolder other(
        demo.path(),
        QStringLiteral("INSERT INTO \"%1\" (NOM, KVK, KPOL, KEKV, SK) VALUES ('77', 230, 104512, 2800, 10)")
            .arg(table));
    ASSERT_TRUE(other.holding());
    {
        const testsupport::LockWait wait(std::chrono::milliseconds(200));
        EXPECT_FALSE(ImportChangeFile(ChangeFamily::Ministry, scope(), file, certificates(ChangeFamily::Ministry),
                                      marking({{"12", {}}})));
    }
    EXPECT_TRUE(testsupport::RefusedAsBusy(sink.takeTexts(), QStringLiteral("Файл "), table));
    EXPECT_EQ(testsupport::readFile(demo.file(table)), before);

    ASSERT_TRUE(other.release()) << other.said().toStdString();
    EXPECT_TRUE(ImportChangeFile(ChangeFamily::Ministry, scope(), file, certificates(ChangeFamily::Ministry),
                                 marking({{"12", {}}})));
    EXPECT_EQ(rowsOf(table, {"NOM", "KEKV", "SUTVG"}, QStringLiteral("WHERE KEKV IN (2240, 2800)")),
              (QStringList{"NOM=15|KEKV=2240|SUTVG=12000.00", "NOM=77|KEKV=2800|SUTVG=0.00",
                           "NOM=12|KEKV=2240|SUTVG=100.00"}));
}

TEST_F(ChangeExchangeTest, AFileRowTakesTheSumsOfTheStoredRowOfItsWholeKeyOnly)
{
    // The file's rows all carry the stored row's codes (KPOL 104512, KPK,
    // KFK, KEKV 2111, SK 10, certificate 12), but for one key field each.
    const QString table = QStringLiteral("Zminv_25.dbf");
    const QStringList fields{"NR", "NOM", "UOR", "VOR", "KEKV", "SK", "SUTVG"};
    const QString where = QStringLiteral("WHERE KEKV = 2111");
    const QStringList stored = rowsOf(table, fields, where);
    ASSERT_EQ(stored, QStringList{"NR=1|NOM=12|UOR=10|VOR=0|KEKV=2111|SK=10|SUTVG=50000.00"});
    const QString file = exchangeFile(QStringLiteral("Zminv_25.dbf"),
                                      {{{"UOR", 11}, {"SUTVG", 111.0}},   // another department: beside it
                                       {{"NR", 2}, {"SUTVG", 222.0}},     // another register: beside it
                                       {{"SK", 11}, {"SUTVG", 333.0}},    // another kind of row: beside it
                                       {{"VOR", 7}, {"SUTVG", 444.0}}});  // the district is no key: over it
    EXPECT_TRUE(ImportChangeFile(ChangeFamily::Ministry, scope(), file, certificates(ChangeFamily::Ministry),
                                 marking({{"12", {}}})));
    EXPECT_EQ(rowsOf(table, fields, where), (QStringList{"NR=1|NOM=12|UOR=10|VOR=0|KEKV=2111|SK=10|SUTVG=444.00",
                                                         "NR=1|NOM=12|UOR=11|VOR=5|KEKV=2111|SK=10|SUTVG=111.00",
                                                         "NR=2|NOM=12|UOR=10|VOR=5|KEKV=2111|SK=10|SUTVG=222.00",
                                                         "NR=1|NOM=12|UOR=10|VOR=5|KEKV=2111|SK=11|SUTVG=333.00"}));
}

TEST_F(ChangeExchangeTest, AValueNoReaderCanReadRefusesTheWholeFile)
{
    const QString table = QStringLiteral("Zminv_25.dbf");
    const QString failure = QStringLiteral("Неможливо загрузити файл\n помилкова структура або невірні дані!");
    struct Case {
        const char* field;
        const char* bytes;
    };
    const Case cases[] = {{"SUTVG", "12a.5"}, {"SUTVG", "*****"},  {"SUTVG", "1e308"},
                          {"SUTVG", "1.2.3"}, {"DAT", "20250230"}, {"DAT", "14.03.25"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.bytes);
        const QByteArray before = testsupport::readFile(demo.file(table));
        const QString file =
            exchangeFile(QStringLiteral("Zminv_25.dbf"), {{{"SUTVG", 1.0}}, {{"KEKV", 2240}, {"SUTVG", 2.0}}});
        testsupport::PutFieldBytes(file, 1, QString::fromLatin1(c.field), c.bytes);
        EXPECT_FALSE(ImportChangeFile(ChangeFamily::Ministry, scope(), file, certificates(ChangeFamily::Ministry),
                                      marking({{"12", {}}})));
        // The load's words, then the file, the record and the field to mend.
        const QString value =
            QString::fromLatin1(c.field) == u"DAT" ? QStringLiteral("датою") : QStringLiteral("числом");
        EXPECT_EQ(sink.takeTexts(),
                  QStringList{failure
                              + QStringLiteral("\nФайл %1: запис №2, поле %2: «%3» не є %4")
                                    .arg(file, QString::fromLatin1(c.field), QString::fromLatin1(c.bytes), value)});
        EXPECT_EQ(testsupport::readFile(demo.file(table)), before) << "byte for byte as before";
        QFile::remove(file);
    }
}

TEST_F(ChangeExchangeTest, TheManagersLoadedRowsStillNameTheirRecordsAfterAnImport)
{
    const QString table = QStringLiteral("Zmglv_25.dbf");
    addChangeRow(table, {{"NOM", QStringLiteral("Г-3")}, {"DAT", QDate(2025, 4, 2)}, {"KEKV", 2240}});
    addChangeRow(table, {{"NOM", QStringLiteral("Г-3")}, {"DAT", QDate(2025, 4, 2)}, {"KEKV", 2250}});
    ASSERT_TRUE(manager.load(ChangeRegister::allCertificates()));
    // One row deleted before the import leaves its record behind.
    sink.answers = {Answer::Yes, Answer::Yes};
    rowWith(manager.dxMemZminv_gg, {{"KEKV", 2240}});
    manager.deleteCurrent(ChangeRegister::Tab::ChangeRows);
    sink.shown.clear();

    const QString file = exchangeFile(QStringLiteral("Zmglv_25_04321.dbf"),
                                      {{{"NOM", QStringLiteral("Г-9")}, {"KPOL", 4321}, {"SUTVG", 1.0}}});
    ASSERT_TRUE(ImportChangeFile(ChangeFamily::MainManager, scope(), file, certificates(ChangeFamily::MainManager),
                                 marking({{"Г-9", {}}})));
    sink.shown.clear();
    // The register does not load again, and its row is found where it was.
    rowWith(manager.dxMemZminv_gg, {{"KEKV", 2250}});
    manager.deleteCurrent(ChangeRegister::Tab::ChangeRows);
    EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join(u'|').toStdString();
    EXPECT_EQ(rowsOf(table, {"NOM", "KEKV"}), (QStringList{"NOM=Г-3|KEKV=2111", "NOM=Г-9|KEKV=2111"}));
}

}  // namespace
