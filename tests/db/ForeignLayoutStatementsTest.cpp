// A table from which another program dropped a field the program's
// statements name: each statement that names it is refused in the user's
// words, naming the table and the field, and writes nothing.
#include "DbTestTables.h"

#include "db/DataError.h"
#include "db/SqlConnection.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace dbtest;

TEST(ForeignLayoutStatements, AFieldAnotherProgramDroppedIsNamedAndNothingIsWritten)
{
    testsupport::TempFolder dir;
    // PM.dbf without its purpose NAZ, which the program writes and reads.
    makeTable(dir.path(), QStringLiteral("PM.dbf"), {c("ND", 10), n("S", 17, 2), c("POLUT", 38)},
              {{QStringLiteral("1"), 100.0, QStringLiteral("Світло")}});
    makeTable(dir.path(), QStringLiteral("FINZB.dbf"), {c("NDOC", 16), n("S", 15, 2)}, {{QStringLiteral("Ф-1"), 5.0}});
    struct Case {
        const char* sql;
        const char* message;
    };
    const Case cases[] = {
        {"INSERT INTO PM.dbf (ND, S, NAZ) VALUES ('2', 10, 'оплата')",
         "Помилка запиту (PM.dbf): у таблиці немає поля NAZ"},
        {"UPDATE PM.dbf SET S = 20, NAZ = 'оплата' WHERE ND = '1'",
         "Помилка запиту (PM.dbf): у таблиці немає поля NAZ"},
        {"UPDATE \"PM.dbf\" SET S = 20 WHERE NAZ = ''", "Помилка запиту (PM.dbf): у таблиці немає поля NAZ"},
        {"DELETE FROM PM.dbf WHERE pm.NAZ IS NULL", "Помилка запиту (PM.dbf): у таблиці немає поля NAZ"},
        {"SELECT ND, NAZ FROM PM.dbf", "Помилка запиту (PM.dbf): у таблиці немає поля NAZ"},
        {"SELECT p.ND FROM PM.dbf p JOIN FINZB.dbf f ON f.NDOC = p.NAZ",
         "Помилка запиту (PM.dbf, FINZB.dbf): жодна з таблиць не має поля NAZ"},
    };
    const QByteArray before = testsupport::readFile(dir.file(QStringLiteral("PM.dbf")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        SqlConnection connection(dir.path());
        QString message;
        try {
            connection.execute(QString::fromUtf8(c.sql));
        } catch (const DataError& e) {
            message = e.message();
        }
        EXPECT_EQ(message, QString::fromUtf8(c.message));
        EXPECT_EQ(testsupport::readFile(dir.file(QStringLiteral("PM.dbf"))), before);
    }
}
