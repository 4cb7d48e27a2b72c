// Plain statements (the loads of whole dictionaries) are read straight from
// the records, and their rows are decoded when first read: both must give
// exactly what the SQL engine gives, before and after the rows are edited.
#include "DbTestTables.h"
#include "core/values/Money.h"

#include "db/LargeRoom.h"
#include "db/MemTable.h"
#include "db/PlainSelect.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "dbf/DbfError.h"
#include "dbf/DbfFile.h"
#include "support/SettledFiles.h"
#include "support/TestSupport.h"


#include <cstring>

#include <gtest/gtest.h>

using namespace dbtest;

namespace {

DbfFieldDef logical(const char* name)
{
    return {QString::fromLatin1(name), DbfType::Logical, 1, 0};
}

class PlainSelect : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Ties in every column, blanks, the Latin I of the DOS tables, a
        // deleted row, and below a logical that is neither true nor false.
        makeTable(dir.path(), QStringLiteral("Mix.dbf"),
                  {c("NAME", 12),
                   n("CODE", 6),
                   n("SUM", 9, 2),
                   d("DA"),
                   logical("OK"),
                   c("NOTE", 3),
                   {QStringLiteral("RATE"), DbfType::Float, 8, 2},
                   {QStringLiteral("CNT"), DbfType::Float, 5, 0}},
                  {{QStringLiteral("Гарбуз"), 3, 7.0, QDate(2024, 3, 5), true, QStringLiteral("a"), 1.5, 2},
                   {QStringLiteral("  Дуб"), 1, 10.5, QDate(), false, QString(), QVariant(), 1},
                   {QStringLiteral("Ґанок"), 3, 2.25, QDate(2024, 1, 9), QVariant(), QStringLiteral("b"), 0.25, 0},
                   {QStringLiteral("Iванів"), -2, QVariant(), QDate(2024, 3, 5), true, QStringLiteral("c"), -3.0, 5},
                   {QStringLiteral("*deleted*"), QStringLiteral("Гарбуз"), 9, 1.0, QDate(2024, 3, 5), true, QString()},
                   {QStringLiteral("гарбуз"), 5, 7.0, QDate(2023, 12, 31), false, QStringLiteral("a")},
                   {QStringLiteral("Гарбуз"), 4, 99.99, QDate(2024, 3, 5), true, QStringLiteral("d")},
                   {QString(), 0, 0.0, QDate(), QVariant(), QString()},
                   {QStringLiteral("Вишня"), 8, 0.0, QDate(2024, 2, 29), false, QStringLiteral("e")}});
        DbfFile f = DbfFile::open(dir.file(QStringLiteral("Mix.dbf")), DbfFile::Access::ReadWrite);
        QByteArray record(f.recordLength(), ' ');
        f.readRecord(7, record.data());
        record[f.fields()[4].offset] = '?';  // a logical neither true nor false
        f.writeRecord(7, record.constData());
    }

    testsupport::TempFolder dir;
};

// The same statement as the engine runs it: a limit of -1 is no limit, and
// an offset is no plain statement.
QString throughTheEngine(QString sql)
{
    while (sql.trimmed().endsWith(QLatin1Char(';')))
        sql = sql.trimmed().chopped(1);
    if (sql.contains(QLatin1String(" OFFSET ")))
        return sql;
    return sql
           + (sql.contains(QLatin1String(" LIMIT ")) ? QStringLiteral(" OFFSET 0")
                                                     : QStringLiteral(" LIMIT -1 OFFSET 0"));
}

// Values one by one; whole rows (which decodes them all) only when asked.
void expectSameRows(const MemTable& plain, const MemTable& engine, const QString& what, bool wholeRows = true)
{
    SCOPED_TRACE(what.toStdString());
    ASSERT_EQ(plain.fieldCount(), engine.fieldCount());
    for (int f = 0; f < plain.fieldCount(); ++f) {
        EXPECT_EQ(plain.field(f).name, engine.field(f).name);
        EXPECT_EQ(plain.field(f).type, engine.field(f).type);
        EXPECT_EQ(plain.field(f).size, engine.field(f).size);
        EXPECT_EQ(plain.field(f).decimals, engine.field(f).decimals);
    }
    ASSERT_EQ(plain.rowCount(), engine.rowCount());
    for (int r = 0; r < plain.rowCount(); ++r) {
        for (int f = 0; f < plain.fieldCount(); ++f) {
            EXPECT_EQ(plain.value(r, f), engine.value(r, f)) << "row " << r << " field " << f;
            EXPECT_EQ(plain.value(r, f).typeId(), engine.value(r, f).typeId()) << "row " << r << " field " << f;
        }
    }
    for (int r = 0; r < plain.rowCount() && wholeRows; ++r)
        EXPECT_EQ(plain.row(r), engine.row(r)) << "row " << r;
    EXPECT_EQ(plain.currentRow(), engine.currentRow());
}

// The statement's rows for the key `:a`, read plainly and by the engine.
void expectKeysRowsLikeTheEngine(SqlConnection& conn, const QString& sql, const QString& key, const QString& what)
{
    SqlQuery plain(conn, sql);
    SqlQuery engine(conn, throughTheEngine(sql));
    plain.setParameter(QStringLiteral("a"), key);
    engine.setParameter(QStringLiteral("a"), key);
    plain.open();
    engine.open();
    expectSameRows(plain.rows(), engine.rows(), what + u' ' + key);
}

int declaredTables(SqlConnection& conn)
{
    SqlQuery q(conn, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'"));
    q.open();
    return q.rows().value(0, 0).toInt();
}

struct Case {
    const char* sql;
    QVariantMap parameters;
    bool engine = false;  // left to the engine
};

// Opens the statement as it is and as the engine runs it; `plain` says
// whether the first was read from the file without the engine.
void expectLikeTheEngine(const QString& folder, const Case& c, bool plain)
{
    const QString sql = QString::fromUtf8(c.sql);
    SqlConnection conn(folder);
    SqlQuery first(conn, sql);
    SqlQuery engine(conn, throughTheEngine(sql));
    for (auto it = c.parameters.begin(); it != c.parameters.end(); ++it) {
        first.setParameter(it.key(), it.value());
        engine.setParameter(it.key(), it.value());
    }
    first.open();
    EXPECT_EQ(declaredTables(conn), plain ? 0 : 1) << c.sql;
    engine.open();
    EXPECT_EQ(declaredTables(conn), 1) << c.sql;
    expectSameRows(first.rows(), engine.rows(), sql);
}

TEST_F(PlainSelect, StatementsGiveWhatTheEngineGives)
{
    const Case cases[] = {
        {"SELECT * FROM \"Mix.dbf\"", {}},
        {"SET NULL OFF\nSELECT * FROM Mix.dbf;", {}},
        {"SELECT code, Name AS N, [sum], \"Da\" FROM mix ORDER BY name", {}},
        {"SELECT NAME FROM \"mix.DBF\" WHERE CODE >= 3 AND SUM < 10.5 ORDER BY SUM DESC, NAME", {}},
        {"SELECT * FROM \"Mix.dbf\" WHERE NAME = 'Гарбуз   ' ORDER BY OK", {}},
        {"SELECT * FROM \"Mix.dbf\" WHERE NAME <> 'Гарбуз' ORDER BY DA, CODE DESC", {}},
        {"SELECT * FROM \"Mix.dbf\" WHERE NAME > 'Д' ORDER BY NAME DESC", {}},
        {"SELECT * FROM \"Mix.dbf\" WHERE NAME LIKE 'Г%'", {}},
        {"SELECT * FROM \"Mix.dbf\" WHERE NAME LIKE '_ар%' AND NOTE LIKE '%'", {}},
        {"SELECT * FROM \"Mix.dbf\" WHERE NAME LIKE 'гарбуз'", {}},
        {"SELECT * FROM \"Mix.dbf\" WHERE DA IS NULL", {}},
        {"SELECT * FROM \"Mix.dbf\" WHERE CODE IS NOT NULL ORDER BY CODE DESC", {}},
        {"SELECT * FROM \"Mix.dbf\" WHERE OK = 1", {}},
        {"SELECT * FROM \"Mix.dbf\" WHERE CODE != -2 AND SUM == 7", {}},
        {"SELECT * FROM \"Mix.dbf\" WHERE SUM = 7.0 AND CODE < 4.5", {}},
        {"SELECT NAME AS CODE, CODE AS NAME FROM Mix.dbf ORDER BY CODE", {}},
        {"SELECT NOTE FROM \"Mix.dbf\" WHERE NAME = 'Нема'", {}},
        {"SELECT * FROM \"Mix.dbf\" WHERE NOTE <> 'it''s' AND NOTE <> ''''''", {}},
        // The DOS code page stores І as the Latin I: equal bytes, other text.
        {"SELECT * FROM \"Mix.dbf\" WHERE NAME = 'Іванів'", {}},
        {"SELECT * FROM \"Mix.dbf\" WHERE NAME <> 'Іванів' AND NAME <> '  Дуб'", {}},
        {"SELECT * FROM \"Mix.dbf\" WHERE NAME = 'Iванів' AND NOTE <> 'x'", {}},
        {"SELECT * FROM \"Mix.dbf\" WHERE DA >= '2024-03-01' ORDER BY DA", {}},
        // Values of parameters, bound as the engine binds them.
        {"SELECT * FROM \"Mix.dbf\" WHERE DA >= :d1 AND DA < :d2",
         {{"d1", QDate(2024, 1, 9)}, {"D2", QDate(2024, 3, 5)}}},
        {"SELECT * FROM \"Mix.dbf\" WHERE DA = :d", {{"d", QDate()}}},
        {"SELECT * FROM \"Mix.dbf\" WHERE CODE = :i OR CODE = 4", {{"i", 3}}},
        {"SELECT * FROM \"Mix.dbf\" WHERE CODE = :i AND SUM > :x", {{"i", 3}, {"x", 2.5}}},
        {"SELECT * FROM \"Mix.dbf\" WHERE NAME = :t AND OK = :b", {{"t", QStringLiteral("Гарбуз")}, {"b", true}}},
        {"SELECT * FROM \"Mix.dbf\" WHERE NAME = :unset", {}},
        // Functions of a column with LIKE.
        {"SELECT * FROM \"Mix.dbf\" WHERE alltrim(str(CODE)) LIKE :p", {{"p", QStringLiteral("3%")}}},
        {"SELECT * FROM \"Mix.dbf\" WHERE alltrim(str(SUM, 8, 1)) LIKE '7%'", {}},
        {"SELECT * FROM \"Mix.dbf\" WHERE str(SUM, 3, 2) LIKE '*%'", {}},
        {"SELECT * FROM \"Mix.dbf\" WHERE str(CNT) LIKE '%5' OR str(RATE, 10, 2) LIKE '%-3.00'", {}},
        {"SELECT * FROM \"Mix.dbf\" WHERE STR(RATE, 10, 2) LIKE '%-3.00'", {}},
        {"SELECT * FROM \"Mix.dbf\" WHERE trim(NAME) LIKE 'Г%' AND alltrim(NAME) LIKE '%б%'", {}},
        {"SELECT * FROM \"Mix.dbf\" WHERE alltrim(NAME) LIKE 'Дуб'", {}},
        // Patterns matched on the file's bytes: trailing blanks count, and a
        // letter the code page lacks (Cyrillic І) matches only itself.
        {"SELECT * FROM \"Mix.dbf\" WHERE NAME LIKE 'Гарбуз '", {}},
        {"SELECT * FROM \"Mix.dbf\" WHERE NAME LIKE 'Ів%'", {}},
        {"SELECT * FROM \"Mix.dbf\" WHERE NAME LIKE 'Iв%' AND NOTE LIKE :p", {{"p", QStringLiteral("_")}}},
        // Groups of tests joined by OR, and BETWEEN.
        {"SELECT * FROM \"Mix.dbf\" WHERE CODE >= 0 AND (NAME LIKE 'Г%' OR NAME LIKE '%б' OR NOTE = 'e')", {}},
        // Masks of one column joined by OR (an account and its masks): one
        // cut at a NUL as the engine cuts it, one the code page cannot hold.
        {"SELECT * FROM \"Mix.dbf\" WHERE OK = 1 AND (NAME LIKE :a OR NAME LIKE '%уб%' OR NAME LIKE :b)",
         {{"a", QStringLiteral("Гар%") + QChar(0) + QStringLiteral("ZZ")}, {"b", QStringLiteral("В_ш%")}}},
        {"SELECT * FROM \"Mix.dbf\" WHERE (NAME LIKE 'Ів%' OR NAME LIKE 'Г%')", {}},
        // Masks that share their start, "_" in it, one without "%", one as
        // long as that start alone.
        {"SELECT * FROM \"Mix.dbf\" WHERE (NAME LIKE 'Г_р%з' OR NAME LIKE 'Г_рбуз' OR NAME LIKE 'Г_р')", {}},
        {"SELECT * FROM \"Mix.dbf\" WHERE (NAME LIKE 'Гарбуз%' OR NAME LIKE 'Гар' OR NAME LIKE 'Гарбуз ')", {}},
        {"SELECT * FROM \"Mix.dbf\" WHERE (NAME LIKE '_и%' OR NAME LIKE '_ишня' OR NAME LIKE '%уб')", {}},
        // Pieces between "%"s: in their order, "_" in them, one that may not
        // reach into the last, two "%"s together, a mask given twice.
        {"SELECT * FROM \"Mix.dbf\" WHERE NAME LIKE '%р_у%' OR NAME LIKE 'Г%б%з'", {}},
        {"SELECT * FROM \"Mix.dbf\" WHERE NAME LIKE 'Г%з%б' OR NAME LIKE 'Гар%арбуз' OR NAME LIKE '%%уз'", {}},
        {"SELECT * FROM \"Mix.dbf\" WHERE (NAME LIKE '%и%я%' OR NAME LIKE '%у_%' OR NAME LIKE '%и%я%')", {}},
        {"SELECT * FROM \"Mix.dbf\" WHERE (NAME LIKE 'Г_%я' OR NAME LIKE 'В%я' OR NAME LIKE 'Г_%з' OR NAME LIKE 'В_')",
         {}},
        {"SELECT * FROM \"Mix.dbf\" WHERE (CODE = :i OR SUM > :x) AND OK = 1", {{"i", 3}, {"x", 50}}},
        {"SELECT * FROM \"Mix.dbf\" WHERE (DA IS NULL OR NAME LIKE :p OR CODE = :n)",
         {{"p", QStringLiteral("Ґ%")}, {"n", QVariant()}}},
        {"SELECT * FROM \"Mix.dbf\" WHERE (NAME = 'Вишня')", {}},
        {"SELECT * FROM \"Mix.dbf\" WHERE DA BETWEEN :a AND :b AND CODE BETWEEN 1 AND 4.5",
         {{"a", QDate(2024, 1, 9)}, {"b", QDate(2024, 3, 5)}}},
        {"SELECT * FROM \"Mix.dbf\" WHERE DA BETWEEN :a AND :b", {{"a", QDate(2024, 1, 9)}, {"b", QDate()}}},
        // The record's number, with rows and without.
        {"SELECT *, rowid AS RECNO FROM \"Mix.dbf\" WHERE CODE BETWEEN 1 AND 5 ORDER BY NAME", {}},
        {"SELECT NAME, ROWID AS N FROM \"Mix.dbf\"", {}},
        {"SELECT *, rowid AS RECNO FROM \"Mix.dbf\" WHERE NAME = 'Нема'", {}},
        // A limit: the columns alone, the first rows in order, no limit.
        {"SELECT *, rowid AS RECNO FROM \"Mix.dbf\" LIMIT 0", {}},
        {"SELECT NAME, CODE FROM \"Mix.dbf\" WHERE CODE > 0 ORDER BY NAME DESC LIMIT 3", {}},
        {"SELECT NAME FROM \"Mix.dbf\" LIMIT -1;", {}},
        // What stays the engine's: BETWEEN in a group, groups in groups,
        // ordering by the record's number.
        {"SELECT * FROM \"Mix.dbf\" WHERE (CODE BETWEEN 1 AND 3 OR OK = 1)", {}, true},
        {"SELECT * FROM \"Mix.dbf\" WHERE ((CODE = 1) OR OK = 1)", {}, true},
        {"SELECT * FROM \"Mix.dbf\" WHERE CODE BETWEEN 1 AND 3 OR OK = 1", {}, true},
        {"SELECT * FROM \"Mix.dbf\" WHERE (CODE = 1 OR OK = 1) OR NAME = 'Дуб'", {}, true},
        {"SELECT * FROM \"Mix.dbf\" WHERE CODE = 1 OR OK = 1 AND NAME = 'Дуб'", {}, true},
        {"SELECT NAME, rowid AS R FROM \"Mix.dbf\" ORDER BY R DESC", {}, true},
        {"SELECT NAME, rowid FROM \"Mix.dbf\"", {}, true},
        {"SELECT NAME FROM \"Mix.dbf\" LIMIT 2 OFFSET 1", {}, true},
        {"SELECT NAME FROM \"Mix.dbf\" LIMIT :n", {{"n", 2}}, true},
    };
    for (const Case& c : cases)
        expectLikeTheEngine(dir.path(), c, !c.engine);
}

// LIKE decided on the field's bytes, its start compared where it lies in
// the record: every kind of mask against texts that differ from it inside
// and beyond that start, in both code pages, alone, after another test and
// in groups of one column.
TEST(PlainSelectMasks, MasksGiveWhatTheEngineGives)
{
    const Case cases[] = {
        // A start alone, "_" in it, blanks in it, none at all.
        {"SELECT * FROM \"Acc.dbf\" WHERE ACC LIKE 'UA%'", {}},
        {"SELECT * FROM \"Acc.dbf\" WHERE ACC LIKE 'UA__820172%'", {}},
        {"SELECT * FROM \"Acc.dbf\" WHERE ACC LIKE '__1%'", {}},
        {"SELECT * FROM \"Acc.dbf\" WHERE ACC LIKE 'UA %'", {}},
        {"SELECT * FROM \"Acc.dbf\" WHERE ACC LIKE '%'", {}},
        {"SELECT * FROM \"Acc.dbf\" WHERE ACC LIKE '_'", {}},
        {"SELECT * FROM \"Acc.dbf\" WHERE ACC LIKE ''", {}},
        // Without "%": the whole text, trailing blanks counted.
        {"SELECT * FROM \"Acc.dbf\" WHERE ACC LIKE 'UA'", {}},
        {"SELECT * FROM \"Acc.dbf\" WHERE ACC LIKE 'UA12820172'", {}},
        {"SELECT * FROM \"Acc.dbf\" WHERE ACC LIKE 'UA '", {}},
        {"SELECT * FROM \"Acc.dbf\" WHERE ACC LIKE 'Гарбуз'", {}},
        {"SELECT * FROM \"Acc.dbf\" WHERE ACC LIKE 'Гарбуз '", {}},
        // "%" inside, and after the start.
        {"SELECT * FROM \"Acc.dbf\" WHERE ACC LIKE 'UA%0172'", {}},
        {"SELECT * FROM \"Acc.dbf\" WHERE ACC LIKE 'UA__82%72'", {}},
        {"SELECT * FROM \"Acc.dbf\" WHERE ACC LIKE 'Г%з'", {}},
        {"SELECT * FROM \"Acc.dbf\" WHERE ACC LIKE 'UA__820172%0172%'", {}},
        // Longer than the field, or as long.
        {"SELECT * FROM \"Acc.dbf\" WHERE ACC LIKE 'UA12820172X%'", {}},
        {"SELECT * FROM \"Acc.dbf\" WHERE ACC LIKE 'UA12820172 '", {}},
        {"SELECT * FROM \"Acc.dbf\" WHERE ACC LIKE '___________%'", {}},
        {"SELECT * FROM \"Acc.dbf\" WHERE ACC LIKE '__________'", {}},
        // Letter case, and letters one code page lacks.
        {"SELECT * FROM \"Acc.dbf\" WHERE ACC LIKE 'ua%'", {}},
        {"SELECT * FROM \"Acc.dbf\" WHERE ACC LIKE 'ГАР%'", {}},
        {"SELECT * FROM \"Acc.dbf\" WHERE ACC LIKE 'гар%'", {}},
        {"SELECT * FROM \"Acc.dbf\" WHERE ACC LIKE 'Ів%'", {}},
        {"SELECT * FROM \"Acc.dbf\" WHERE ACC LIKE 'Iв%'", {}},
        // After another test, and by a parameter cut at a NUL.
        {"SELECT * FROM \"Acc.dbf\" WHERE SK = 1 AND ACC LIKE 'UA1%'", {}},
        {"SELECT * FROM \"Acc.dbf\" WHERE SK <> 3 AND ACC LIKE :p",
         {{"p", QStringLiteral("UA9") + QChar(0) + QStringLiteral("x%")}}},
        // Groups of one column: a start they share, starts that differ, one
        // longer than the field, a mask given twice.
        {"SELECT * FROM \"Acc.dbf\" WHERE SK = 1 AND (ACC LIKE 'UA__820172%0172' OR ACC LIKE 'UA__820173%')", {}},
        {"SELECT * FROM \"Acc.dbf\" WHERE (ACC LIKE 'UA12%' OR ACC LIKE 'UA1%2' OR ACC LIKE 'UA_2%')", {}},
        {"SELECT * FROM \"Acc.dbf\" WHERE (ACC LIKE 'UA%' OR ACC LIKE 'Г%' OR ACC LIKE 'ua%')", {}},
        {"SELECT * FROM \"Acc.dbf\" WHERE (ACC LIKE 'UA12820172%' OR ACC LIKE 'UA12820172X')", {}},
        {"SELECT * FROM \"Acc.dbf\" WHERE (ACC LIKE 'UA128201720%' OR ACC LIKE 'UA128201729')", {}},
        {"SELECT * FROM \"Acc.dbf\" WHERE (ACC LIKE 'UA %' OR ACC LIKE 'UA ' OR ACC LIKE 'UA %')", {}},
    };
    for (const std::uint8_t mark : {codepage::kMarkCp866, codepage::kMarkCp1251}) {
        SCOPED_TRACE(int(mark));
        testsupport::TempFolder dir;
        // The account after another field, so that its bytes lie away from
        // the record's start.
        makeTable(dir.path(), QStringLiteral("Acc.dbf"), {n("SK", 1), c("ACC", 10)},
                  {{1, QStringLiteral("UA12820172")},
                   {2, QStringLiteral("UA99820173")},
                   {1, QStringLiteral("UA1282017")},
                   {1, QStringLiteral("ua12820172")},
                   {1, QStringLiteral("UA")},
                   {1, QStringLiteral("UA 1")},
                   {1, QString()},
                   {1, QStringLiteral("  UA128201")},
                   {1, QStringLiteral("UA_2820172")},
                   {1, QStringLiteral("UA9")},
                   {1, QStringLiteral("Гарбуз")},
                   {1, QStringLiteral("гарбуз")},
                   {1, QStringLiteral("ГАРБУЗ")},
                   {1, QStringLiteral("Іванів")},
                   {1, QStringLiteral("Iванів")},
                   {QStringLiteral("*deleted*"), 1, QStringLiteral("UA12820172")}});
        for (const Case& c : cases)
            expectLikeTheEngine(dir.path(), c, true);
    }
}

TEST_F(PlainSelect, WhatIsNotPlainOrNotAFieldIsLeftToTheEngine)
{
    SqlConnection conn(dir.path());
    conn.execute(QStringLiteral("CREATE TABLE \"Own.dbf\" (NAME CHAR(5))"));
    conn.execute(QStringLiteral("INSERT INTO \"Own.dbf\" VALUES ('own')"));
    makeTable(dir.path(), QStringLiteral("Own.dbf"), {c("NAME", 5)}, {{QStringLiteral("file")}});
    SqlQuery own(conn, QStringLiteral("SELECT NAME FROM \"Own.dbf\""));
    own.open();
    EXPECT_EQ(own.rows().value(0, 0).toString(), QStringLiteral("own"));  // the engine's table goes first

    SqlQuery noSuchField(conn, QStringLiteral("SELECT NOSUCH FROM \"Mix.dbf\""));
    EXPECT_THROW(noSuchField.open(), DataError);
    SqlQuery noSuchFile(conn, QStringLiteral("SELECT * FROM \"None.dbf\""));
    try {
        noSuchFile.open();
        ADD_FAILURE() << "a missing table opened";
    } catch (const DataError& e) {
        EXPECT_EQ(e.missingTable(), QStringLiteral("None.dbf"));
    }

    // A number column against text, a date against text that reads as a
    // number: the engine's own affinities decide (a number against a text
    // column it refuses, SqlSemantics). Functions only where their meaning
    // is plain.
    const Case cases[] = {
        {"SELECT * FROM \"Mix.dbf\" WHERE CODE = '3'", {}},
        {"SELECT * FROM \"Mix.dbf\" WHERE DA >= '20240301'", {}},
        {"SELECT * FROM \"Mix.dbf\" WHERE DA >= :d", {{"d", QStringLiteral("2024")}}},
        {"SELECT * FROM \"Mix.dbf\" WHERE NAME = :raw", {{"raw", QByteArray("Дуб")}}},
        {"SELECT * FROM \"Mix.dbf\" WHERE alltrim(CODE) LIKE '3'", {}},
        {"SELECT * FROM \"Mix.dbf\" WHERE str(NAME) LIKE '%'", {}},
        {"SELECT * FROM \"Mix.dbf\" WHERE alltrim(str(CODE)) = '3'", {}},
        {"SELECT * FROM \"Mix.dbf\" WHERE alltrim(str(CODE)) LIKE :n", {{"n", 3}}},
    };
    for (const Case& c : cases)
        expectLikeTheEngine(dir.path(), c, false);

    // Unclosed quotes and split operators are the engine's to refuse.
    for (const QString& sql : {QStringLiteral("SELECT * FROM \"Mix.dbf\" WHERE NAME = 'ab''"),
                               QStringLiteral("SELECT * FROM \"Mix.dbf\" WHERE NAME = '''''"),
                               QStringLiteral("SELECT \"NAME FROM \"Mix.dbf\""),
                               QStringLiteral("SELECT * FROM \"Mix.dbf\" WHERE CODE < = 3")}) {
        SqlQuery q(conn, sql);
        EXPECT_THROW(q.open(), DataError) << sql.toStdString();
    }
}

// Rows decoded when first read behave as rows loaded whole: the same
// sequence of changes on both gives the same table at every step.
TEST_F(PlainSelect, RowsDecodedLaterBehaveAsRowsLoadedWhole)
{
    SqlConnection conn(dir.path());
    const QString sql = QStringLiteral("SELECT * FROM \"Mix.dbf\"");
    SqlQuery plainQuery(conn, sql);
    SqlQuery engineQuery(conn, throughTheEngine(sql));
    plainQuery.open();
    engineQuery.open();
    MemTable plain;
    MemTable engine;
    plain.copyFrom(plainQuery.rows());
    engine.copyFrom(engineQuery.rows());
    plainQuery.close();
    engineQuery.close();

    const std::vector<std::pair<const char*, std::function<void(MemTable&)>>> steps = {
        {"copied", [](MemTable&) {}},
        {"located", [](MemTable& t) { t.locate(u"NAME", QStringLiteral("Ґанок")); }},
        {"set value", [](MemTable& t) { t.setValue(2, 1, 77); }},
        {"edited",
         [](MemTable& t) {
             t.setCurrentRow(4);
             t.edit();
             t.setFieldValue(u"NOTE", QStringLiteral("zz"));
             t.post();
         }},
        {"inserted",
         [](MemTable& t) {
             t.setCurrentRow(1);
             t.insert();
             t.setFieldValue(u"NAME", QStringLiteral("Нова"));
             t.post();
         }},
        {"removed", [](MemTable& t) { t.removeRow(0); }},
        {"sorted",
         [](MemTable& t) {
             t.sort({{QStringLiteral("NAME"), true}, {QStringLiteral("CODE"), false}});
         }},
        {"deleted current",
         [](MemTable& t) {
             t.last();
             t.deleteCurrent();
         }},
        {"filtered", [](MemTable& t) { t.setFilter([](const MemRow& row) { return row.value(1).toInt() >= 3; }); }},
        {"unfiltered", [](MemTable& t) { t.clearFilter(); }},
    };
    for (const auto& [what, step] : steps) {
        step(plain);
        step(engine);
        expectSameRows(plain, engine, QString::fromLatin1(what), false);
        EXPECT_EQ(MoneySum(plain, u"SUM"), MoneySum(engine, u"SUM")) << what;
        EXPECT_EQ(plain.sum(u"CODE"), engine.sum(u"CODE")) << what;
        EXPECT_EQ(plain.find({QStringLiteral("NAME")}, {QStringLiteral("гарбуз")}),
                  engine.find({QStringLiteral("NAME")}, {QStringLiteral("гарбуз")}))
            << what;
    }
    expectSameRows(plain, engine, QStringLiteral("whole rows"));

    // A copy of rows not yet decoded outlives the table it came from.
    SqlQuery again(conn, sql);
    again.open();
    MemTable copy;
    copy.copyFrom(again.rows());
    again.close();
    EXPECT_EQ(copy.rowCount(), 8);
    EXPECT_EQ(copy.value(0, 0).toString(), QStringLiteral("Гарбуз"));
    EXPECT_EQ(copy.value(1, 0).toString(), QStringLiteral("  Дуб"));
    EXPECT_EQ(copy.value(7, 1).toLongLong(), 8);
}

TEST_F(PlainSelect, ANumberThatIsNoNumberIsRefusedByBothWays)
{
    {
        DbfFile f = DbfFile::open(dir.file(QStringLiteral("Mix.dbf")), DbfFile::Access::ReadWrite);
        QByteArray record(f.recordLength(), ' ');
        f.readRecord(8, record.data());
        const DbfField& code = f.fields()[1];
        record.replace(code.offset, code.length, "  **  ");  // another writer's overflow mark
        f.writeRecord(8, record.constData());
    }
    // Read as rows, or summed: a total that left the value out would be wrong.
    const QString sql = QStringLiteral("SELECT * FROM \"Mix.dbf\"");
    for (const QString& text : {sql, throughTheEngine(sql), QStringLiteral("SELECT SUM(CODE) FROM \"Mix.dbf\"")}) {
        SqlConnection conn(dir.path());
        SqlQuery query(conn, text);
        try {
            query.open();
            ADD_FAILURE() << text.toStdString() << ": read";
        } catch (const DbfError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("запис №9, поле CODE: «**» не є числом")))
                << e.message().toStdString();
        }
    }
}

// A register loaded again and again finds its rows by its key's text from
// a look-up made at the second load and kept while the file stays as it
// was: the rows stay the scan's, and a change by another handle or by the
// connection is seen at once.
TEST_F(PlainSelect, ALoadAskedAgainGivesTheScansRowsAndSeesEveryChange)
{
    const QStringList accounts{"A1", " A1", "Б2", "", "A10"};
    Rows rows;
    for (int i = 0; i < 400; ++i) {
        // Twenty keys, so that one singles out few records.
        const QString account = i % 4 == 0 ? accounts[i / 4 % accounts.size()] : QStringLiteral("K%1").arg(i % 16);
        rows.push_back({account, i % 7, QDate(2024, 1, 1).addDays(i % 60), QString::number(i)});
    }
    rows.push_back({QStringLiteral("*deleted*"), QStringLiteral("A1"), 1, QDate(2024, 1, 3), QStringLiteral("dead")});
    makeTable(dir.path(), QStringLiteral("R.dbf"), {c("ACC", 6), n("K", 2), d("DA"), c("ID", 5)}, rows);
    // A file written in the last moments is trusted for one statement only.
    ASSERT_TRUE(testsupport::WaitUntilSettled(dir.file(QStringLiteral("R.dbf"))));

    const char* const statements[] = {
        "SELECT *, rowid AS RECNO FROM \"R.dbf\" WHERE DA BETWEEN :st AND :fin AND ACC = :a AND K >= 2",
        "SELECT ID, K FROM \"R.dbf\" WHERE ACC = :a ORDER BY K DESC, DA LIMIT 5",
        "SELECT ID FROM \"R.dbf\" WHERE ACC = :a LIMIT 3",
    };
    const QVariantList keys{
        QStringLiteral("A1"),   QStringLiteral(" A1"), QStringLiteral("A1  "), QStringLiteral("Б2"), QString(),
        QStringLiteral("none"), QStringLiteral("Ω")};
    SqlConnection conn(dir.path());
    const auto expectTheEnginesRows = [&](const QString& what) {
        for (const char* text : statements) {
            const QString sql = QString::fromUtf8(text);
            for (const QVariant& key : keys) {
                SqlQuery plain(conn, sql);
                SqlQuery engine(conn, throughTheEngine(sql));
                for (SqlQuery* q : {&plain, &engine}) {
                    for (const QString& name : q->parameterNames()) {
                        q->setParameter(name, name == QLatin1String("a")    ? key
                                              : name == QLatin1String("st") ? QVariant(QDate(2024, 1, 10))
                                                                            : QVariant(QDate(2024, 2, 10)));
                    }
                }
                engine.open();
                for (int load = 0; load < 3; ++load) {
                    plain.open();
                    expectSameRows(plain.rows(), engine.rows(), what + u' ' + sql + u' ' + key.toString());
                }
            }
        }
    };
    expectTheEnginesRows(QStringLiteral("as written"));

    {
        DbfFile other = DbfFile::open(dir.file(QStringLiteral("R.dbf")), DbfFile::Access::ReadWrite);
        QByteArray record = dbfvalue::blankRecord(other.fields(), other.recordLength());
        dbfvalue::writeValue(other.fields()[0], record.data(), QStringLiteral("A1"), other.codec());
        dbfvalue::writeValue(other.fields()[1], record.data(), 6, other.codec());
        dbfvalue::writeValue(other.fields()[2], record.data(), QDate(2024, 1, 20), other.codec());
        dbfvalue::writeValue(other.fields()[3], record.data(), QStringLiteral("new"), other.codec());
        other.appendRecord(record.constData());
    }
    expectTheEnginesRows(QStringLiteral("after another handle's record"));

    SqlQuery sixes(conn, QStringLiteral("SELECT ID FROM \"R.dbf\" WHERE ACC = 'A1' AND K = 6"));
    const auto ids = [&sixes] {
        sixes.open();
        QStringList found;
        for (int r = 0; r < sixes.rows().rowCount(); ++r)
            found.push_back(sixes.rows().value(r, 0).toString());
        sixes.close();
        return found;
    };
    EXPECT_EQ(ids(), (QStringList{"20", "160", "300", "new"}));
    conn.execute(QStringLiteral("UPDATE \"R.dbf\" SET K = 5 WHERE ID = 'new'"));
    EXPECT_EQ(ids(), (QStringList{"20", "160", "300"}));
}

// The first statement to ask a fresh connection for a look-up has it made
// and takes its rows as the look-up reads the file: a limit, the record's
// number and an order must come out as the engine's scan gives them.
TEST_F(PlainSelect, AStatementThatMakesALookUpGivesTheScansRows)
{
    // More than one block of records, and a deleted record every statement
    // would take if it were live.
    Rows rows;
    for (int i = 0; i < 3000; ++i)
        rows.push_back({i % 3 == 0 ? QStringLiteral("A1") : QStringLiteral("K%1").arg(i % 11), i % 7,
                        QString::number(i)});
    rows.insert(rows.begin() + 1, {QStringLiteral("*deleted*"), QStringLiteral("A1"), 9, QStringLiteral("dead")});
    makeTable(dir.path(), QStringLiteral("L.dbf"), {c("ACC", 4), n("K", 2), c("ID", 100)}, rows);

    const char* const statements[] = {
        "SELECT ID FROM \"L.dbf\" WHERE ACC = :a LIMIT 3",
        "SELECT ID, rowid AS RECNO FROM \"L.dbf\" WHERE ACC = :a AND K >= 4",
        "SELECT ID FROM \"L.dbf\" WHERE ACC = :a AND K >= 9",
        "SELECT ID, K FROM \"L.dbf\" WHERE ACC = :a ORDER BY K DESC, ID LIMIT 4",
        "SELECT * FROM \"L.dbf\" WHERE ACC = :a AND K = 9",
    };
    for (const char* text : statements) {
        for (const QString& key : {QStringLiteral("A1"), QStringLiteral("K5"), QStringLiteral("none")}) {
            const QString sql = QString::fromUtf8(text);
            SqlConnection conn(dir.path());
            expectKeysRowsLikeTheEngine(conn, sql, key, sql);
        }
    }
}

// A look-up made over a table its making reads in several blocks gives the
// scan's rows: deleted records on either side of a block's edge are no
// rows, a record another handle rewrites between two loads is seen at the
// next, and a value spoilt in the last block is refused as the scan refuses
// it, at the first load of a connection and at a load after it.
TEST_F(PlainSelect, ALookUpReadInSeveralBlocksGivesTheScansRows)
{
    const auto length = std::size_t(1 + 4 + 2 + 100);
    const auto edge = int((kWorthALargePage + length - 1) / length);  // the records of a block, at least
    Rows rows;
    for (int i = 0; i < 3 * edge; ++i)
        rows.push_back({i % 3 == 0 ? QStringLiteral("A1") : QStringLiteral("K%1").arg(i % 11), i % 7,
                        QString::number(i)});
    for (const int at : {edge - 1, edge, 2 * edge})
        rows[std::size_t(at)] = {QStringLiteral("*deleted*"), QStringLiteral("A1"), 6, QStringLiteral("dead")};
    makeTable(dir.path(), QStringLiteral("B.dbf"), {c("ACC", 4), n("K", 2), c("ID", 100)}, rows);
    // Settled: what the connection keeps of the file holds over statements.
    ASSERT_TRUE(testsupport::WaitUntilSettled(dir.file(QStringLiteral("B.dbf"))));

    const QString sql = QStringLiteral("SELECT ID, K, rowid AS RECNO FROM \"B.dbf\" WHERE ACC = :a AND K >= 4");
    const auto rewrite = [&](int record, const char* account, const char* k) {
        DbfFile other = DbfFile::open(dir.file(QStringLiteral("B.dbf")), DbfFile::Access::ReadWrite);
        ASSERT_EQ(std::size_t(other.recordLength()), length);
        QByteArray bytes(other.recordLength(), ' ');
        other.readRecordsUnchecked(record, 1, bytes.data());
        std::memcpy(bytes.data() + other.fields()[0].offset, account, 4);
        std::memcpy(bytes.data() + other.fields()[1].offset, k, 2);
        other.writeRecord(record, bytes.constData());
    };
    SqlConnection conn(dir.path());
    const auto expectTheEnginesRows = [&](const QString& what) {
        for (const QString& key : {QStringLiteral("A1"), QStringLiteral("K5"), QStringLiteral("none")})
            expectKeysRowsLikeTheEngine(conn, sql, key, what);
    };
    expectTheEnginesRows(QStringLiteral("as written"));
    rewrite(2 * edge + 1, "A1  ", " 5");
    rewrite(edge + 3, "K5  ", " 6");
    expectTheEnginesRows(QStringLiteral("after another handle's rewrites"));

    rewrite(3 * edge - 2, "K7  ", "x1");
    for (const bool fresh : {false, true}) {
        SqlConnection again(dir.path());
        SqlQuery plain(fresh ? again : conn, sql);
        plain.setParameter(QStringLiteral("a"), QStringLiteral("A1"));
        try {
            plain.open();
            ADD_FAILURE() << "read the spoilt record, fresh " << fresh;
        } catch (const DbfError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("запис №%1, поле K: «x1» не є числом").arg(3 * edge - 1)))
                << e.message().toStdString();
        }
    }
}

// The load that has a look-up made reads each record of the file once, in
// the blocks the look-up reads: the rows it gives are taken from those
// blocks, not read again one by one, whatever share of the records they
// are, up to a limit or none.
TEST_F(PlainSelect, ALoadThatMakesALookUpReadsEachRecordOnce)
{
    const auto length = std::size_t(1 + 4 + 2 + 100);
    const auto edge = int((kWorthALargePage + length - 1) / length);  // the records of a block, at least
    Rows rows;
    for (int i = 0; i < 2 * edge + 100; ++i)
        rows.push_back({i % 3 == 0 ? QStringLiteral("A1") : QStringLiteral("K%1").arg(i % 11), i % 7,
                        QString::number(i)});
    rows[std::size_t(edge)] = {QStringLiteral("*deleted*"), QStringLiteral("A1"), 6, QStringLiteral("dead")};
    makeTable(dir.path(), QStringLiteral("B.dbf"), {c("ACC", 4), n("K", 2), c("ID", 100)}, rows);
    const std::int64_t records = std::int64_t(rows.size());

    const struct {
        const char* sql;
        const char* key;
    } cases[] = {
        {"SELECT ID, K, rowid AS RECNO FROM \"B.dbf\" WHERE ACC = :a AND K >= 4", "A1"},
        {"SELECT ID, K, rowid AS RECNO FROM \"B.dbf\" WHERE ACC = :a AND K >= 4", "K5"},
        {"SELECT * FROM \"B.dbf\" WHERE ACC = :a", "A1"},
        {"SELECT ID FROM \"B.dbf\" WHERE ACC = :a LIMIT 3", "K7"},
        {"SELECT ID FROM \"B.dbf\" WHERE ACC = :a LIMIT 0", "A1"},
        {"SELECT ID, K FROM \"B.dbf\" WHERE ACC = :a ORDER BY K DESC, ID LIMIT 4", "A1"},
        {"SELECT ID FROM \"B.dbf\" WHERE ACC = :a AND K = 6", "A1"},
        {"SELECT ID FROM \"B.dbf\" WHERE ACC = :a", "none"},
    };
    for (const auto& c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        const QString key = QString::fromLatin1(c.key);
        SCOPED_TRACE((sql + u' ' + key).toStdString());
        SqlConnection conn(dir.path());
        SqlQuery plain(conn, sql);
        plain.setParameter(QStringLiteral("a"), key);
        plain.open();
        EXPECT_EQ(declaredTables(conn), 0) << "read without the engine";
        EXPECT_EQ(conn.recordsRead(), records);
        SqlQuery engine(conn, throughTheEngine(sql));
        engine.setParameter(QStringLiteral("a"), key);
        engine.open();
        expectSameRows(plain.rows(), engine.rows(), sql + u' ' + key);
    }
}

// A scan of a table larger than any room kept for later reads takes room for
// every record at once: what it keeps, most of the records or a few, all or
// up to a limit, is what the engine gives.
TEST_F(PlainSelect, AScanOfATableLargerThanAKeptRoomGivesTheEnginesRows)
{
    const int records = int(plainselect::RecordRoom::kMostKeptBytes / 1000) + 500;
    Rows rows;
    for (int i = 0; i < records; ++i)
        rows.push_back({QStringLiteral("K%1").arg(i % 5), i % 7, QString::number(i), QString(), QString::number(-i)});
    rows[7] = {QStringLiteral("*deleted*"), QStringLiteral("K2"), 3, QStringLiteral("dead")};
    makeTable(dir.path(), QStringLiteral("L.dbf"),
              {c("ACC", 4), n("K", 2), c("ID", 250), c("T1", 250), c("T2", 250), c("T3", 250)}, rows);
    for (const char* sql : {"SELECT ID, K, rowid AS RECNO FROM \"L.dbf\" WHERE K <> 6",
                            "SELECT * FROM \"L.dbf\" WHERE K = 3", "SELECT ID FROM \"L.dbf\" WHERE K >= 1 LIMIT 40"})
        expectLikeTheEngine(dir.path(), {sql, {}}, true);
}

// A connection reads a plain load's records into the room an earlier load
// handed back, once the rows that held it are gone. Rows still held (a
// register's table that copied them, undecoded) keep their records as
// read, whatever is loaded after them, and after the connection is gone.
TEST_F(PlainSelect, RowsHeldKeepTheirRecordsWhileLaterLoadsReuseTheRoom)
{
    const struct {
        const char* sql;
        QVariant name;
    } loads[] = {
        {"SELECT *, rowid AS RECNO FROM \"Mix.dbf\" WHERE NAME = :name", QStringLiteral("Гарбуз")},
        {"SELECT *, rowid AS RECNO FROM \"Mix.dbf\" WHERE NAME = :name", QStringLiteral("Вишня")},
        {"SELECT * FROM \"Mix.dbf\"", {}},
        {"SELECT NAME, SUM FROM \"Mix.dbf\" WHERE NAME <> :name ORDER BY SUM", QStringLiteral("Гарбуз")},
        {"SELECT *, rowid AS RECNO FROM \"Mix.dbf\" WHERE NAME = :name", QStringLiteral("гарбуз")},
    };
    std::vector<std::unique_ptr<MemTable>> held, expected;
    {
        SqlConnection conn(dir.path());
        for (const auto& load : loads) {
            const QString sql = QString::fromUtf8(load.sql);
            SqlQuery plain(conn, sql);
            SqlQuery engine(conn, throughTheEngine(sql));
            for (SqlQuery* q : {&plain, &engine}) {
                if (!load.name.isNull())
                    q->setParameter(QStringLiteral("name"), load.name);
                q->open();
            }
            // Twice: the second load reads into the room the first one left.
            for (int again = 0; again < 2; ++again) {
                plain.close();
                plain.open();
            }
            held.push_back(std::make_unique<MemTable>());
            held.back()->copyFrom(plain.rows());
            expected.push_back(std::make_unique<MemTable>());
            expected.back()->copyFrom(engine.rows());
        }
    }
    for (std::size_t i = 0; i < held.size(); ++i)
        expectSameRows(*held[i], *expected[i], QString::fromUtf8(loads[i].sql) + u' ' + loads[i].name.toString());

    // The room itself: lent to one load's rows at a time, back when they go.
    const DbfFile file = DbfFile::open(dir.file(QStringLiteral("Mix.dbf")));
    const auto room = std::make_shared<plainselect::RecordRoom>();
    const auto statement = plainselect::parse(QStringLiteral("SELECT * FROM \"Mix.dbf\""));
    ASSERT_TRUE(statement);
    auto rows = std::make_unique<MemTable>();
    ASSERT_TRUE(plainselect::run(
        *statement, file, [](const QString&) { return QVariant(); }, *rows, {}, room));
    EXPECT_FALSE(room->take(1)) << "lent while its rows live";
    MemTable copy;
    copy.copyFrom(*rows);
    rows.reset();
    EXPECT_FALSE(room->take(1)) << "lent while a copy of its rows lives";
    copy.clear();
    const plainselect::RecordRoom::Block back = room->take(1);
    EXPECT_TRUE(back) << "kept when the rows are gone";
    EXPECT_GE(back.size(), std::size_t(file.recordCount() * file.recordLength()));
}

}  // namespace
