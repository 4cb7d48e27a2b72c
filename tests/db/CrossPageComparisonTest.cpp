// A column of a cp866 table meets a column of a cp1251 table in one
// statement: the letters are compared, not the two pages' forms of them.
// The cp866 tables hold І, і as the Latin I, i, Ґ, ґ as Г, г and « » as ",
// where the cp1251 ones keep them as typed; a join, IN a sub-query, EXISTS,
// a compound query and DISTINCT or GROUP BY over one find the same rows
// whichever page a table is in, and each row keeps its own text.
#include "DbTestTables.h"

#include "db/DataError.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "db/SqlStatement.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace dbtest;

namespace {

class CrossPageComparison : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Three names both tables hold (as each page keeps them), one of each alone.
        makeTable(dir.path(), QStringLiteral("Dos.dbf"), {c("NAZ", 20), n("K", 2)},
                  {{QStringLiteral("ІВАН"), 1},
                   {QStringLiteral("ҐАНОК"), 2},
                   {QStringLiteral("«Дар»"), 3},
                   {QStringLiteral("Петро"), 4}});
        makeTable(dir.path(), QStringLiteral("Win.dbf"), {c("NAZ", 20), n("K", 2)},
                  {{QStringLiteral("ІВАН"), 1},
                   {QStringLiteral("ҐАНОК"), 2},
                   {QStringLiteral("«Дар»"), 3},
                   {QStringLiteral("Олена"), 5}},
                  codepage::kMarkCp1251);
    }

    testsupport::TempFolder dir;
};

// The first column of every row, joined by ','.
QString firstColumn(const MemTable& rows)
{
    QStringList values;
    for (int r = 0; r < rows.rowCount(); ++r)
        values << rows.value(r, 0).toString();
    return values.join(u',');
}

QString firstColumn(SqlStatement& statement)
{
    QStringList values;
    while (statement.step())
        values << statement.value(0).toString();
    return values.join(u',');
}

// Every column of every row, each text as a cp866 table keeps it: columns
// joined by '|', rows by ','.
QString cp866Rows(SqlStatement& statement)
{
    QStringList rows;
    while (statement.step()) {
        QStringList columns;
        for (int column = 0; column < statement.columnCount(); ++column) {
            const QVariant value = statement.value(column);
            columns << (value.typeId() == QMetaType::QString ? codepage::nearest(TextCodec::Cp866, value.toString())
                                                             : value.toString());
        }
        rows << columns.join(u'|');
    }
    return rows.join(u',');
}

QString cp866Rows(const MemTable& table)
{
    QStringList rows;
    for (int r = 0; r < table.rowCount(); ++r) {
        QStringList columns;
        for (int column = 0; column < table.fieldCount(); ++column) {
            const QVariant value = table.value(r, column);
            columns << (value.typeId() == QMetaType::QString ? codepage::nearest(TextCodec::Cp866, value.toString())
                                                             : value.toString());
        }
        rows << columns.join(u'|');
    }
    return rows.join(u',');
}

struct GivenRows {
    QString statement;
    QString query;
    QString prepared;
};

// The rows a statement gives over the folder, with its parameters bound, by
// a prepared statement and by a query; the failure where it fails.
GivenRows rowsOver(const QString& folder, const QString& sql, const QVariantMap& values)
{
    SqlConnection conn(folder);
    GivenRows given;
    try {
        SqlStatement statement(conn, sql);
        for (auto it = values.begin(); it != values.end(); ++it)
            statement.bind(it.key(), it.value());
        given.statement = cp866Rows(statement);
        given.prepared = statement.preparedSql();
    } catch (const DataError& e) {
        given.statement = e.message();
    }
    try {
        SqlQuery query(conn, sql);
        for (auto it = values.begin(); it != values.end(); ++it)
            query.setParameter(it.key(), it.value());
        query.open();
        given.query = cp866Rows(query.rows());
    } catch (const DataError& e) {
        given.query = e.message();
    }
    return given;
}

// The statement over the folder and over its copy in the cp866 page alone:
// the copy gives `rows`, and the folder what the copy gives, through a
// statement and through a query.
void expectAsInOnePage(const QString& folder, const QString& onePage, const QString& sql, const QVariantMap& values,
                       const char* rows)
{
    const GivenRows expected = rowsOver(onePage, sql, values);
    EXPECT_EQ(expected.statement, QString::fromUtf8(rows)) << expected.prepared.toStdString();
    const GivenRows given = rowsOver(folder, sql, values);
    EXPECT_EQ(given.statement, expected.statement) << given.prepared.toStdString();
    EXPECT_EQ(given.query, expected.query);
}

// Parameters written as (name, text) pairs.
QVariantMap boundValues(const std::vector<std::pair<const char*, const char*>>& pairs)
{
    QVariantMap values;
    for (const auto& [name, value] : pairs)
        values.insert(QLatin1String(name), QString::fromUtf8(value));
    return values;
}

}  // namespace

TEST_F(CrossPageComparison, ColumnsOfBothPagesCompareTheirLetters)
{
    struct Case {
        const char* sql;
        const char* rows;  // the first column of each row
    };
    const Case cases[] = {
        // Joins, either table first, either side of the comparison.
        {"SELECT d.K FROM \"Dos.dbf\" d JOIN \"Win.dbf\" w ON d.NAZ = w.NAZ ORDER BY 1", "1,2,3"},
        {"SELECT d.K FROM \"Win.dbf\" w JOIN \"Dos.dbf\" d ON w.NAZ = d.NAZ ORDER BY 1", "1,2,3"},
        {"SELECT w.K FROM \"Dos.dbf\" d, \"Win.dbf\" w WHERE d.NAZ = w.NAZ AND d.K = w.K ORDER BY 1", "1,2,3"},
        {"SELECT d.K FROM \"Dos.dbf\" d LEFT JOIN \"Win.dbf\" w ON w.NAZ = d.NAZ WHERE w.K IS NULL", "4"},
        {"SELECT d.K FROM \"Dos.dbf\" d, \"Win.dbf\" w WHERE d.K = w.K AND d.NAZ <> w.NAZ", ""},
        {"SELECT d.K FROM \"Dos.dbf\" d JOIN \"Win.dbf\" w ON trim(d.NAZ) = w.NAZ ORDER BY 1", "1,2,3"},
        {"SELECT d.K FROM \"Dos.dbf\" d JOIN \"Win.dbf\" w ON d.NAZ = trim(w.NAZ) ORDER BY 1", "1,2,3"},
        {"SELECT d.K FROM \"Dos.dbf\" d JOIN \"Win.dbf\" w ON d.NAZ IN ('x', w.NAZ) ORDER BY 1", "1,2,3"},
        {"SELECT d.K FROM \"Dos.dbf\" d JOIN \"Win.dbf\" w ON d.K = w.K AND w.NAZ BETWEEN d.NAZ AND d.NAZ "
         "ORDER BY 1",
         "1,2,3"},
        // IN a sub-query of the other page, and EXISTS.
        {"SELECT K FROM \"Dos.dbf\" WHERE NAZ IN (SELECT NAZ FROM \"Win.dbf\") ORDER BY 1", "1,2,3"},
        {"SELECT K FROM \"Win.dbf\" WHERE NAZ IN (SELECT NAZ FROM \"Dos.dbf\") ORDER BY 1", "1,2,3"},
        {"SELECT K FROM \"Win.dbf\" WHERE NAZ NOT IN (SELECT NAZ FROM \"Dos.dbf\")", "5"},
        {"SELECT K FROM \"Dos.dbf\" WHERE NAZ IN (SELECT NAZ FROM \"Win.dbf\" UNION SELECT 'x') ORDER BY 1", "1,2,3"},
        {"SELECT K FROM \"Dos.dbf\" d WHERE EXISTS (SELECT 1 FROM \"Win.dbf\" w WHERE w.NAZ = d.NAZ) ORDER BY 1",
         "1,2,3"},
        {"SELECT K FROM \"Win.dbf\" w WHERE NOT EXISTS (SELECT 1 FROM \"Dos.dbf\" d WHERE d.NAZ = w.NAZ)", "5"},
        {"WITH s AS (SELECT NAZ FROM \"Win.dbf\") SELECT d.K FROM \"Dos.dbf\" d JOIN s ON s.NAZ = d.NAZ ORDER BY 1",
         "1,2,3"},
        // Compound queries: each row keeps the text its table holds.
        {"SELECT COUNT(*) FROM (SELECT NAZ FROM \"Dos.dbf\" UNION SELECT NAZ FROM \"Win.dbf\")", "5"},
        {"SELECT COUNT(*) FROM (SELECT NAZ FROM \"Win.dbf\" INTERSECT SELECT NAZ FROM \"Dos.dbf\")", "3"},
        {"SELECT NAZ FROM \"Win.dbf\" EXCEPT SELECT NAZ FROM \"Dos.dbf\"", "Олена"},
        {"SELECT NAZ FROM \"Dos.dbf\" EXCEPT SELECT NAZ FROM \"Win.dbf\"", "Петро"},
        {"SELECT NAZ FROM \"Win.dbf\" WHERE K = 2 EXCEPT SELECT NAZ FROM \"Dos.dbf\" WHERE K = 4", "ҐАНОК"},
        {"SELECT trim(NAZ) FROM \"Win.dbf\" EXCEPT SELECT NAZ FROM \"Dos.dbf\"", "Олена"},
        // DISTINCT, GROUP BY and a join over rows of both pages.
        {"SELECT COUNT(DISTINCT NAZ) FROM (SELECT NAZ FROM \"Dos.dbf\" UNION ALL SELECT NAZ FROM \"Win.dbf\")", "5"},
        {"SELECT COUNT(*) FROM (SELECT DISTINCT NAZ FROM (SELECT NAZ FROM \"Win.dbf\" UNION ALL "
         "SELECT NAZ FROM \"Dos.dbf\"))",
         "5"},
        {"SELECT COUNT(*) FROM (SELECT NAZ FROM (SELECT NAZ FROM \"Dos.dbf\" UNION ALL SELECT NAZ FROM \"Win.dbf\") "
         "GROUP BY NAZ)",
         "5"},
        {"SELECT COUNT(*) FROM (SELECT NAZ FROM \"Dos.dbf\" UNION ALL SELECT NAZ FROM \"Win.dbf\") s "
         "JOIN \"Dos.dbf\" d ON d.NAZ = s.NAZ",
         "7"},
        {"SELECT COUNT(*) FROM (SELECT NAZ FROM \"Dos.dbf\" UNION ALL SELECT NAZ FROM \"Win.dbf\") s "
         "WHERE s.NAZ = 'ІВАН'",
         "2"},
        // Row values, compared member by member.
        {"SELECT d.K FROM \"Dos.dbf\" d JOIN \"Win.dbf\" w ON (d.K, d.NAZ) = (w.K, w.NAZ) ORDER BY 1", "1,2,3"},
        {"SELECT d.K FROM \"Dos.dbf\" d JOIN \"Win.dbf\" w ON (w.NAZ, w.K) = (d.NAZ, d.K) ORDER BY 1", "1,2,3"},
        {"SELECT K FROM \"Dos.dbf\" WHERE (K, NAZ) IN (SELECT K, NAZ FROM \"Win.dbf\") ORDER BY 1", "1,2,3"},
        {"SELECT K FROM \"Win.dbf\" WHERE (NAZ, K) NOT IN (SELECT NAZ, K FROM \"Dos.dbf\")", "5"},
        // A simple CASE compares its operand with each WHEN.
        {"SELECT d.K FROM \"Dos.dbf\" d JOIN \"Win.dbf\" w ON CASE d.NAZ WHEN w.NAZ THEN 1 END = 1 ORDER BY 1",
         "1,2,3"},
        {"SELECT SUM(CASE w.NAZ WHEN 'x' THEN 0 WHEN d.NAZ THEN 1 ELSE 0 END) FROM \"Dos.dbf\" d, \"Win.dbf\" w", "3"},
        // A compound whose SELECTs give every column of their tables.
        {"SELECT COUNT(*) FROM (SELECT * FROM \"Dos.dbf\" UNION SELECT NAZ, K FROM \"Win.dbf\")", "5"},
        {"SELECT COUNT(*) FROM (SELECT d.* FROM \"Dos.dbf\" d INTERSECT SELECT * FROM \"Win.dbf\")", "3"},
        {"SELECT * FROM \"Win.dbf\" EXCEPT SELECT * FROM \"Dos.dbf\"", "Олена"},
        {"SELECT COUNT(*) FROM (SELECT * FROM \"Dos.dbf\" UNION ALL SELECT * FROM \"Win.dbf\") s "
         "JOIN \"Dos.dbf\" d ON d.NAZ = s.NAZ",
         "7"},
        // Expressions over a column of both pages, grouped, ordered or picked.
        {"SELECT COUNT(*) FROM (SELECT trim(NAZ) FROM (SELECT NAZ FROM \"Dos.dbf\" UNION ALL "
         "SELECT NAZ FROM \"Win.dbf\") GROUP BY trim(NAZ))",
         "5"},
        {"SELECT COUNT(DISTINCT trim(NAZ)) FROM (SELECT NAZ FROM \"Dos.dbf\" UNION ALL SELECT NAZ FROM \"Win.dbf\")",
         "5"},
        {"SELECT COUNT(*) FROM (SELECT DISTINCT upper(NAZ) FROM (SELECT NAZ FROM \"Win.dbf\" UNION ALL "
         "SELECT NAZ FROM \"Dos.dbf\"))",
         "5"},
        {"SELECT COUNT(*) FROM (SELECT t FROM (SELECT trim(NAZ) t FROM (SELECT NAZ FROM \"Dos.dbf\" UNION ALL "
         "SELECT NAZ FROM \"Win.dbf\")) GROUP BY t)",
         "5"},
        {"SELECT MAX(trim(NAZ)) FROM (SELECT NAZ FROM \"Dos.dbf\" UNION ALL SELECT NAZ FROM \"Win.dbf\")", "Петро"},
        {"SELECT K FROM (SELECT NAZ, K FROM \"Dos.dbf\" UNION ALL SELECT NAZ, K FROM \"Win.dbf\") "
         "ORDER BY trim(NAZ), K",
         "3,3,2,2,1,1,5,4"},
        // A row value against a list of row values, and a text written in
        // the statement set against a cp1251 text that meets the cp866 one.
        {"SELECT d.K FROM \"Dos.dbf\" d JOIN \"Win.dbf\" w ON (d.K, d.NAZ) IN ((1, w.NAZ), (2, w.NAZ), (3, w.NAZ)) "
         "ORDER BY 1",
         "1,2,3"},
        {"SELECT d.K FROM \"Dos.dbf\" d JOIN \"Win.dbf\" w ON d.K = w.K WHERE (w.NAZ, 1) IN (('ІВАН', 1), "
         "(d.NAZ, d.K - 1)) ORDER BY 1",
         "1,2"},
        {"SELECT w.K FROM \"Dos.dbf\" d, \"Win.dbf\" w WHERE d.K = 4 AND w.NAZ IN ('ІВАН', d.NAZ)", "1"},
        {"SELECT w.K FROM \"Dos.dbf\" d, \"Win.dbf\" w WHERE d.K = 1 AND CASE w.NAZ WHEN 'ІВАН' THEN 1 "
         "WHEN d.NAZ THEN 2 END = 1",
         "1"},
        {"SELECT d.K FROM \"Dos.dbf\" d JOIN \"Win.dbf\" w ON d.K = w.K WHERE d.NAZ IS NOT DISTINCT FROM w.NAZ "
         "ORDER BY 1",
         "1,2,3"},
        {"SELECT d.K FROM \"Dos.dbf\" d JOIN \"Win.dbf\" w ON d.K = w.K WHERE d.NAZ IS DISTINCT FROM w.NAZ", ""},
        // One expression of texts of both pages, against a text written in
        // the statement.
        {"SELECT d.K FROM \"Dos.dbf\" d JOIN \"Win.dbf\" w ON d.K = w.K WHERE coalesce(w.NAZ, d.NAZ) = 'ІВАН'", "1"},
        {"SELECT d.K FROM \"Dos.dbf\" d JOIN \"Win.dbf\" w ON d.K = w.K WHERE trim(d.NAZ) || trim(w.NAZ) = "
         "'ІВАНІВАН'",
         "1"},
        // Functions that compare their arguments, or look for one in another.
        {"SELECT COUNT(nullif(w.NAZ, d.NAZ)) FROM \"Dos.dbf\" d JOIN \"Win.dbf\" w ON d.K = w.K", "0"},
        {"SELECT COUNT(nullif(d.NAZ, w.NAZ)) FROM \"Dos.dbf\" d JOIN \"Win.dbf\" w ON d.K = w.K", "0"},
        {"SELECT d.K FROM \"Dos.dbf\" d JOIN \"Win.dbf\" w ON d.K = w.K WHERE instr(w.NAZ, trim(d.NAZ)) > 0 "
         "ORDER BY 1",
         "1,2,3"},
        {"SELECT d.K FROM \"Dos.dbf\" d JOIN \"Win.dbf\" w ON d.K = w.K WHERE like(trim(d.NAZ), w.NAZ) ORDER BY 1",
         "1,2,3"},
        {"SELECT replace(d.NAZ, trim(w.NAZ), 'x') FROM \"Dos.dbf\" d JOIN \"Win.dbf\" w ON d.K = w.K", "x,x,x"},
        // A compound whose "*" covers a join.
        {"SELECT COUNT(*) FROM (SELECT * FROM \"Dos.dbf\" d JOIN \"Win.dbf\" w ON d.K = w.K UNION "
         "SELECT * FROM \"Win.dbf\" w JOIN \"Dos.dbf\" d ON d.K = w.K)",
         "3"},
        {"SELECT COUNT(*) FROM (SELECT * FROM \"Dos.dbf\", \"Win.dbf\" WHERE \"Dos.dbf\".K = \"Win.dbf\".K "
         "INTERSECT SELECT * FROM \"Win.dbf\" w, \"Dos.dbf\" d WHERE d.K = w.K)",
         "3"},
        // A window's partitions, and LIKE, which takes no collation, over a
        // compound query's column of both pages.
        {"SELECT COUNT(*) FROM (SELECT count(*) OVER (PARTITION BY trim(NAZ)) c FROM (SELECT NAZ FROM \"Dos.dbf\" "
         "UNION ALL SELECT NAZ FROM \"Win.dbf\")) WHERE c = 2",
         "6"},
        {"SELECT COUNT(*) FROM (SELECT NAZ FROM \"Dos.dbf\" UNION ALL SELECT NAZ FROM \"Win.dbf\") s "
         "WHERE s.NAZ LIKE 'І%'",
         "2"},
        // A table of the WITH that names its columns, a recursive one too.
        {"WITH s(N) AS (SELECT NAZ FROM \"Win.dbf\") SELECT d.K FROM \"Dos.dbf\" d JOIN s ON s.N = d.NAZ ORDER BY 1",
         "1,2,3"},
        {"WITH RECURSIVE r(n, x) AS (SELECT 1, NAZ FROM \"Win.dbf\" UNION ALL SELECT n + 1, x FROM r WHERE n < 3) "
         "SELECT COUNT(*) FROM r JOIN \"Dos.dbf\" d ON d.NAZ = r.x",
         "9"},
        {"WITH s(a, b) AS (SELECT K, NAZ FROM \"Win.dbf\") SELECT COUNT(*) FROM (SELECT * FROM s UNION "
         "SELECT K, NAZ FROM \"Dos.dbf\")",
         "5"},
    };
    SqlConnection conn(dir.path());
    for (const Case& c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        SCOPED_TRACE(sql.toStdString());
        SqlQuery query(conn, sql);
        query.open();
        EXPECT_EQ(firstColumn(query.rows()), QString::fromUtf8(c.rows));
        SqlStatement statement(conn, sql);
        EXPECT_EQ(firstColumn(statement), QString::fromUtf8(c.rows)) << statement.preparedSql().toStdString();
    }
}


// The cp866 side stays a column alone, so its table is still searched by
// the value the other side gives (its look-up, db/DbfLookup.h) instead of
// being read whole for every row; a statement of one page goes as written.
TEST_F(CrossPageComparison, TheCp866TableIsStillSearchedByTheValueItMeets)
{
    makeTable(dir.path(), QStringLiteral("Dos2.dbf"), {c("NAZ", 20), n("K", 2)}, {{QStringLiteral("ІВАН"), 7}});
    struct Case {
        const char* sql;
        const char* searched;  // the alias of the table searched by NAZ
        const char* rows;
    };
    const Case cases[] = {
        {"SELECT d.K FROM \"Win.dbf\" w JOIN \"Dos.dbf\" d ON d.NAZ = w.NAZ ORDER BY 1", "d", "1,2,3"},
        {"SELECT d.K FROM \"Win.dbf\" w JOIN \"Dos.dbf\" d ON w.NAZ = d.NAZ ORDER BY 1", "d", "1,2,3"},
        {"SELECT K FROM \"Win.dbf\" w WHERE EXISTS (SELECT 1 FROM \"Dos.dbf\" d WHERE w.NAZ = d.NAZ) ORDER BY 1", "d",
         "1,2,3"},
        {"SELECT e.K FROM \"Dos.dbf\" d JOIN \"Dos2.dbf\" e ON e.NAZ = d.NAZ", "d", "7"},
    };
    SqlConnection conn(dir.path());
    for (const Case& c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        SCOPED_TRACE(sql.toStdString());
        SqlStatement statement(conn, sql);
        EXPECT_EQ(firstColumn(statement), QString::fromUtf8(c.rows));
        SqlStatement plan(conn, QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        QStringList steps;
        while (plan.step())
            steps << plan.value(3).toString();
        // "SCAN d VIRTUAL TABLE INDEX 0:0 2 ": field 0 (NAZ) tested for
        // equality, after the keys of an order the scan gives.
        const QString table = QStringLiteral("SCAN %1 VIRTUAL TABLE INDEX ").arg(QLatin1String(c.searched));
        EXPECT_TRUE(std::any_of(steps.begin(), steps.end(), [&](const QString& step) {
            return step.startsWith(table)
                   && (step.endsWith(QLatin1String(":0 2 ")) || step.endsWith(QLatin1String("; 0 2 ")));
        })) << steps.join(u'/').toStdString();
    }
    const QString onePage = QStringLiteral("SELECT e.K FROM \"Dos.dbf\" d JOIN \"Dos2.dbf\" e ON e.NAZ = d.NAZ");
    EXPECT_EQ(SqlStatement(conn, onePage).preparedSql(), onePage);
}

// A compound query's column keeps its name, and each of its rows the text
// its own table holds: the cp1251 row's Ґ and « » stay as typed.
TEST_F(CrossPageComparison, ACompoundKeepsItsColumnsNameAndEachRowsText)
{
    SqlConnection conn(dir.path());
    SqlQuery query(conn, QStringLiteral("SELECT NAZ FROM \"Win.dbf\" UNION "
                                        "SELECT NAZ FROM \"Dos.dbf\" WHERE K IN (1, 4) ORDER BY NAZ"));
    query.open();
    EXPECT_EQ(query.rows().fields().at(0).name, QStringLiteral("NAZ"));
    // Ordered as cp866 tables keep the texts (« as ", before the letters);
    // the name both tables hold comes once, as one of them holds it.
    const QString rows = firstColumn(query.rows());
    EXPECT_TRUE(rows == QStringLiteral("«Дар»,ҐАНОК,ІВАН,Олена,Петро")
                || rows == QStringLiteral("«Дар»,ҐАНОК,IВАН,Олена,Петро"))
        << rows.toStdString();
}

// The writes find their rows the same way; a value assigned from a table
// of the other page is no comparison, and is written as its target keeps
// it: the cp1251 table keeps the Ґ it is given.
TEST_F(CrossPageComparison, WritesFindTheirRowsAcrossPages)
{
    SqlConnection conn(dir.path());
    EXPECT_EQ(conn.execute(QStringLiteral("UPDATE \"Win.dbf\" SET K = K + 10 WHERE EXISTS "
                                          "(SELECT 1 FROM \"Dos.dbf\" d WHERE d.NAZ = \"Win.dbf\".NAZ)")),
              3);
    // "«Дар»" of Dos.dbf becomes the "ҐАНОК" of Win.dbf.
    EXPECT_EQ(conn.execute(QStringLiteral("UPDATE \"Dos.dbf\" SET NAZ = (SELECT w.NAZ FROM \"Win.dbf\" w "
                                          "WHERE w.K = 12) WHERE NAZ IN (SELECT NAZ FROM \"Win.dbf\" WHERE K = 13)")),
              1);
    EXPECT_EQ(conn.execute(QStringLiteral("UPDATE \"Win.dbf\" SET NAZ = (SELECT d.NAZ FROM \"Dos.dbf\" d "
                                          "WHERE d.K = 4) WHERE K = 5")),
              1);
    EXPECT_EQ(conn.execute(QStringLiteral("UPDATE \"Win.dbf\" SET NAZ = (SELECT w.NAZ FROM \"Win.dbf\" w "
                                          "WHERE w.K = 12 AND w.NAZ IN (SELECT NAZ FROM \"Dos.dbf\")) WHERE K = 11")),
              1);
    DbfFile win = DbfFile::open(dir.file(QStringLiteral("Win.dbf")));
    EXPECT_EQ(rawField(win, 0, QStringLiteral("NAZ")).trimmed(),
              codepage::encode(TextCodec::Cp1251, QStringLiteral("ҐАНОК")));
    EXPECT_EQ(rawField(win, 3, QStringLiteral("NAZ")).trimmed(),
              codepage::encode(TextCodec::Cp1251, QStringLiteral("Петро")));
    DbfFile dos = DbfFile::open(dir.file(QStringLiteral("Dos.dbf")));
    EXPECT_EQ(rawField(dos, 2, QStringLiteral("NAZ")).trimmed(),
              codepage::encode(TextCodec::Cp866, QStringLiteral("ГАНОК")));
    // Dos.dbf holds ІВАН, ГАНОК twice and Петро; Win.dbf ҐАНОК twice, «Дар» and Петро.
    EXPECT_EQ(conn.execute(QStringLiteral("DELETE FROM \"Dos.dbf\" WHERE NAZ IN (SELECT NAZ FROM \"Win.dbf\")")), 3);
    SqlQuery left(conn, QStringLiteral("SELECT K FROM \"Dos.dbf\" ORDER BY K"));
    left.open();
    EXPECT_EQ(firstColumn(left.rows()), QStringLiteral("1"));
}

// The program's own memory tables keep their texts as typed, as a cp1251
// table does: met with a cp866 table's column they compare by letters too,
// and the cp866 table is still searched by the value it meets. With a
// cp1251 table they go as written.
TEST_F(CrossPageComparison, AMemoryTableComparesItsLettersWithACp866Table)
{
    MemTable memory({{QStringLiteral("NAZ"), MemFieldType::Text, 20}, {QStringLiteral("K"), MemFieldType::Integer, 2}});
    memory.appendRow({QStringLiteral("ІВАН"), 1});
    memory.appendRow({QStringLiteral("ҐАНОК"), 2});
    memory.appendRow({QStringLiteral("«Дар»"), 3});
    memory.appendRow({QStringLiteral("Олена"), 5});
    SqlConnection conn(dir.path());
    conn.setAlias(QStringLiteral("tbMem"), memory);
    struct Case {
        const char* sql;
        const char* rows;
        const char* searched;  // the alias of the table searched by NAZ, if one must be
    };
    const Case cases[] = {
        {"SELECT d.K FROM tbMem m JOIN \"Dos.dbf\" d ON d.NAZ = m.NAZ ORDER BY 1", "1,2,3", "d"},
        {"SELECT d.K FROM \"Dos.dbf\" d JOIN tbMem m ON m.NAZ = d.NAZ ORDER BY 1", "1,2,3", ""},
        {"SELECT K FROM \"Dos.dbf\" WHERE NAZ IN (SELECT NAZ FROM tbMem) ORDER BY 1", "1,2,3", ""},
        {"SELECT K FROM tbMem WHERE NAZ NOT IN (SELECT NAZ FROM \"Dos.dbf\")", "5", ""},
        {"SELECT COUNT(*) FROM (SELECT NAZ FROM tbMem UNION SELECT NAZ FROM \"Dos.dbf\")", "5", ""},
        {"SELECT w.K FROM tbMem m JOIN \"Win.dbf\" w ON w.NAZ = m.NAZ ORDER BY 1", "1,2,3,5", ""},
    };
    for (const Case& c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        SCOPED_TRACE(sql.toStdString());
        SqlQuery query(conn, sql);
        query.open();
        EXPECT_EQ(firstColumn(query.rows()), QString::fromUtf8(c.rows));
        SqlStatement statement(conn, sql);
        EXPECT_EQ(firstColumn(statement), QString::fromUtf8(c.rows)) << statement.preparedSql().toStdString();
        if (*c.searched == 0)
            continue;
        SqlStatement plan(conn, QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        QStringList steps;
        while (plan.step())
            steps << plan.value(3).toString();
        const QString table = QStringLiteral("SCAN %1 VIRTUAL TABLE INDEX ").arg(QLatin1String(c.searched));
        EXPECT_TRUE(std::any_of(steps.begin(), steps.end(), [&](const QString& step) {
            return step.startsWith(table)
                   && (step.endsWith(QLatin1String(":0 2 ")) || step.endsWith(QLatin1String("; 0 2 ")));
        })) << steps.join(u'/').toStdString();
    }
    const QString withCp1251 = QString::fromUtf8(cases[5].sql);
    EXPECT_EQ(SqlStatement(conn, withCp1251).preparedSql(), withCp1251);
}

// A join by the columns the two tables share (USING, NATURAL) compares
// their stored texts, and cannot be written otherwise without changing
// which columns "*" gives and what a bare column name means: where such a
// column holds texts of both pages the statement is refused, and the ON
// form, which says the same, is compared by letters. A shared column of
// numbers, or tables of one page, join as written.
TEST_F(CrossPageComparison, AJoinByTheSharedTextColumnOfBothPagesIsRefused)
{
    makeTable(dir.path(), QStringLiteral("Dos2.dbf"), {c("NAZ", 20), n("K", 2)}, {{QStringLiteral("ІВАН"), 1}});
    struct Case {
        const char* sql;
        bool refused;
        const char* rows;
    };
    const Case cases[] = {
        {"SELECT d.K FROM \"Dos.dbf\" d JOIN \"Win.dbf\" w USING (NAZ)", true, ""},
        {"SELECT d.K FROM \"Win.dbf\" w LEFT JOIN \"Dos.dbf\" d USING (K, NAZ)", true, ""},
        {"SELECT K FROM \"Dos.dbf\" NATURAL JOIN \"Win.dbf\"", true, ""},
        {"SELECT s.K FROM (SELECT NAZ, K FROM \"Win.dbf\") s JOIN \"Dos.dbf\" d USING (NAZ)", true, ""},
        {"SELECT K FROM \"Dos.dbf\" d JOIN \"Win.dbf\" w USING (K) ORDER BY 1", false, "1,2,3"},
        {"SELECT K FROM \"Dos.dbf\" NATURAL JOIN \"Dos2.dbf\"", false, "1"},
        {"SELECT d.K FROM \"Dos.dbf\" d JOIN \"Dos2.dbf\" e USING (NAZ)", false, "1"},
    };
    SqlConnection conn(dir.path());
    for (const Case& c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        SCOPED_TRACE(sql.toStdString());
        if (c.refused) {
            EXPECT_THROW(SqlStatement(conn, sql), DataError);
            SqlQuery query(conn, sql);
            EXPECT_THROW(query.open(), DataError);
            continue;
        }
        SqlStatement statement(conn, sql);
        EXPECT_EQ(firstColumn(statement), QString::fromUtf8(c.rows));
    }
}

// Where the letters cannot be compared without changing what the statement
// gives, it is refused with the reason: replace() in a cp1251 text of a
// cp866 one (the cp1251 text would come back in the cp866 form), a compound
// query whose "*" cannot be spelt out (a sub-query without a name), a view
// or table the engine holds itself compared with a cp866 table (in which
// page its texts are is not known). The forms that can be compared go as
// they are, and so does a statement that compares nothing of the two.
TEST_F(CrossPageComparison, WhatCannotBeComparedByLettersIsRefused)
{
    struct Case {
        const char* made;  // what the connection makes first, if anything
        const char* sql;
        bool refused;
        const char* rows;
    };
    const Case cases[] = {
        {"", "SELECT replace(w.NAZ, trim(d.NAZ), 'x') FROM \"Dos.dbf\" d JOIN \"Win.dbf\" w ON d.K = w.K", true, ""},
        {"", "SELECT replace(d.NAZ, trim(w.NAZ), 'x') FROM \"Dos.dbf\" d JOIN \"Win.dbf\" w ON d.K = w.K", false,
         "x,x,x"},
        {"",
         "SELECT COUNT(*) FROM (SELECT * FROM \"Dos.dbf\" d JOIN (SELECT NAZ N, K FROM \"Win.dbf\") ON d.K = 1 "
         "INTERSECT SELECT * FROM \"Win.dbf\" w, \"Dos.dbf\" d WHERE d.K = 1)",
         true, ""},
        {"",
         "SELECT COUNT(*) FROM (SELECT * FROM \"Dos.dbf\" d JOIN (SELECT NAZ N, K FROM \"Win.dbf\") w ON d.K = 1 "
         "INTERSECT SELECT * FROM \"Win.dbf\" w, \"Dos.dbf\" d WHERE d.K = 1)",
         false, "1"},
        {"CREATE TEMP VIEW v AS SELECT NAZ FROM \"Win.dbf\"",
         "SELECT d.K FROM \"Dos.dbf\" d JOIN v ON v.NAZ = d.NAZ ORDER BY 1", true, ""},
        {"CREATE TEMP TABLE t AS SELECT NAZ FROM \"Win.dbf\"",
         "SELECT K FROM \"Dos.dbf\" WHERE NAZ IN (SELECT NAZ FROM t)", true, ""},
        {"CREATE TEMP VIEW v AS SELECT NAZ FROM \"Win.dbf\"",
         "SELECT w.K FROM \"Win.dbf\" w JOIN v ON v.NAZ = w.NAZ ORDER BY 1", false, "1,2,3,5"},
        // Nothing of the two is compared: a count, as a copy, goes as written.
        {"CREATE TEMP TABLE t AS SELECT NAZ FROM \"Win.dbf\"",
         "SELECT (SELECT COUNT(*) FROM t) * 100 + COUNT(*) FROM \"Dos.dbf\"", false, "404"},
    };
    for (const Case& c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        SCOPED_TRACE(sql.toStdString());
        SqlConnection conn(dir.path());
        if (*c.made != 0)
            conn.execute(QString::fromUtf8(c.made));
        if (c.refused) {
            EXPECT_THROW(SqlStatement(conn, sql), DataError);
            SqlQuery query(conn, sql);
            EXPECT_THROW(query.open(), DataError);
            continue;
        }
        SqlQuery query(conn, sql);
        query.open();
        EXPECT_EQ(firstColumn(query.rows()), QString::fromUtf8(c.rows));
        SqlStatement statement(conn, sql);
        EXPECT_EQ(firstColumn(statement), QString::fromUtf8(c.rows)) << statement.preparedSql().toStdString();
    }
}

// A table joined by the columns it shares (USING, NATURAL) is one the
// statement reads, whether or not another of its columns is named: it is
// told among the statement's tables, and read afresh when another
// connection has changed it since.
TEST_F(CrossPageComparison, ATableJoinedBySharedColumnsIsReadAfresh)
{
    makeTable(dir.path(), QStringLiteral("Dos2.dbf"), {c("NAZ", 20), n("K", 2)}, {{QStringLiteral("ІВАН"), 1}});
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM \"Dos.dbf\" d JOIN \"Win.dbf\" w USING (K)");
    SqlConnection conn(dir.path());
    {
        SqlStatement statement(conn, sql);
        EXPECT_TRUE(statement.tables().contains(QStringLiteral("Win.dbf"), Qt::CaseInsensitive))
            << statement.tables().join(u',').toStdString();
        EXPECT_EQ(firstColumn(statement), QStringLiteral("3"));
    }
    {
        SqlConnection other(dir.path());
        EXPECT_EQ(other.execute(QStringLiteral("DELETE FROM \"Win.dbf\" WHERE K = 1")), 1);
    }
    SqlStatement again(conn, sql);
    EXPECT_EQ(firstColumn(again), QStringLiteral("2"));
    SqlStatement natural(conn, QStringLiteral("SELECT COUNT(*) FROM \"Dos.dbf\" NATURAL JOIN \"Dos2.dbf\""));
    EXPECT_TRUE(natural.tables().contains(QStringLiteral("Dos2.dbf"), Qt::CaseInsensitive))
        << natural.tables().join(u',').toStdString();
    EXPECT_EQ(firstColumn(natural), QStringLiteral("1"));
}

// The writes find their rows by these forms too, and each table keeps the
// text it is given in its own page: the cp1251 table its Ґ, the cp866 one
// the nearest it has.
TEST_F(CrossPageComparison, WritesFindTheirRowsByRowListsDistinctnessAndSearches)
{
    struct Case {
        const char* sql;
        int changed;
    };
    const Case cases[] = {
        {"UPDATE \"Win.dbf\" SET K = K + 10 WHERE (K, NAZ) IN ((1, (SELECT NAZ FROM \"Dos.dbf\" WHERE K = 1)), "
         "(2, (SELECT NAZ FROM \"Dos.dbf\" WHERE K = 2)))",
         2},
        {"DELETE FROM \"Win.dbf\" WHERE NAZ IS NOT DISTINCT FROM (SELECT NAZ FROM \"Dos.dbf\" WHERE K = 3)", 1},
        {"INSERT INTO \"Dos.dbf\" (NAZ, K) SELECT w.NAZ, w.K + 20 FROM \"Win.dbf\" w "
         "WHERE instr(w.NAZ, (SELECT trim(NAZ) FROM \"Dos.dbf\" WHERE K = 2)) > 0",
         1},
    };
    SqlConnection conn(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(conn.execute(QString::fromUtf8(c.sql)), c.changed);
    }
    SqlQuery win(conn, QStringLiteral("SELECT K FROM \"Win.dbf\" ORDER BY K"));
    win.open();
    EXPECT_EQ(firstColumn(win.rows()), QStringLiteral("5,11,12"));
    DbfFile winFile = DbfFile::open(dir.file(QStringLiteral("Win.dbf")));
    EXPECT_EQ(rawField(winFile, 1, QStringLiteral("NAZ")).trimmed(),
              codepage::encode(TextCodec::Cp1251, QStringLiteral("ҐАНОК")));
    DbfFile dosFile = DbfFile::open(dir.file(QStringLiteral("Dos.dbf")));
    ASSERT_EQ(dosFile.recordCount(), 5);
    EXPECT_EQ(rawField(dosFile, 4, QStringLiteral("NAZ")).trimmed(),
              codepage::encode(TextCodec::Cp866, QStringLiteral("ГАНОК")));
}

// A text of the statement, written in it or bound, set in order against
// texts of both pages (a compound query's column, an expression of both)
// selects the rows it selects over a copy of the folder in the cp866 page
// alone: a lone І sorts there as the letter, after Г and before Й, not as
// the Latin I the cp866 tables keep it as, which sorts before every
// Cyrillic letter.
TEST_F(CrossPageComparison, ATextSetInOrderAgainstBothPagesSelectsAsInOnePage)
{
    const QString onePage = dir.file(QStringLiteral("cp866"));
    copyInCp866(dir.path(), onePage);
    struct Case {
        const char* sql;
        std::vector<std::pair<const char*, const char*>> values;  // the parameters bound
        const char* rows;                                         // as the copy gives them
    };
    const char* both = "(SELECT NAZ x FROM \"Dos.dbf\" UNION SELECT NAZ FROM \"Win.dbf\")";
    const Case cases[] = {
        {"SELECT x FROM %1 WHERE x > 'І' ORDER BY x", {}, "IВАН,Олена,Петро"},
        {"SELECT x FROM %1 WHERE x < 'І' ORDER BY x", {}, "\"Дар\",ГАНОК"},
        {"SELECT x FROM %1 WHERE x >= :a AND x < 'П' ORDER BY x", {{"a", "І"}}, "IВАН,Олена"},
        {"SELECT x FROM %1 WHERE x BETWEEN :a AND :b ORDER BY x", {{"a", "І"}, {"b", "ІЯ"}}, "IВАН"},
        {"SELECT x FROM %1 WHERE x NOT BETWEEN 'і' AND 'ія' ORDER BY x", {}, "\"Дар\",ГАНОК,Олена,Петро"},
        {"SELECT x FROM %1 WHERE x > (SELECT 'І') ORDER BY x", {}, "IВАН,Олена,Петро"},
        {"SELECT COUNT(*) FROM (SELECT NAZ x FROM \"Dos.dbf\" UNION ALL SELECT NAZ FROM \"Win.dbf\") "
         "GROUP BY x HAVING min(x) <= 'І' ORDER BY 1",
         {},
         "2,2"},
        {"SELECT d.K FROM \"Dos.dbf\" d LEFT JOIN \"Win.dbf\" w ON w.K = d.K WHERE coalesce(w.NAZ, d.NAZ) > 'І' "
         "ORDER BY 1",
         {},
         "1,4"},
        {"SELECT d.K FROM \"Dos.dbf\" d LEFT JOIN \"Win.dbf\" w ON w.K = d.K WHERE :a < coalesce(w.NAZ, d.NAZ) "
         "ORDER BY 1",
         {{"a", "І"}},
         "1,4"},
        {"SELECT d.K FROM \"Dos.dbf\" d JOIN \"Win.dbf\" w ON w.K = d.K WHERE CASE WHEN d.K = 1 THEN d.NAZ "
         "ELSE w.NAZ END > 'І' ORDER BY 1",
         {},
         "1"},
        {"SELECT d.K FROM \"Dos.dbf\" d JOIN \"Win.dbf\" w ON w.K = d.K WHERE trim(w.NAZ) || trim(d.NAZ) >= 'і' "
         "ORDER BY 1",
         {},
         "1"},
        {"SELECT d.K, w.K FROM \"Dos.dbf\" d, \"Win.dbf\" w WHERE w.NAZ BETWEEN 'І' AND d.NAZ ORDER BY 1, 2",
         {},
         "1|1,4|1,4|5"},
        {"SELECT d.K FROM \"Dos.dbf\" d JOIN \"Win.dbf\" w ON w.K = d.K WHERE max(w.NAZ, d.NAZ) > 'І' ORDER BY 1",
         {},
         "1"},
        {"SELECT d.K FROM \"Dos.dbf\" d JOIN \"Win.dbf\" w ON w.K = d.K WHERE min(w.NAZ, d.NAZ) < :a ORDER BY 1",
         {{"a", "І"}},
         "2,3"},
        {"SELECT d.K, w.K FROM \"Dos.dbf\" d, \"Win.dbf\" w WHERE d.NAZ BETWEEN :a AND w.NAZ ORDER BY 1, 2",
         {{"a", "І"}},
         "1|1,1|5"},
    };
    for (const Case& c : cases) {
        const QString sql = QString::fromUtf8(c.sql).replace(QStringLiteral("%1"), QLatin1String(both));
        SCOPED_TRACE(sql.toStdString());
        expectAsInOnePage(dir.path(), onePage, sql, boundValues(c.values), c.rows);
    }
}

// A parameter numbered ("?2") or named with "@" or "$" is compared as its
// table stores its texts, as a ":name" one is, and binds by its own name:
// a parameter compared in both pages goes by a name for each, which takes
// no number another parameter names, and ":a" and "?1", which the engine
// would count as one, are two.
TEST_F(CrossPageComparison, AParameterOfEveryFormBindsByItsNameInEitherPage)
{
    const QString onePage = dir.file(QStringLiteral("cp866"));
    copyInCp866(dir.path(), onePage);
    struct Case {
        const char* condition;
        std::vector<std::pair<const char*, const char*>> values;
        const char* rows;
    };
    const Case cases[] = {
        {"d.NAZ = :a AND w.NAZ = :a AND d.K = ?2", {{"a", "ІВАН"}, {"2", "1"}}, "1|1"},
        {"d.NAZ = :a AND w.NAZ = :a AND d.K = ?3 - 1", {{"a", "ҐАНОК"}, {"3", "3"}}, "2|2"},
        {"d.NAZ = :a AND w.NAZ = ?1", {{"a", "ІВАН"}, {"1", "«Дар»"}}, "1|3"},
        {"d.NAZ = ?1 AND w.NAZ = :a AND d.K = w.K", {{"a", "ІВАН"}, {"1", "ІВАН"}}, "1|1"},
        {"d.NAZ = ?3 AND w.NAZ = ?3 AND d.K = ?2", {{"3", "ІВАН"}, {"2", "1"}}, "1|1"},
        {"d.NAZ = @a AND w.NAZ = $a", {{"a", "«Дар»"}}, "3|3"},
        {"instr(d.NAZ, ?1) AND instr(w.NAZ, ?1)", {{"1", "Ґ"}}, "2|2"},
        {"d.NAZ = ?1 AND w.K = 5", {{"1", "ІВАН"}}, "1|5"},
    };
    for (const Case& c : cases) {
        const QString sql = QStringLiteral("SELECT d.K, w.K FROM \"Dos.dbf\" d, \"Win.dbf\" w WHERE %1 ORDER BY 1, 2")
                                .arg(QString::fromUtf8(c.condition));
        SCOPED_TRACE(sql.toStdString());
        expectAsInOnePage(dir.path(), onePage, sql, boundValues(c.values), c.rows);
    }
}

// A comparison with a compound query's column of both pages written as a
// term of GROUP BY, ORDER BY or a window's PARTITION BY, or as a column of a
// SELECT named without AS, compares as over a copy of the folder in the
// cp866 page alone: the order the term is given does not decide the
// comparison, and the name is no part of what is compared. A column of the
// result named by its alias holds the texts of its expression.
TEST_F(CrossPageComparison, AComparisonGroupedByOrNamedWithoutAsComparesAsInOnePage)
{
    const QString onePage = dir.file(QStringLiteral("cp866"));
    copyInCp866(dir.path(), onePage);
    struct Case {
        const char* sql;
        const char* value;  // bound to :a, if anything
        const char* rows;   // as the copy gives them
    };
    const char* both = "(SELECT NAZ x FROM \"Dos.dbf\" UNION ALL SELECT NAZ FROM \"Win.dbf\")";
    const Case cases[] = {
        {"SELECT x = 'ІВАН', COUNT(*) FROM %1 GROUP BY x = 'ІВАН' ORDER BY 1", nullptr, "0|6,1|2"},
        {"SELECT COUNT(*) FROM %1 GROUP BY x IS :a ORDER BY 1", "«Дар»", "2,6"},
        {"SELECT COUNT(*) FROM %1 GROUP BY x IN (:a, 'x') ORDER BY 1", "ҐАНОК", "2,6"},
        {"SELECT DISTINCT COUNT(*) OVER (PARTITION BY x = 'ҐАНОК') FROM %1 ORDER BY 1", nullptr, "2,6"},
        {"SELECT x FROM %1 ORDER BY x <> :a, x LIMIT 2", "ІВАН", "IВАН,IВАН"},
        {"SELECT COUNT(*) FROM (SELECT x = 'ІВАН' y FROM %1) WHERE y", nullptr, "2"},
        {"SELECT COUNT(*) FROM (SELECT d.NAZ = w.NAZ y FROM \"Dos.dbf\" d, \"Win.dbf\" w) WHERE y", nullptr, "3"},
        // A column of the result named by its alias.
        {"SELECT coalesce(w.NAZ, d.NAZ) c FROM \"Dos.dbf\" d LEFT JOIN \"Win.dbf\" w ON w.K = d.K WHERE c LIKE 'І%'",
         nullptr, "IВАН"},
        {"SELECT coalesce(w.NAZ, d.NAZ) c FROM \"Dos.dbf\" d LEFT JOIN \"Win.dbf\" w ON w.K = d.K GROUP BY c "
         "HAVING instr(c, :a) ORDER BY 1",
         "Ґ", "ГАНОК"},
        {"SELECT COUNT(*) FROM (SELECT w.NAZ IN (d.NAZ, 'x') y, d.K FROM \"Dos.dbf\" d, \"Win.dbf\" w) WHERE y",
         nullptr, "3"},
    };
    for (const Case& c : cases) {
        const QString sql = QString::fromUtf8(c.sql).replace(QStringLiteral("%1"), QLatin1String(both));
        SCOPED_TRACE(sql.toStdString());
        QVariantMap values;
        if (c.value)
            values.insert(QStringLiteral("a"), QString::fromUtf8(c.value));
        expectAsInOnePage(dir.path(), onePage, sql, values, c.rows);
    }
}

// trim(), ltrim() and rtrim() of two take off the characters of the second
// text as a cp866 table stores them from the first where it is that
// table's, as over a copy of the folder in the cp866 page alone; where the
// first holds texts of a cp1251 table too, the statement is refused, as
// replace() of such texts is: the characters could be taken off only from
// the text in the cp866 form.
TEST_F(CrossPageComparison, TrimTakesOffTheCharactersAsTheTextsTableStoresThem)
{
    const QString onePage = dir.file(QStringLiteral("cp866"));
    copyInCp866(dir.path(), onePage);
    struct Case {
        const char* sql;
        bool refused;
        const char* rows;  // as the copy gives them
    };
    const Case cases[] = {
        {"SELECT ltrim(d.NAZ, 'І«'), rtrim(w.NAZ, 'Н»') FROM \"Dos.dbf\" d JOIN \"Win.dbf\" w ON w.K = d.K "
         "ORDER BY d.K",
         false, "ВАН|IВА,ГАНОК|ГАНОК,Дар\"|\"Дар"},
        {"SELECT trim(d.NAZ, substr(w.NAZ, 1, 1)) FROM \"Dos.dbf\" d JOIN \"Win.dbf\" w ON w.K = d.K ORDER BY d.K",
         false, "ВАН,АНОК,Дар"},
        {"SELECT d.K FROM \"Dos.dbf\" d JOIN \"Win.dbf\" w ON w.K = d.K WHERE rtrim(d.NAZ, :a) = 'ГАНО' ORDER BY 1",
         false, "2"},
        {"SELECT x FROM (SELECT NAZ x FROM \"Dos.dbf\" UNION SELECT NAZ FROM \"Win.dbf\") WHERE trim(x, 'І') = 'ВАН'",
         true, ""},
        {"SELECT trim(w.NAZ, substr(d.NAZ, 1, 1)) FROM \"Dos.dbf\" d JOIN \"Win.dbf\" w ON w.K = d.K", true, ""},
    };
    for (const Case& c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        SCOPED_TRACE(sql.toStdString());
        const QVariantMap values{{QStringLiteral("a"), QStringLiteral("К")}};
        if (c.refused) {
            SqlConnection conn(dir.path());
            EXPECT_THROW(SqlStatement(conn, sql), DataError);
            continue;
        }
        expectAsInOnePage(dir.path(), onePage, sql, values, c.rows);
    }
}
