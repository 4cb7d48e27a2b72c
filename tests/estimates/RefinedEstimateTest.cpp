// The refined estimate over year tables of 2025 in the demo database: the
// build (estimate rows and both registers' changes added up per key), its
// negative-sum table, builds that fail half way or are stopped, and the
// register's kind, captions and load.
#include "estimates/RefinedEstimateBuild.h"
#include "estimates/RefinedEstimateRegister.h"

#include "datamodule/Tdm.h"
#include "dbf/TableFiles.h"
#include "layouts/TableLayouts.h"
#include "support/DemoFolder.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

const QDate kToday(2025, 6, 15);
const QString kEstimate = u"Zvdb_25.dbf"_s;
const QString kMinistry = u"Zminv_25.dbf"_s;
const QString kManager = u"Zmglv_25.dbf"_s;
const QString kRefined = u"UZvdb_25.dbf"_s;

// The key and the level of a row; the sums are given by field.
struct Key {
    int srk = 3;
    int kvk = 230;
    int kpol = 104512;
    int uor = 10;
    int vor = 0;
    int kpk = 2301040;
    int kekv = 2111;
    int sk = 10;
};

QVariantMap keyValues(const Key& k)
{
    return {{u"BUDGET"_s, u"9900000000"_s}, {u"SRK"_s, k.srk}, {u"KVK"_s, k.kvk}, {u"KPOL"_s, k.kpol},
            {u"UOR"_s, k.uor},              {u"VOR"_s, k.vor}, {u"KPK"_s, k.kpk}, {u"KFK"_s, 0},
            {u"KEKV"_s, k.kekv},            {u"SK"_s, k.sk}};
}

class RefinedEstimateTest : public ::testing::Test {
protected:
    RefinedEstimateTest() : refined(dm().ADOConnection2)
    {
        refined.setToday(kToday);
        make(kEstimate);
    }

    void make(const QString& name)
    {
        layouts::createEmptyTable(*layouts::findLayout(name), demo.path(), name);
    }
    void addEstimate(const Key& key, const QVariantMap& sums)
    {
        QVariantMap values = keyValues(key);
        values.insert(sums);
        testsupport::addRow(kEstimate, values);
    }
    void addChange(const QString& table, const Key& key, const QDate& date, const QVariantMap& sums)
    {
        QVariantMap values = keyValues(key);
        values.insert({{u"NR"_s, 1}, {u"NOM"_s, u"12"_s}, {u"DAT"_s, date}});
        values.insert(sums);
        testsupport::addRow(table, values);
    }
    QString path(const QString& name) const { return tablefiles::path(demo.path(), name); }
    QStringList rowsOf(const QString& name, const QStringList& fields)
    {
        return testsupport::tableRows(name, fields, u"ORDER BY KPOL, KEKV, SK"_s);
    }
    // Whatever a build may leave beside its tables.
    QStringList strayFiles() const
    {
        return QDir(demo.path()).entryList({u"*.new"_s, u"*-journal"_s}, QDir::Files);
    }
    void buildAllocations()
    {
        refined.setKindText(u"1 - асигнування"_s);
        ASSERT_TRUE(refined.build()) << sink.texts().join(u'|').toStdString();
    }

    testsupport::DemoFolder demo;
    testsupport::RecordingSink sink;
    RefinedEstimateRegister refined;
};

const QStringList kShown{u"SRK"_s, u"KPOL"_s, u"KEKV"_s, u"SK"_s, u"SUTVG"_s, u"SUTVSG"_s, u"SUTVD"_s, u"SUTV3"_s,
                         u"DAGL"_s};

TEST_F(RefinedEstimateTest, WithoutChangeTablesEqualKeysMergeDatedTheFirstOfJanuary)
{
    ASSERT_FALSE(QFile::exists(path(kMinistry)));
    Key levelTwo;
    levelTwo.srk = 2;
    addEstimate(levelTwo, {{u"SUTVG"_s, 100.10}, {u"SUTVSG"_s, 40.0}, {u"SUTVD"_s, 40.0}, {u"S204"_s, 15.0}});
    addEstimate(Key{}, {{u"SUTVG"_s, 0.20}});  // the same key at level 3
    Key other;
    other.kekv = 2120;
    addEstimate(other, {{u"SUTVG"_s, 264000.0}});
    Key deleted;  // a row being deleted never enters
    deleted.kvk = 0;
    deleted.kekv = 2210;
    addEstimate(deleted, {{u"SUTVG"_s, 999.0}});

    buildAllocations();
    EXPECT_EQ(rowsOf(kRefined, kShown),
              (QStringList{u"SRK=3|KPOL=104512|KEKV=2111|SK=10|SUTVG=100.30|SUTVSG=40.00|SUTVD=40.00|SUTV3=0.00|"
                           u"DAGL=2025-01-01"_s,
                           u"SRK=3|KPOL=104512|KEKV=2120|SK=10|SUTVG=264000.00|SUTVSG=0.00|SUTVD=0.00|SUTV3=0.00|"
                           u"DAGL=2025-01-01"_s}));
    // The work table holds one line per live estimate row.
    EXPECT_EQ(testsupport::tableRows(u"ZzdbUTmp.Dbf"_s, {u"Srkr"_s, u"Kekv"_s, u"daglr"_s}, u"ORDER BY Kekv, Srkr"_s),
              (QStringList{u"Srkr=2|Kekv=2111|daglr=2025-01-01"_s, u"Srkr=3|Kekv=2111|daglr=2025-01-01"_s,
                           u"Srkr=3|Kekv=2120|daglr=2025-01-01"_s}));
    // The refined layout has no S204: it is contained in SUTVD.
    SqlQuery columns(dm().ADOConnection2, u"SELECT * FROM \"UZvdb_25.dbf\" LIMIT 0"_s);
    columns.open();
    QStringList names;
    for (const MemField& f : columns.rows().fields())
        names << f.name.toUpper();
    EXPECT_EQ(names, RefinedEstimateColumns());
    EXPECT_FALSE(names.contains(u"S204"_s));
    EXPECT_EQ(sink.texts(), QStringList{u"Уточнений кошторис %1 зформовано!"_s.arg(QDir(demo.path()).filePath(kRefined))});
    EXPECT_TRUE(strayFiles().isEmpty()) << strayFiles().join(u' ').toStdString();
}

TEST_F(RefinedEstimateTest, ChangesOfBothRegistersAddToTheirKeyAndDateIt)
{
    make(kMinistry);
    make(kManager);
    addEstimate(Key{}, {{u"SUTVG"_s, 1200000.0}});
    addChange(kMinistry, Key{}, QDate(2025, 3, 10), {{u"SUTVG"_s, 50000.0}});
    addChange(kManager, Key{}, QDate(2025, 4, 2), {{u"SUTVG"_s, 8000.25}});
    Key fresh;  // a change whose key has no estimate row
    fresh.kpol = 104513;
    fresh.kekv = 2240;
    fresh.srk = 2;
    addChange(kMinistry, fresh, QDate(2025, 3, 14), {{u"SUTVG"_s, 12000.0}, {u"SUTVSG"_s, 0.1}});
    addChange(kMinistry, fresh, QDate(2025, 5, 20), {{u"SUTVSG"_s, 0.2}});
    Key deleted = fresh;  // a change being deleted never enters
    deleted.kvk = 0;
    addChange(kManager, deleted, QDate(2025, 6, 1), {{u"SUTVG"_s, 777.0}});

    buildAllocations();
    EXPECT_EQ(rowsOf(kRefined, kShown),
              (QStringList{u"SRK=3|KPOL=104512|KEKV=2111|SK=10|SUTVG=1258000.25|SUTVSG=0.00|SUTVD=0.00|SUTV3=0.00|"
                           u"DAGL=2025-04-02"_s,
                           u"SRK=2|KPOL=104513|KEKV=2240|SK=10|SUTVG=12000.00|SUTVSG=0.30|SUTVD=0.00|SUTV3=0.00|"
                           u"DAGL=2025-05-20"_s}));
    EXPECT_EQ(testsupport::tableRows(u"ZzdbUTmp.Dbf"_s, {u"kpol"_s}).size(), 5);
    // Nothing negative: the negative-sum table is there, empty.
    EXPECT_TRUE(testsupport::tableRows(u"ZzdbUTmV.Dbf"_s, {u"KPOL"_s}).isEmpty());
    EXPECT_EQ(sink.texts().size(), 1);
}

TEST_F(RefinedEstimateTest, NegativeSumsAreWrittenAndWarnedOfBeforeTheSuccess)
{
    make(kMinistry);
    Key plan;
    plan.kekv = 2110;
    plan.sk = 11;
    addEstimate(plan, {{u"SUTVR"_s, 1200.0}, {u"SUTV3"_s, 100.0}, {u"SUTV4"_s, 1100.0}});
    addEstimate(Key{}, {{u"SUTVG"_s, 500.0}});
    addChange(kMinistry, plan, QDate(2025, 3, 10), {{u"SUTV3"_s, -150.0}, {u"SUTV4"_s, 150.0}});

    buildAllocations();
    EXPECT_EQ(sink.texts(),
              (QStringList{u"Увага! Уточнений кошторис містить рядки з від\"ємними сумами!"_s,
                           u"Уточнений кошторис %1 зформовано!"_s.arg(QDir(demo.path()).filePath(kRefined))}));
    EXPECT_EQ(testsupport::tableRows(kRefined, {u"KEKV"_s, u"SUTVR"_s, u"SUTV3"_s}, u"WHERE SK = 11"_s),
              QStringList{u"KEKV=2110|SUTVR=1200.00|SUTV3=-50.00"_s});
    EXPECT_EQ(testsupport::tableRows(u"ZzdbUTmV.Dbf"_s, {u"KEKV"_s, u"SUTV3"_s, u"DAGL"_s}),
              QStringList{u"KEKV=2110|SUTV3=-50.00|DAGL=2025-03-10"_s});
}

TEST_F(RefinedEstimateTest, EachBuildReplacesTheTablesOfTheLastOne)
{
    make(kMinistry);
    addEstimate(Key{}, {{u"SUTVG"_s, 500.0}});
    addChange(kMinistry, Key{}, QDate(2025, 3, 10), {{u"SUTVG"_s, -600.0}});
    buildAllocations();
    ASSERT_EQ(testsupport::tableRows(u"ZzdbUTmV.Dbf"_s, {u"SUTVG"_s}), QStringList{u"SUTVG=-100.00"_s});

    addChange(kMinistry, Key{}, QDate(2025, 5, 1), {{u"SUTVG"_s, 300.0}});
    sink.takeTexts();
    buildAllocations();
    EXPECT_EQ(rowsOf(kRefined, {u"SUTVG"_s, u"DAGL"_s}), QStringList{u"SUTVG=200.00|DAGL=2025-05-01"_s});
    EXPECT_EQ(testsupport::tableRows(u"ZzdbUTmp.Dbf"_s, {u"kpol"_s}).size(), 3);
    EXPECT_TRUE(testsupport::tableRows(u"ZzdbUTmV.Dbf"_s, {u"SUTVG"_s}).isEmpty());
    EXPECT_EQ(sink.texts().size(), 1);
}

TEST_F(RefinedEstimateTest, ABuildThatFailsLeavesTheLastTablesAsTheyWere)
{
    make(kMinistry);
    addEstimate(Key{}, {{u"SUTVG"_s, 500.0}});
    addChange(kMinistry, Key{}, QDate(2025, 3, 10), {{u"SUTVG"_s, -600.0}});
    buildAllocations();
    const QStringList built{kRefined, u"ZzdbUTmp.Dbf"_s, u"ZzdbUTmV.Dbf"_s};
    std::map<QString, QByteArray> before;
    for (const QString& name : built)
        before[name] = testsupport::readFile(path(name));
    addEstimate(Key{}, {{u"SUTVG"_s, 1.0}});

    struct Case {
        const char* what;
        std::function<void()> breakIt;
        std::function<void()> mendIt;
        const char* message;
    };
    const QString broken = path(kMinistry) + u".keep"_s;
    const Case cases[] = {
        {"no staging template", [&] { QFile::rename(path(u"Zzdbu1.Dbf"_s), broken); },
         [&] { QFile::rename(broken, path(u"Zzdbu1.Dbf"_s)); }, "Файл Zzdbu1.Dbf не знайдено!"},
        {"no refined template", [&] { QFile::rename(path(u"Zzdbu.Dbf"_s), broken); },
         [&] { QFile::rename(broken, path(u"Zzdbu.Dbf"_s)); }, "Файл Zzdbu.Dbf не знайдено!"},
        // Changes whose sum does not fit the refined table fail its statement
        // after the work table was filled.
        {"a sum too wide for the refined table",
         [&] {
             for (int i = 0; i < 2; ++i)
                 addChange(kMinistry, Key{}, QDate(2025, 3, 11), {{u"SUTVG"_s, 600000000000.0}});
         },
         [&] { dm().ADOConnection2.execute(u"DELETE FROM \"Zminv_25.dbf\" WHERE SUTVG > 1000000"_s); },
         "UZvdb_25.dbf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sink.takeTexts();
        c.breakIt();
        refined.setKindText(u"1 - асигнування"_s);
        EXPECT_FALSE(refined.build());
        const QStringList texts = sink.takeTexts();
        ASSERT_EQ(texts.size(), 1);
        EXPECT_TRUE(texts[0].contains(QString::fromUtf8(c.message))) << texts[0].toStdString();
        for (const QString& name : built)
            EXPECT_EQ(testsupport::readFile(path(name)), before[name]) << name.toStdString();
        EXPECT_TRUE(strayFiles().isEmpty()) << strayFiles().join(u' ').toStdString();
        c.mendIt();
    }
    // Mended, the next build takes the new row.
    buildAllocations();
    EXPECT_EQ(rowsOf(kRefined, {u"SUTVG"_s}), QStringList{u"SUTVG=-99.00"_s});
}

// The list window whose stop button is pressed as soon as the build's
// statements first let it move.
class StoppingProgress : public testsupport::RecordingProgress {
public:
    bool pulse() override
    {
        ++pulses;
        return false;
    }
    int pulses = 0;
};

TEST_F(RefinedEstimateTest, AStoppedBuildLeavesTheLastTablesAsTheyWere)
{
    make(kMinistry);
    addEstimate(Key{}, {{u"SUTVG"_s, 500.0}});
    addChange(kMinistry, Key{}, QDate(2025, 3, 10), {{u"SUTVG"_s, -600.0}});
    buildAllocations();
    const QStringList built{kRefined, u"ZzdbUTmp.Dbf"_s, u"ZzdbUTmV.Dbf"_s};
    std::map<QString, QByteArray> before;
    for (const QString& name : built)
        before[name] = testsupport::readFile(path(name));
    // Rows enough for the copy into the work table to take a while.
    for (int i = 0; i < 60; ++i) {
        Key key;
        key.kekv = 2210 + i;
        addEstimate(key, {{u"SUTVG"_s, 1.0}});
    }
    sink.takeTexts();
    {
        StoppingProgress progress;
        refined.setKindText(u"1 - асигнування"_s);
        EXPECT_FALSE(refined.build());
        EXPECT_GE(progress.pulses, 1);
        EXPECT_EQ(progress.lines, QStringList{u"Формування уточненого кошторису ..."_s});
        EXPECT_FALSE(progress.visible);
    }
    EXPECT_EQ(sink.takeTexts(), QStringList{u"Формування уточненого кошторису перервано!"_s});
    for (const QString& name : built)
        EXPECT_EQ(testsupport::readFile(path(name)), before[name]) << name.toStdString();
    EXPECT_TRUE(strayFiles().isEmpty()) << strayFiles().join(u' ').toStdString();
    // Not stopped, the next build takes the new rows.
    buildAllocations();
    EXPECT_EQ(rowsOf(kRefined, {u"SUTVG"_s}).size(), 61);
}

TEST_F(RefinedEstimateTest, AKindIsNeededAndAnEstimateToBuildFrom)
{
    for (const char* text : {"", "4 - інше", " 1", "х"}) {
        refined.setKindText(QString::fromUtf8(text));
        EXPECT_FALSE(refined.build()) << text;
        EXPECT_FALSE(refined.load()) << text;
        EXPECT_EQ(sink.takeTexts(),
                  (QStringList{u"Потрібно задати параметри відбору!"_s, u"Потрібно задати параметри відбору!"_s}))
            << text;
    }
    refined.setKindText(u"2 - надання кредитів"_s);
    EXPECT_FALSE(refined.build());
    EXPECT_EQ(sink.takeTexts(), QStringList{u"Файл річного кошторису та помісячного плану Zkdb_25.dbf відсутній!"_s});
    EXPECT_FALSE(QFile::exists(path(u"UZkdb_25.dbf"_s)));
    EXPECT_FALSE(QFile::exists(path(u"ZzdbUTmp.Dbf"_s)));
}

TEST_F(RefinedEstimateTest, CaptionFollowsTheKind)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", "Уточнений кошторис (з урахуванням змін)"},
        {"1 - асигнування", "Уточнений кошторис асигнувань (з урахуванням змін)"},
        {"2 - надання кредитів", "Уточнений кошторис надання кредитів (з урахуванням змін)"},
        {"3 - повернення кредитів ", "Уточнений кошторис повернення кредитів (з урахуванням змін)"},
    };
    for (const auto& [text, caption] : cases) {
        refined.setKindText(QString::fromUtf8(text));
        EXPECT_EQ(refined.levelCaption(), QString::fromUtf8(caption));
    }
}

TEST_F(RefinedEstimateTest, LoadTakesTheRefinedTableWithItsOwnColumns)
{
    refined.setKindText(u"1 - асигнування"_s);
    EXPECT_FALSE(refined.load());
    EXPECT_EQ(sink.takeTexts(),
              QStringList{u"Файл уточненого річного кошторису та помісячного плану UZvdb_25.dbf відсутній!"_s});

    // A refined table without rows: an empty grid.
    refined.dxMemZvdb_gg.setFields({MemField{u"OLD"_s, MemFieldType::Text, 5}});
    buildAllocations();
    sink.takeTexts();
    EXPECT_FALSE(refined.load());
    EXPECT_EQ(sink.takeTexts(), QStringList{u"Дані відсутні !"_s});
    EXPECT_EQ(refined.dxMemZvdb_gg.fieldCount(), 0);

    addEstimate(Key{}, {{u"SUTVG"_s, 500.0}});
    buildAllocations();
    sink.takeTexts();
    ASSERT_TRUE(refined.load());
    EXPECT_TRUE(sink.texts().isEmpty());
    QStringList fields;
    for (const MemField& f : refined.dxMemZvdb_gg.fields())
        fields << f.name.toUpper();
    EXPECT_EQ(fields, RefinedEstimateColumns());
    EXPECT_EQ(testsupport::rowTexts(refined.dxMemZvdb_gg, {u"KPOL"_s, u"SUTVG"_s, u"DAGL"_s}),
              QStringList{u"KPOL=104512|SUTVG=500.00|DAGL=2025-01-01"_s});
    EXPECT_EQ(refined.dxMemZvdb_gg.currentRow(), 0);

    refined.close();
    EXPECT_EQ(refined.dxMemZvdb_gg.rowCount(), 0);
}

}  // namespace
