// Ukrainian text computed in a statement is folded as the tables' text
// columns hold it, over tables of either code page and by whichever road
// the statement takes.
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

}  // namespace
