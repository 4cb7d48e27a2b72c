// The import of estimate exchange files into the year table: matched rows
// overwritten, new rows added, and a file that cannot go in whole leaving the
// table as it was.
#include "EstimateFilesFixture.h"

#include "core/files/SafeFiles.h"
#include "datamodule/Tdm.h"
#include "db/SqlConnection.h"
#include "dbf/DbfFile.h"
#include "estimates/EstimateImport.h"
#include "layouts/TableLayouts.h"
#include "support/ExchangeSupport.h"
#include "support/LockHolder.h"

#include <QDir>
#include <QFile>

namespace {

using Codes = EstimateFilesTest::Codes;

class EstimateImport : public EstimateFilesTest {
protected:
    EstimateYearScope scope() { return {dm().ADOConnection2, ScheduleKind::Allocations, kToday}; }
    const QString table = YearTableName(YearTableFamily::Estimate, ScheduleKind::Allocations, kToday);

    // An exchange file on "removable media": the estimate row's fields but
    // those left out (and a wider KPOL when asked), with the rows given.
    QString exchangeFile(const QString& name, const QList<QVariantMap>& rows, const QStringList& without = {},
                         bool widerKpol = false)
    {
        DbfFieldDefs fields;
        for (DbfFieldDef f : layouts::findLayout(u"Zzdb1.Dbf")->fields) {
            if (widerKpol && f.name == QStringLiteral("KPOL"))
                f.length = 8;
            if (!without.contains(f.name))
                fields.push_back(f);
        }
        const QString path = media.file(name);
        DbfFile::create(path, fields, 0xC9);
        SqlConnection connection(media.path());
        for (QVariantMap row : rows) {
            for (const QString& field : without)
                row.remove(field);
            QStringList names;
            QStringList parameters;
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

    static Codes stored(int kekv, int sk = 10)
    {
        Codes c;
        c.kekv = kekv;
        c.sk = sk;
        return c;
    }

    // A row as another institution's program would send it: other BUDGET,
    // SRK, KVK and VOR than the stored one.
    static QVariantMap sent(int kekv, const QVariantMap& sums, int sk = 10)
    {
        Codes c = stored(kekv, sk);
        c.budget = QStringLiteral("1050300000");
        c.srk = 1;
        c.kvk = 999;
        c.vor = 9;
        return estimateRow(c, sums);
    }

    QStringList tableText(const QList<QVariantMap>& rows)
    {
        QStringList lines;
        for (const QVariantMap& r : rows)
            lines << QStringLiteral("%1 %2 %3 %4 %5 %6 G%7 SG%8 S203=%9 S204=%10 M12=%11")
                         .arg(r.value("BUDGET").toString())
                         .arg(r.value("SRK").toInt())
                         .arg(r.value("KVK").toInt())
                         .arg(r.value("VOR").toInt())
                         .arg(r.value("KEKV").toInt())
                         .arg(r.value("SK").toInt())
                         .arg(Kopecks(r.value("SUTVG")))
                         .arg(Kopecks(r.value("SUTVSG")))
                         .arg(Kopecks(r.value("S203")))
                         .arg(Kopecks(r.value("S204")))
                         .arg(Kopecks(r.value("SUTV12")));
        return lines;
    }

    testsupport::TempFolder media;
};

TEST_F(EstimateImport, MatchedRowsTakeTheFilesSumsAndKeepTheirOwnCodes)
{
    addEstimateRow(table, stored(2240), {{"SUTVG", 100}, {"SUTVSG", 5}, {"S203", 3}});
    addEstimateRow(table, stored(5000, 11), {{"SUTVR", 100}, {"SUTV12", 100}});
    const QByteArray before = testsupport::readFile(demo.file(table));
    // Another program's copy of another estimate table, being packed
    // meanwhile under the name its pack has always given it: the import
    // stages its own copy under a name of its table.
    const QByteArray othersCopy("the copy another program is packing");
    testsupport::writeFile(demo.file(QStringLiteral("ZdbTmp.Dbf")), othersCopy);
    const QString file =
        exchangeFile(QStringLiteral("Zvdb_25_001234.dbf"), {sent(2240, {{"SUTVG", 150.5}, {"S204", 2}}),
                                                            sent(5000, {{"SUTVR", 150}, {"SUTV12", 150.5}}, 11)});

    EXPECT_TRUE(ImportEstimateFile(scope(), file));
    EXPECT_EQ(messages.takeTexts(), QStringList{"Дані з магнітного носія дописано в БД кошторису !"});
    EXPECT_EQ(tableText(rowsOf(table)), (QStringList{"9900000000 3 230 1 2240 10 G15050 SG0 S203=0 S204=200 M12=0",
                                                     "9900000000 3 230 1 5000 11 G0 SG0 S203=0 S204=0 M12=15050"}));
    // The table as it was is kept beside it.
    EXPECT_EQ(testsupport::readFile(demo.file(QStringLiteral("Zvdb_25.bak"))), before);
    EXPECT_FALSE(QFile::exists(demo.file(table + QStringLiteral(".new"))));
    EXPECT_EQ(testsupport::readFile(demo.file(QStringLiteral("ZdbTmp.Dbf"))), othersCopy);
}

TEST_F(EstimateImport, NewRowsAreAddedWholeAndLaterRowsOfTheirKeyOverwriteThem)
{
    addEstimateRow(table, stored(2240), {{"SUTVG", 100}});
    Codes other = stored(2240);
    other.uor = 27;  // another department: not the same row
    const QString file = exchangeFile(QStringLiteral("new.dbf"),
                                      {estimateRow(other, {{"SUTVG", 1}, {"S203", 4}}), sent(2250, {{"SUTVG", 7}}),
                                       sent(2250, {{"SUTVG", 8}})},
                                      {QStringLiteral("S204")});
    EXPECT_TRUE(ImportEstimateFile(scope(), file));
    EXPECT_EQ(tableText(rowsOf(table)), (QStringList{"9900000000 3 230 1 2240 10 G10000 SG0 S203=0 S204=0 M12=0",
                                                     "9900000000 3 230 1 2240 10 G100 SG0 S203=400 S204=0 M12=0",
                                                     "1050300000 1 999 9 2250 10 G800 SG0 S203=0 S204=0 M12=0"}));
    EXPECT_EQ(rowsOf(table).at(1).value("UOR").toInt(), 27);
}

TEST_F(EstimateImport, AFileThatCannotGoInWholeLeavesTheTableAsItWas)
{
    addEstimateRow(table, stored(2240), {{"SUTVG", 100}});
    addEstimateRow(table, stored(2250), {{"SUTVG", 50}});
    const QString failure = QStringLiteral("Неможливо загрузити файл\n помилкова структура або невірні дані!");
    const QStringList noS203{QStringLiteral("S203")};

    struct Case {
        const char* name;
        QList<QVariantMap> rows;
        QStringList without;
        bool imports;
        bool widerKpol = false;
        const char* refusal = nullptr;  // told instead of the load failure
        const char* cause = nullptr;    // told after it; one opening ":" follows the file's name
    };
    Codes tooWide = stored(2240);
    tooWide.kpol = 12345678;  // does not fit KPOL
    const Case cases[] = {
        // Without S203 only rows that exist can go in: the first is
        // overwritten in the copy, the second would be new.
        {"a new row without S203",
         {sent(2240, {{"SUTVG", 1}}), sent(2210, {{"SUTVG", 2}})},
         noS203,
         false,
         false,
         nullptr,
         "У файлі немає поля S203"},
        // The year table's field refuses the value, in its own words.
        {"a value that does not fit",
         {sent(2250, {{"SUTVG", 3}}), estimateRow(tooWide, {{"SUTVG", 4}})},
         {},
         false,
         true,
         "Поле KPOL: значення 12345678 не вміщується в поле N 6.0"},
        {"no key field",
         {sent(2240, {{"SUTVG", 5}})},
         {QStringLiteral("UOR")},
         false,
         false,
         nullptr,
         ": не файл кошторису"},
        {"every row exists, no S203", {sent(2240, {{"SUTVG", 6}}), sent(2250, {{"SUTVG", 7}})}, noS203, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray before = testsupport::readFile(demo.file(table));
        const QString file = exchangeFile(QStringLiteral("Zvdb_25.dbf"), c.rows, c.without, c.widerKpol);
        EXPECT_EQ(ImportEstimateFile(scope(), file), c.imports);
        if (c.imports) {
            EXPECT_EQ(messages.takeTexts(), QStringList{"Дані з магнітного носія дописано в БД кошторису !"});
            EXPECT_EQ(tableText(rowsOf(table)).join(u'|').count(QStringLiteral("G600 ")), 1);
        } else {
            // A load failure names what it found wrong with the file on its
            // next line.
            const QString cause = QString::fromUtf8(c.cause);
            EXPECT_EQ(messages.takeTexts(),
                      QStringList{c.refusal ? QString::fromUtf8(c.refusal)
                                            : failure + u'\n' + (cause.startsWith(u':') ? file + cause : cause)});
            EXPECT_EQ(testsupport::readFile(demo.file(table)), before) << "byte for byte as before";
        }
        EXPECT_FALSE(QFile::exists(demo.file(table + QStringLiteral(".new"))));
    }
}

TEST_F(EstimateImport, AValueNoReaderCanReadRefusesTheWholeFile)
{
    addEstimateRow(table, stored(2240), {{"SUTVG", 100.5}});
    const QString failure = QStringLiteral("Неможливо загрузити файл\n помилкова структура або невірні дані!");
    struct Case {
        const char* field;
        const char* bytes;
    };
    const Case cases[] = {
        {"SUTVG", "12a.5"}, {"SUTVG", "*****"}, {"SUTVG", "1e308"},
        {"SUTVG", "1.2.3"}, {"SUTV7", "1 000"},  // a blank inside is no number either
        {"KPOL", "12x4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.bytes);
        const QByteArray before = testsupport::readFile(demo.file(table));
        // The first row overwrites the stored one, the second is new: the
        // damaged value is the second row's.
        const QString file =
            exchangeFile(QStringLiteral("Zvdb_25.dbf"), {sent(2240, {{"SUTVG", 1}}), sent(2250, {{"SUTVG", 2}})});
        testsupport::PutFieldBytes(file, 1, QString::fromLatin1(c.field), c.bytes);
        EXPECT_FALSE(ImportEstimateFile(scope(), file));
        // The load's words, then the file, the record and the field to mend.
        EXPECT_EQ(messages.takeTexts(),
                  QStringList{failure
                              + QStringLiteral("\nФайл %1: запис №2, поле %2: «%3» не є числом")
                                    .arg(file, QString::fromLatin1(c.field), QString::fromLatin1(c.bytes))});
        EXPECT_EQ(testsupport::readFile(demo.file(table)), before) << "byte for byte as before";
        QFile::remove(file);
    }
    // A blank sum is an empty one, read as 0.
    const QString file = exchangeFile(QStringLiteral("Zvdb_25.dbf"), {sent(2240, {{"SUTVG", 1}})});
    testsupport::PutFieldBytes(file, 0, QStringLiteral("SUTVG"), QByteArray());
    EXPECT_TRUE(ImportEstimateFile(scope(), file));
    EXPECT_EQ(tableText(rowsOf(table)), QStringList{"9900000000 3 230 1 2240 10 G0 SG0 S203=0 S204=0 M12=0"});
}

TEST_F(EstimateImport, TheFileIsReadWhereItLies)
{
    // A file named like the print template's stem is never copied beside it.
    const QByteArray printTemplate = testsupport::readFile(demo.file(QStringLiteral("Zzdbr.Dbf")));
    const QStringList before = QDir(demo.path()).entryList(QDir::Files);
    const QString file = exchangeFile(QStringLiteral("Zzdb.dbf"), {sent(2240, {{"SUTVG", 9}})});
    EXPECT_TRUE(ImportEstimateFile(scope(), file));
    EXPECT_EQ(testsupport::readFile(demo.file(QStringLiteral("Zzdbr.Dbf"))), printTemplate);
    // Besides the backup nothing, once the earlier backup is gone.
    safefiles::waitForRemovals();
    QStringList after = QDir(demo.path()).entryList(QDir::Files);
    after.removeAll(QStringLiteral("Zvdb_25.bak"));
    EXPECT_EQ(after, before);
    EXPECT_EQ(rowsOf(table).size(), 1);
}

TEST_F(EstimateImport, AnEmptyFileOrACancelledDialogWritesNothing)
{
    addEstimateRow(table, stored(2240), {{"SUTVG", 100}});
    const QByteArray before = testsupport::readFile(demo.file(table));
    EXPECT_FALSE(ImportEstimateFile(scope(), QString()));
    EXPECT_TRUE(messages.takeTexts().isEmpty());
    EXPECT_FALSE(ImportEstimateFile(scope(), exchangeFile(QStringLiteral("empty.dbf"), {})));
    EXPECT_EQ(messages.takeTexts(), QStringList{"Дані на магнітному носії відсутні !"});
    EXPECT_EQ(testsupport::readFile(demo.file(table)), before);
}

// Another program that keeps the year table locked (a transaction that
// wrote it, not yet committed) makes the import wait as a statement would
// and refuse, saying why in the file's own words (no file that could not be
// loaded), the table as it was. Once that program's row is in, the import
// keeps it.
TEST_F(EstimateImport, AnotherProgramsLockIsWaitedForAndItsRowKept)
{
    addEstimateRow(table, stored(2240), {{"SUTVG", 100}});
    const QByteArray before = testsupport::readFile(demo.file(table));
    const QString file = exchangeFile(QStringLiteral("Zvdb_25.dbf"), {sent(2240, {{"SUTVG", 7}})});
    testsupport::LockHolder other(
        demo.path(), QStringLiteral("INSERT INTO \"%1\" (KVK, KPOL, KEKV, SK) VALUES (230, 555, 2800, 10)").arg(table));
    ASSERT_TRUE(other.holding());
    {
        const testsupport::LockWait wait(std::chrono::milliseconds(200));
        EXPECT_FALSE(ImportEstimateFile(scope(), file));
    }
    EXPECT_TRUE(testsupport::RefusedAsBusy(messages.takeTexts(), QStringLiteral("Файл "), table));
    EXPECT_EQ(testsupport::readFile(demo.file(table)), before);

    ASSERT_TRUE(other.release()) << other.said().toStdString();
    EXPECT_TRUE(ImportEstimateFile(scope(), file));
    QStringList kept;
    for (const QVariantMap& row : rowsOf(table))
        kept << QStringLiteral("%1 %2 G%3")
                    .arg(row.value("KPOL").toInt())
                    .arg(row.value("KEKV").toInt())
                    .arg(Kopecks(row.value("SUTVG")));
    EXPECT_EQ(kept, (QStringList{"1234 2240 G700", "555 2800 G0"}));
}

TEST(EstimateImportFilter, OffersTheFilesOfTheKind)
{
    EXPECT_EQ(EstimateImportFilter(ScheduleKind::Allocations), QStringLiteral("Файл бази даних (Zvdb_*.dbf)"));
    EXPECT_EQ(EstimateImportFilter(ScheduleKind::LoansRepaid), QStringLiteral("Файл бази даних (Zpdb_*.dbf)"));
}

}  // namespace
