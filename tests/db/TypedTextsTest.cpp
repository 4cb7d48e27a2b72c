// A text typed into a statement, or bound to one of its parameters, that is
// compared with a cp866 table's column finds what that table stored for it:
// the table holds І, і as the Latin I, i, Ґ, ґ as Г, г and « » as ", so a
// statement over it selects the rows the same statement selects over a
// cp1251 table of the same names, whatever form the comparison takes (IS,
// a function that searches one text in another, an expression around the
// column or the text). What the statement gives back or writes keeps the
// texts as they were given.
#include "DbTestTables.h"

#include "db/DataError.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "db/SqlStatement.h"
#include "db/SqlText.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace dbtest;

namespace {

class TypedTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The same names in both pages, each as its page keeps it.
        const Rows rows = {{QStringLiteral("ІВАН"), 1},
                           {QStringLiteral("ҐАНОК"), 2},
                           {QStringLiteral("«Дар»"), 3},
                           {QStringLiteral("Петро"), 4},
                           {QStringLiteral("Ірина"), 5}};
        makeTable(dir.path(), QStringLiteral("Dos.dbf"), {c("NAZ", 20), n("K", 2)}, rows);
        makeTable(dir.path(), QStringLiteral("Win.dbf"), {c("NAZ", 20), n("K", 2)}, rows, codepage::kMarkCp1251);
    }

    testsupport::TempFolder dir;
};

// Every column of every row, columns joined by '|', rows by ','.
QString rowsOf(SqlStatement& statement)
{
    QStringList rows;
    while (statement.step()) {
        QStringList columns;
        for (int column = 0; column < statement.columnCount(); ++column)
            columns << statement.value(column).toString();
        rows << columns.join(u'|');
    }
    return rows.join(u',');
}

QString rowsOf(const MemTable& table)
{
    QStringList rows;
    for (int r = 0; r < table.rowCount(); ++r) {
        QStringList columns;
        for (int column = 0; column < table.fieldCount(); ++column)
            columns << table.value(r, column).toString();
        rows << columns.join(u'|');
    }
    return rows.join(u',');
}

}  // namespace

// Each condition over the cp866 table selects the rows it selects over the
// cp1251 one, with its texts written in it and with them bound.
TEST_F(TypedTexts, EveryFormOfComparisonFindsTheRowsOfBothPages)
{
    struct Case {
        const char* condition;  // %1, %2: the texts, written or bound
        std::vector<const char*> texts;
        const char* rows;  // K of the rows selected
    };
    const Case cases[] = {
        // IS and its kin, which the program's own saves use with a bound key.
        {"NAZ IS %1", {"ІВАН"}, "1"},
        {"NAZ IS NOT %1", {"ІВАН"}, "2,3,4,5"},
        {"%1 IS NAZ", {"«Дар»"}, "3"},
        {"NAZ IS NOT DISTINCT FROM %1", {"ҐАНОК"}, "2"},
        {"NAZ IS DISTINCT FROM %1 AND K < 3", {"ҐАНОК"}, "1"},
        // Functions that search one text in another.
        {"instr(NAZ, %1) > 0", {"ІВ"}, "1"},
        {"instr(NAZ, %1) = 1", {"«"}, "3"},
        {"instr(%1, trim(NAZ)) = 2", {"x«Дар»"}, "3"},
        {"like(%1, NAZ)", {"І%"}, "1,5"},
        {"NOT like(%1, NAZ)", {"І%"}, "2,3,4"},
        {"glob(%1, NAZ)", {"*Ґ*"}, "2"},
        {"replace(NAZ, %1, 'x') = 'xВАН'", {"І"}, "1"},
        {"replace(replace(trim(NAZ), %1, ''), %2, '') = 'Дар'", {"«", "»"}, "3"},
        // Lists, ranges and a simple CASE.
        {"NAZ IN (%1)", {"ІВАН"}, "1"},
        {"NAZ NOT IN ('x', %1, %2)", {"ІВАН", "Ірина"}, "2,3,4"},
        {"%1 IN (NAZ, 'x')", {"ҐАНОК"}, "2"},
        {"NAZ BETWEEN %1 AND %2", {"І", "ІЯ"}, "1,5"},
        // In order a lone І sorts as the letter (the stand-in " of « sorts
        // before the letters where « sorts after them: K = 3 is left out).
        {"NAZ > %1 AND K <> 3", {"І"}, "1,4,5"},
        {"NAZ >= %1 AND %2 > NAZ", {"І", "Й"}, "1,5"},
        {"(NAZ > %1 OR NAZ = %1) AND K <> 3", {"Ірина"}, "4,5"},
        {"CASE NAZ WHEN %1 THEN 1 ELSE 0 END = 1", {"«Дар»"}, "3"},
        // The column inside an expression, and the text inside one.
        {"substr(NAZ, 1, 1) = %1", {"І"}, "1,5"},
        {"upper(NAZ) = %1", {"ІРИНА"}, "5"},
        {"lower(NAZ) = %1", {"ґанок"}, "2"},
        {"trim(NAZ) = %1", {"ІВАН"}, "1"},
        {"NAZ || '' = %1", {"ІВАН"}, "1"},
        {"NAZ = upper(%1)", {"іван"}, "1"},
        {"NAZ = alltrim(%1)", {" ІВАН "}, "1"},
        {"NAZ = %1 || %2", {"«Д", "ар»"}, "3"},
        {"'x' || NAZ = 'x' || %1", {"Ірина"}, "5"},
        {"NAZ LIKE '%' || %1 || '%'", {"Ґ"}, "2"},
        {"NAZ = coalesce(NULL, %1)", {"ІВАН"}, "1"},
        {"nullif(NAZ, %1) IS NULL", {"«Дар»"}, "3"},
        {"NAZ = (SELECT %1)", {"ІВАН"}, "1"},
        {"NAZ IN (SELECT %1 UNION SELECT %2)", {"ІВАН", "ҐАНОК"}, "1,2"},
    };
    SqlConnection conn(dir.path());
    for (const Case& c : cases) {
        for (const char* table : {"Dos.dbf", "Win.dbf"}) {
            for (const bool bound : {false, true}) {
                QString sql = QStringLiteral("SELECT K FROM \"%1\" WHERE %2 ORDER BY K")
                                  .arg(QLatin1String(table), QString::fromUtf8(c.condition));
                QVariantMap values;
                for (std::size_t i = 0; i < c.texts.size(); ++i) {
                    const QString name = QStringLiteral("v%1").arg(i + 1);
                    const QString text = QString::fromUtf8(c.texts[i]);
                    sql.replace(QStringLiteral("%%1").arg(i + 1),
                                bound ? QLatin1Char(':') + name : sqltext::quotedLiteral(text));
                    values.insert(name, text);
                }
                SCOPED_TRACE(sql.toStdString() + (bound ? " (bound)" : ""));
                SqlStatement statement(conn, sql);
                for (auto it = values.begin(); bound && it != values.end(); ++it)
                    statement.bind(it.key(), it.value());
                EXPECT_EQ(rowsOf(statement), QString::fromUtf8(c.rows)) << statement.preparedSql().toStdString();
                SqlQuery query(conn, sql);
                for (auto it = values.begin(); bound && it != values.end(); ++it)
                    query.setParameter(it.key(), it.value());
                query.open();
                EXPECT_EQ(rowsOf(query.rows()), QString::fromUtf8(c.rows));
            }
        }
    }
}

// Only what is compared is read in the cp866 form: the texts a statement
// gives back (its own texts, a text that replaces another, a bound value
// selected) and those it writes stay as they were given.
TEST_F(TypedTexts, WhatAStatementGivesBackOrWritesKeepsItsLetters)
{
    SqlConnection conn(dir.path());
    {
        SqlStatement statement(conn, QStringLiteral("SELECT 'І', replace(NAZ, 'x', 'Ґ'), replace(NAZ, 'І', '«') "
                                                    "FROM \"Dos.dbf\" WHERE NAZ IS 'ІВАН'"));
        EXPECT_EQ(rowsOf(statement), QStringLiteral("І|IВАН|«ВАН"));
    }
    {
        SqlStatement statement(conn, QStringLiteral("SELECT :v, replace(NAZ, :v, :w) FROM \"Dos.dbf\" "
                                                    "WHERE instr(NAZ, :v) = 1 ORDER BY K"));
        statement.bind(QStringLiteral("v"), QStringLiteral("І"));
        statement.bind(QStringLiteral("w"), QStringLiteral("Ґ"));
        EXPECT_EQ(rowsOf(statement), QStringLiteral("І|ҐВАН,І|Ґрина"));
    }
    EXPECT_EQ(conn.execute(QStringLiteral("INSERT INTO \"Win.dbf\" (NAZ, K) SELECT :w || replace(trim(NAZ), :v, "
                                          "'Ї'), K + 10 FROM \"Dos.dbf\" WHERE like(:v || '%', NAZ)"),
                           {{QStringLiteral("v"), QStringLiteral("І")}, {QStringLiteral("w"), QStringLiteral("«Ґ")}}),
              2);
    EXPECT_EQ(conn.execute(QStringLiteral("UPDATE \"Win.dbf\" SET NAZ = NAZ || '»' WHERE K IN "
                                          "(SELECT K + 10 FROM \"Dos.dbf\" WHERE NAZ IS :v)"),
                           {{QStringLiteral("v"), QStringLiteral("ІВАН")}}),
              1);
    DbfFile win = DbfFile::open(dir.file(QStringLiteral("Win.dbf")));
    ASSERT_EQ(win.recordCount(), 7);
    EXPECT_EQ(rawField(win, 5, QStringLiteral("NAZ")).trimmed(),
              codepage::encode(TextCodec::Cp1251, QStringLiteral("«ҐЇВАН»")));
    EXPECT_EQ(rawField(win, 6, QStringLiteral("NAZ")).trimmed(),
              codepage::encode(TextCodec::Cp1251, QStringLiteral("«ҐЇрина")));
}

// replace() of a cp866 column's text in a text of the statement gives that
// text back: it cannot be searched in the cp866 form without coming back in
// it, so such a statement is refused with the reason. Over the cp1251
// table, and with a text that the cp866 form leaves as it is, it goes.
TEST_F(TypedTexts, ReplaceOfACp866TextInATypedOneIsRefused)
{
    struct Case {
        const char* sql;
        const char* bound;  // the value of :v, if it is bound
        bool refused;
        const char* rows;
    };
    const Case cases[] = {
        {"SELECT replace('x ІВАН', trim(NAZ), 'y') FROM \"Dos.dbf\" WHERE K = 1", nullptr, true, ""},
        {"SELECT replace(:v, trim(NAZ), 'y') FROM \"Dos.dbf\" WHERE K = 1", "x ІВАН", true, ""},
        {"SELECT replace('x ІВАН', trim(NAZ), 'y') FROM \"Win.dbf\" WHERE K = 1", nullptr, false, "x y"},
        {"SELECT replace(:v, trim(NAZ), 'y') FROM \"Win.dbf\" WHERE K = 1", "x ІВАН", false, "x y"},
        {"SELECT replace('x Петро', trim(NAZ), 'y') FROM \"Dos.dbf\" WHERE K = 4", nullptr, false, "x y"},
    };
    SqlConnection conn(dir.path());
    for (const Case& c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        SCOPED_TRACE(sql.toStdString());
        if (c.refused) {
            EXPECT_THROW(SqlStatement(conn, sql), DataError);
            continue;
        }
        SqlStatement statement(conn, sql);
        if (c.bound)
            statement.bind(QStringLiteral("v"), QString::fromUtf8(c.bound));
        EXPECT_EQ(rowsOf(statement), QString::fromUtf8(c.rows));
    }
}
