// Tables another program changed the structure of: a field dropped that the
// program's statements name, a sum field left without decimals.
#include "DbTestTables.h"

#include "db/DataError.h"
#include "db/MemTable.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "dbf/DbfError.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace dbtest;

// A field the program names that another program dropped: each statement
// that names it is refused in the user's words, naming the table and the
// field, and writes nothing.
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

// A register's buffer loaded from a table another program changed so that
// its sum field keeps no decimals (N 17.0): a number with a fraction is
// refused whole, naming the field and its layout, by the edit buffer and by
// a change of a row alike, and the buffer keeps what it held; whole numbers
// go in as before.
TEST(ForeignLayoutStatements, AFractionIsNotRoundedIntoAFieldWithoutDecimals)
{
    testsupport::TempFolder dir;
    makeTable(dir.path(), QStringLiteral("PM.dbf"), {c("ND", 10), n("S", 17)}, {{QStringLiteral("1"), 100}});
    SqlConnection connection(dir.path());
    SqlQuery load(connection, QStringLiteral("SELECT *, rowid AS RECNO FROM \"PM.dbf\""));
    load.open();
    MemTable& buffer = load.rows();
    struct Case {
        QVariant value;
        const char* refusal;  // nullptr: kept
    };
    const Case cases[] = {
        {QVariant(1200.5), "Поле S: значення 1200.5 не вміщується в поле N 17.0 без втрати знаків після крапки"},
        {QVariant(-0.01), "Поле S: значення -0.01 не вміщується в поле N 17.0 без втрати знаків після крапки"},
        {QVariant(QStringLiteral("12,25")),
         "Поле S: значення 12,25 не вміщується в поле N 17.0 без втрати знаків після крапки"},
        {QVariant(1200.0), nullptr},
        {QVariant(qlonglong(7)), nullptr},
        {QVariant(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        const auto refusalOf = [](const std::function<void()>& write) {
            try {
                write();
            } catch (const DbfError& e) {
                EXPECT_TRUE(e.refusal() != nullptr);
                return e.message();
            }
            return QString();
        };
        buffer.setCurrentRow(0);
        buffer.edit();
        EXPECT_EQ(refusalOf([&] { buffer.setFieldValue(u"S", c.value); }),
                  QString::fromUtf8(c.refusal ? c.refusal : ""));
        EXPECT_EQ(buffer.fieldValue(u"S"),
                  c.refusal ? QVariant(qlonglong(100)) : MemTable::convert(buffer.field(1), c.value));
        buffer.cancel();
        EXPECT_EQ(refusalOf([&] { buffer.setValue(0, 1, c.value); }), QString::fromUtf8(c.refusal ? c.refusal : ""));
        EXPECT_EQ(buffer.value(0, 1),
                  c.refusal ? QVariant(qlonglong(100)) : MemTable::convert(buffer.field(1), c.value));
        buffer.setValue(0, 1, qlonglong(100));
    }
}
