// A statement the engine refuses names the tables it reads, whether the
// connection had them open before or not, and whether a query or a
// statement of the connection ran it.
#include "DbTestTables.h"

#include "db/DataError.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "db/SqlStatement.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace dbtest;

TEST(FailedStatementNames, ARefusedStatementNamesItsTablesOnEveryRoad)
{
    testsupport::TempFolder dir;
    makeTable(dir.path(), QStringLiteral("Dos.dbf"), {c("NAZ", 10), n("K", 3)}, {{QStringLiteral("Київ"), 1}});
    makeTable(dir.path(), QStringLiteral("Win.dbf"), {c("NAZ", 10), n("K", 3)}, {{QStringLiteral("Львів"), 1}},
              codepage::kMarkCp1251);
    struct Case {
        const char* sql;
        const char* message;
    };
    const Case cases[] = {
        {"SELECT NOSUCH FROM Win.dbf", "Помилка запиту (Win.dbf): у таблиці немає поля NOSUCH"},
        {"SELECT K FROM Win.dbf WHERE", "Помилка запиту (Win.dbf): incomplete input"},
        {"SELECT K FROM \"Win.dbf\" a JOIN Dos.dbf b ON a.K = b.K",
         "Помилка запиту (Win.dbf, Dos.dbf): ambiguous column name: K"},
        {"UPDATE Dos.dbf SET NOSUCH = 1", "Помилка запиту (Dos.dbf): у таблиці немає поля NOSUCH"},
        {"SELECT K FROM Dos.dbf; SELECT K FROM Win.dbf", "Помилка запиту (Dos.dbf): у тексті більше одного оператора"},
        {"SELECT nosuch(K) FROM Dos.dbf", "Помилка запиту (Dos.dbf): no such function: nosuch"},
    };
    struct Road {
        const char* name;
        std::function<void(SqlConnection&, const QString&)> run;
    };
    const Road roads[] = {
        {"query",
         [](SqlConnection& connection, const QString& sql) {
             SqlQuery query(connection, sql);
             query.open();
         }},
        {"statement",
         [](SqlConnection& connection, const QString& sql) {
             SqlStatement statement(connection, sql);
             statement.step();
         }},
    };
    for (const Case& c : cases) {
        for (const Road& road : roads) {
            for (const bool opened : {false, true}) {
                SCOPED_TRACE(QStringLiteral("%1 by a %2, the tables %3")
                                 .arg(QString::fromUtf8(c.sql), QString::fromLatin1(road.name),
                                      opened ? QStringLiteral("open before") : QStringLiteral("not yet open"))
                                 .toStdString());
                SqlConnection connection(dir.path());
                if (opened)
                    connection.execute(QStringLiteral("SELECT count(*) FROM Dos.dbf, Win.dbf"));
                QString message;
                try {
                    road.run(connection, QString::fromUtf8(c.sql));
                } catch (const DataError& e) {
                    message = e.message();
                }
                EXPECT_EQ(message, QString::fromUtf8(c.message));
            }
        }
    }
}
