// Tables another program changed the structure of: a field dropped that the
// program's statements name, a sum field left without decimals, a date
// field made text or a number.
#include "DbTestTables.h"

#include "db/DataError.h"
#include "db/MemTable.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "dbf/DbfError.h"
#include "support/TestSupport.h"

#include <QDate>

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
        {QVariant(1200.5),
         "Число 1 200.5 не можна зберегти в полі «S» файлу PM.dbf без втрати: поле вміщує лише цілі числа."},
        {QVariant(-0.01),
         "Число -0.01 не можна зберегти в полі «S» файлу PM.dbf без втрати: поле вміщує лише цілі числа."},
        {QVariant(QStringLiteral("12,25")),
         "Число 12,25 не можна зберегти в полі «S» файлу PM.dbf без втрати: поле вміщує лише цілі числа."},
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

// A date field another program turned into text or a number: a register's
// period set against it would match nothing and show an empty register, so
// the load is refused naming the file and the field, whether the statement
// is read straight from the file or by the engine. The date field as made
// finds its row; a date left empty compares with nothing, as before.
TEST(ForeignLayoutStatements, ADateSetAgainstAFieldOfNoDatesIsRefusedNamingIt)
{
    struct Layout {
        const char* name;
        DbfFieldDef date;
        QVariant stored;
    };
    const Layout layouts[] = {
        {"text YYYYMMDD", c("DA", 8), QStringLiteral("20261218")},
        {"text dd.mm.yyyy", c("DA", 10), QStringLiteral("18.12.2026")},
        {"number", n("DA", 8), qlonglong(20261218)},
        {"date", d("DA"), QDate(2026, 12, 18)},
    };
    const char* const statements[] = {
        // read straight from the file
        "SELECT *, rowid AS RECNO FROM \"PM.dbf\" WHERE DA BETWEEN :stDA AND :finDA AND SK = :sk",
        "SELECT ND FROM PM.dbf WHERE DA = :stDA",
        // by the engine
        "SELECT p.ND FROM PM.dbf p WHERE p.DA >= :stDA AND p.DA <= :finDA ORDER BY upper(p.ND)",
        "SELECT count(*) AS N FROM PM.dbf WHERE :stDA <= DA AND SK IN (SELECT SK FROM PM.dbf)",
    };
    for (const Layout& layout : layouts) {
        testsupport::TempFolder dir;
        makeTable(dir.path(), QStringLiteral("PM.dbf"), {c("ND", 10), layout.date, n("SK", 1)},
                  {{QStringLiteral("1"), layout.stored, qlonglong(1)}});
        const bool dates = layout.date.type == DbfType::Date;
        for (const char* sql : statements) {
            SCOPED_TRACE(std::string(layout.name) + ": " + sql);
            SqlConnection connection(dir.path());
            SqlQuery query(connection, QString::fromUtf8(sql));
            query.setParameter(QStringLiteral("stDA"), QDate(2026, 12, 18));
            query.setParameter(QStringLiteral("finDA"), QDate(2026, 12, 31));
            query.setParameter(QStringLiteral("sk"), 1);
            QString message;
            try {
                query.open();
            } catch (const DataError& e) {
                message = e.message();
            }
            if (dates) {
                EXPECT_EQ(message, QString());
                ASSERT_EQ(query.rows().rowCount(), 1);
                continue;
            }
            EXPECT_EQ(message,
                      QStringLiteral("Помилка запиту (PM.dbf): Поле «DA» файлу PM.dbf не є полем дати: дату в ньому "
                                     "не зберегти й записів за датою не відібрати."));
            // A date left empty binds nothing to compare, which finds no row.
            query.setParameter(QStringLiteral("stDA"), QDate());
            query.setParameter(QStringLiteral("finDA"), QDate());
            EXPECT_NO_THROW(query.open());
        }
    }
}
