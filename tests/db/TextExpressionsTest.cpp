// Ukrainian text computed in a statement (folded, trimmed, joined, chosen by
// a CASE) is folded, ordered and compared as the tables' text columns are,
// over tables of either code page and by whichever road the statement
// takes; numbers, dates and a collation the statement names keep their own
// order.
#include "DbTestTables.h"

#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace dbtest;

namespace {

const QString kTables[] = {QStringLiteral("Dos.dbf"), QStringLiteral("Win.dbf")};

class TextExpressions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The DOS table keeps ґ as г and і as the Latin i; the order is the
        // same in both.
        const Rows rows = {
            {QStringLiteral("ґудзик"), 1, QDate(2024, 2, 1)}, {QStringLiteral("Яків"), 2, QDate(2023, 12, 31)},
            {QStringLiteral("Ігор"), 3, QDate(2024, 1, 10)},  {QStringLiteral("андрій"), 4, QDate(2022, 6, 30)},
            {QStringLiteral("Єва"), 5, QDate(2024, 3, 5)},    {QStringLiteral("їжак"), 6, QDate(2021, 1, 1)},
            {QStringLiteral("Борис"), 7, QDate(2024, 1, 9)},  {QStringLiteral("Гнат"), 8, QDate(2023, 7, 7)},
        };
        const DbfFieldDefs fields = {c("NAZ", 20), n("K", 3), d("DA")};
        makeTable(dir.path(), QStringLiteral("Dos.dbf"), fields, rows, codepage::kMarkCp866);
        makeTable(dir.path(), QStringLiteral("Win.dbf"), fields, rows, codepage::kMarkCp1251);
    }

    // The first column of the statement's rows as text, the statement run
    // as written and again with a tail that no plain read takes, so that
    // the engine runs it.
    std::vector<std::vector<QString>> bothRoads(const QString& sql)
    {
        std::vector<std::vector<QString>> results;
        for (const QString& text : {sql, sql + QStringLiteral(" LIMIT -1 OFFSET 0")}) {
            SqlConnection connection(dir.path());
            SqlQuery query(connection, text);
            query.open();
            std::vector<QString> values;
            for (int r = 0; r < query.rows().rowCount(); ++r)
                values.push_back(query.rows().value(r, 0).toString());
            results.push_back(values);
        }
        return results;
    }

    testsupport::TempFolder dir;
};

std::vector<QString> keys(std::initializer_list<int> ks)
{
    std::vector<QString> out;
    for (const int k : ks)
        out.push_back(QString::number(k));
    return out;
}

TEST_F(TextExpressions, UpperAndLowerFoldEveryLetterOfBothPages)
{
    struct Case {
        const char* sql;
        std::vector<QString> dos;
        std::vector<QString> win;
    };
    const Case cases[] = {
        {"SELECT upper(NAZ) FROM %1 WHERE K = 1", {QStringLiteral("ГУДЗИК")}, {QStringLiteral("ҐУДЗИК")}},
        {"SELECT lower(NAZ) FROM %1 WHERE K = 3", {QStringLiteral("iгор")}, {QStringLiteral("ігор")}},
        {"SELECT upper(NAZ) FROM %1 WHERE K = 6", {QStringLiteral("ЇЖАК")}, {QStringLiteral("ЇЖАК")}},
        {"SELECT lower(NAZ) FROM %1 WHERE K = 5", {QStringLiteral("єва")}, {QStringLiteral("єва")}},
        {"SELECT upper(NAZ) || lower('ABC') FROM %1 WHERE K = 7",
         {QStringLiteral("БОРИСabc")},
         {QStringLiteral("БОРИСabc")}},
        {"SELECT upper(NULL) IS NULL FROM %1 WHERE K = 7", {QStringLiteral("1")}, {QStringLiteral("1")}},
        // Folded text meets the text the statement gives, in the table's page.
        {"SELECT K FROM %1 WHERE upper(NAZ) = 'ЯКІВ'", keys({2}), keys({2})},
        {"SELECT K FROM %1 WHERE lower(NAZ) LIKE 'ґуд%'", keys({1}), keys({1})},
        {"SELECT K FROM %1 WHERE upper(NAZ) = upper('Їжак')", keys({6}), keys({6})},
    };
    for (const Case& c : cases) {
        for (const QString& table : kTables) {
            const QString sql = QString::fromUtf8(c.sql).arg(table);
            SCOPED_TRACE(sql.toStdString());
            for (const auto& values : bothRoads(sql))
                EXPECT_EQ(values, table == kTables[0] ? c.dos : c.win);
        }
    }
}

TEST_F(TextExpressions, ComputedTextIsOrderedAndComparedByTheAlphabet)
{
    // андрій Борис Гнат ґудзик Єва Ігор їжак Яків
    const std::vector<QString> alphabet = keys({4, 7, 8, 1, 5, 3, 6, 2});
    const std::vector<QString> backwards(alphabet.rbegin(), alphabet.rend());
    struct Case {
        const char* sql;
        std::vector<QString> keys;
    };
    const Case cases[] = {
        {"SELECT K FROM %1 ORDER BY NAZ", alphabet},
        {"SELECT K FROM %1 ORDER BY trim(NAZ)", alphabet},
        {"SELECT K FROM %1 ORDER BY NAZ || ''", alphabet},
        {"SELECT K FROM %1 ORDER BY upper(NAZ)", alphabet},
        {"SELECT K FROM %1 ORDER BY lower(NAZ) DESC", backwards},
        {"SELECT K FROM %1 ORDER BY CASE WHEN K > 0 THEN NAZ END", alphabet},
        {"SELECT K, alltrim(NAZ) AS T FROM %1 ORDER BY T", alphabet},
        {"SELECT K, alltrim(NAZ) T FROM %1 ORDER BY t ASC, K", alphabet},
        {"SELECT K, trim(NAZ) FROM %1 ORDER BY 2", alphabet},
        {"SELECT min(K) FROM %1 GROUP BY upper(NAZ)", alphabet},
        {"SELECT K FROM (SELECT K, row_number() OVER (ORDER BY NAZ || '') AS R FROM %1) ORDER BY R", alphabet},
        {"SELECT K FROM %1 WHERE NAZ = (SELECT max(NAZ || '') FROM %1)", keys({2})},
        {"SELECT K FROM %1 WHERE upper(NAZ) = (SELECT min(upper(NAZ)) FROM %1)", keys({4})},
        {"SELECT K FROM %1 WHERE trim(NAZ) < 'Д' ORDER BY NAZ", keys({4, 7, 8, 1})},
        {"SELECT K FROM %1 WHERE upper(NAZ) >= 'Ж' ORDER BY NAZ", keys({3, 6, 2})},
        {"SELECT K FROM %1 WHERE trim(NAZ) BETWEEN 'В' AND 'Ж' ORDER BY NAZ", keys({8, 1, 5})},
        {"SELECT K FROM %1 WHERE (CASE WHEN K > 0 THEN NAZ END) > 'Ж' ORDER BY K", keys({2, 3, 6})},
        // Computed columns of a table in the FROM or the WITH.
        {"SELECT K FROM (SELECT K, trim(NAZ) AS T FROM %1) ORDER BY T", alphabet},
        {"WITH w(k, t) AS (SELECT K, NAZ || '' FROM %1) SELECT k FROM w ORDER BY t", alphabet},
        {"SELECT K FROM (SELECT K, upper(NAZ) U FROM %1) WHERE U > 'Ж' ORDER BY K", keys({2, 3, 6})},
        // Two pages in one statement.
        {"SELECT K, trim(NAZ) AS T FROM %1 WHERE K < 5 UNION ALL SELECT K, trim(NAZ) FROM Dos.dbf WHERE K >= 5 "
         "ORDER BY T",
         alphabet},
        {"SELECT K, NAZ || '' FROM %1 WHERE K < 5 UNION SELECT K, NAZ || '' FROM Dos.dbf WHERE K >= 5 ORDER BY NAZ || "
         "''",
         alphabet},
        {"SELECT a.K FROM %1 a JOIN Dos.dbf b ON a.K = b.K ORDER BY a.NAZ || b.NAZ", alphabet},
        // Numbers and dates keep their order.
        {"SELECT K FROM %1 ORDER BY K + 0 DESC", keys({8, 7, 6, 5, 4, 3, 2, 1})},
        {"SELECT K FROM %1 ORDER BY str(K, 3)", keys({1, 2, 3, 4, 5, 6, 7, 8})},
        {"SELECT K FROM %1 ORDER BY DA || ''", keys({6, 4, 8, 2, 7, 3, 1, 5})},
        {"SELECT K FROM %1 WHERE DA || '' > '2024-01-09' ORDER BY DA", keys({3, 1, 5})},
        {"SELECT K FROM %1 WHERE K * 2 < 7 ORDER BY K", keys({1, 2, 3})},
        // A collation the statement names keeps its meaning: bytes.
        {"SELECT K FROM %1 WHERE K IN (2, 4, 5, 7) ORDER BY trim(NAZ) COLLATE BINARY", keys({5, 7, 2, 4})},
        {"SELECT K FROM %1 WHERE K IN (2, 4, 5, 7) ORDER BY upper(NAZ) COLLATE NOCASE", keys({5, 4, 7, 2})},
        {"SELECT K FROM %1 WHERE K IN (2, 4, 5, 7) AND trim(NAZ) COLLATE BINARY < 'Б'", keys({5})},
    };
    for (const Case& c : cases) {
        for (const QString& table : kTables) {
            const QString sql = QString::fromUtf8(c.sql).arg(table);
            SCOPED_TRACE(sql.toStdString());
            for (const auto& values : bothRoads(sql))
                EXPECT_EQ(values, c.keys);
        }
    }
}

TEST_F(TextExpressions, ResultColumnsKeepTheNamesTheStatementGivesThem)
{
    SqlConnection connection(dir.path());
    SqlQuery query(connection, QStringLiteral("SELECT max(NAZ || ''), upper(NAZ)  <  'Ж', (SELECT min(trim(NAZ)) FROM "
                                              "Win.dbf) AS M, K FROM Win.dbf GROUP BY K ORDER BY trim(NAZ)"));
    query.open();
    QStringList names;
    for (int f = 0; f < query.rows().fieldCount(); ++f)
        names.push_back(query.rows().field(f).name);
    EXPECT_EQ(names, QStringList({QStringLiteral("max(NAZ || '')"), QStringLiteral("upper(NAZ)  <  'Ж'"),
                                  QStringLiteral("M"), QStringLiteral("K")}));
    EXPECT_EQ(query.rows().value(0, 2).toString(), QStringLiteral("андрій"));
}

}  // namespace
