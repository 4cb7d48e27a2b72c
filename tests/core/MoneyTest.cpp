#include "core/messages/FieldLabels.h"
#include "core/registers/StoredRows.h"
#include "core/values/Money.h"
#include "core/settings/SumFormat.h"
#include "db/DataError.h"
#include "db/MemTable.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "dbf/DbfError.h"
#include "dbf/DbfFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

TEST(Money, ParsesComparesAndFormats)
{
    EXPECT_EQ(Money::parse(QStringLiteral("1 234,56"))->kopecks(), 123456);
    EXPECT_EQ(Money::parse(QStringLiteral("-0.01"))->kopecks(), -1);
    EXPECT_FALSE(Money::parse(QStringLiteral("12a")).has_value());
    EXPECT_FALSE(Money::parse(QString()).has_value());
    EXPECT_EQ(Money::fromDouble(0.1 + 0.2).kopecks(), 30);
    EXPECT_TRUE(Money::fromDouble(1000.00) < Money::fromDouble(1000.01));
    EXPECT_EQ(Money::fromDouble(600.0) + Money::fromKopecks(1), Money::fromKopecks(60001));
    EXPECT_EQ(Money::fromKopecks(123456789).toGroupedString(), QStringLiteral("1 234 567,89"));
    EXPECT_EQ(Money::fromKopecks(-123456).toGroupedString(), QStringLiteral("-1 234,56"));
    EXPECT_EQ(Money::fromKopecks(5).toString(), QStringLiteral("0.05"));
}

// A digit string beyond what 64 bits of kopecks count is no sum: it is
// refused, never wrapped into another sum, typed in hryvnias or in thousands.
TEST(Money, ADigitStringTooLongForKopecksIsRefused)
{
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    struct Case {
        const char* text;
        bool thousands;
        std::optional<std::int64_t> kopecks;
    };
    const Case cases[] = {
        {"92233720368547758.07", false, kMax},          {"92 233 720 368 547 758,07", false, kMax},
        {"92233720368547758.08", false, std::nullopt},  {"-92233720368547758.08", false, std::nullopt},
        {"92233720368547759", false, std::nullopt},     {"99999999999999999999999", false, std::nullopt},
        {"92233720368547758.075", false, std::nullopt},  // rounds past the last kopeck
        {"92233720368547.758", true, kMax / 100 * 100}, {"92233720368547.759", true, std::nullopt},
        {"-92233720368547.759", true, std::nullopt},    {"9999999999999999.999", true, std::nullopt},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        const std::optional<Money> parsed = c.thousands ? ParseThousands(text) : Money::parse(text);
        ASSERT_EQ(parsed.has_value(), c.kopecks.has_value()) << c.text;
        if (parsed) {
            EXPECT_EQ(parsed->kopecks(), *c.kopecks) << c.text;
        }
    }
}

// A sum put into a money column of known width: the widest that fits goes
// in; one that does not is refused naming every digit as it was typed, not
// the double it would have become (1234567890123456.78 is no double).
TEST(Money, ASumTooWideForItsColumnIsRefusedWithItsOwnDigits)
{
    MemField s0{QStringLiteral("S0"), MemFieldType::Number, 15, 2};
    MemField n{QStringLiteral("N"), MemFieldType::Integer, 12, 0};
    MemField unknownWidth{QStringLiteral("F"), MemFieldType::Number, 0, 2};  // width unknown
    MemTable table(MemFields{s0, n, unknownWidth});
    struct Case {
        const char* field;
        std::int64_t kopecks;
        const char* refusal;  // nullptr: stored
    };
    const Case cases[] = {
        {"S0", 99999999999999, nullptr},
        {"S0", -9999999999999, nullptr},
        {"S0", 100000000000000, "Поле S0: значення 1000000000000.00 не вміщується в поле N 15.2"},
        {"S0", -99999999999999, "Поле S0: значення -999999999999.99 не вміщується в поле N 15.2"},
        {"S0", 123456789012345678, "Поле S0: значення 1234567890123456.78 не вміщується в поле N 15.2"},
        {"N", 99999999999900, nullptr},
        {"N", 100000000000000, "Поле N: значення 1000000000000.00 не вміщується в поле N 12.0"},
        {"F", 123456789012345678, nullptr},
    };
    for (const Case& c : cases) {
        table.append();
        const QString field = QString::fromLatin1(c.field);
        try {
            SetMoneyField(table, field, Money::fromKopecks(c.kopecks));
            EXPECT_EQ(c.refusal, nullptr) << c.kopecks;
            EXPECT_TRUE(table.fieldValue(field).isValid()) << c.kopecks;
        } catch (const DbfError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.refusal ? c.refusal : "stored")) << c.kopecks;
        }
        table.cancel();
    }

    // A window that names the column tells it in its words, with the
    // largest sum the column takes, never the column or its layout.
    const FieldLabels labels{{QStringLiteral("S0"), QStringLiteral("за рік")}};
    table.append();
    try {
        SetMoneyField(table, u"S0", Money::fromKopecks(100000024199900));
        ADD_FAILURE() << "stored";
    } catch (const DbfError& e) {
        EXPECT_EQ(labels.describe(e),
                  QStringLiteral("Число 1 000 000 241 999.00 завелике для поля «за рік»: воно вміщує "
                                 "не більше 999 999 999 999.99."));
    }
    table.cancel();
}

// A register's buffer loaded from a table another program changed so that
// its sum field keeps fewer decimals (N 17.0, N 17.1): a sum whose kopecks
// it would round away is refused whole, in the user's words under the
// window's caption, and nothing reaches the buffer or the table; a sum the
// field keeps whole goes in.
TEST(Money, KopecksAFieldOfFewerDecimalsWouldRoundAwayAreRefused)
{
    struct Case {
        int decimals;  // of the table's S
        std::int64_t kopecks;
        const char* refusal;  // under the caption "Сума"; nullptr: stored
    };
    const Case cases[] = {
        {0, 120050,
         "Число 1 200.50 не можна зберегти в полі «Сума» файлу T.dbf без втрати: поле вміщує лише цілі числа."},
        {0, -1, "Число -0.01 не можна зберегти в полі «Сума» файлу T.dbf без втрати: поле вміщує лише цілі числа."},
        {0, 120000, nullptr},
        {1, 120055,
         "Число 1 200.55 не можна зберегти в полі «Сума» файлу T.dbf без втрати: поле вміщує не більше 1 знака після "
         "крапки."},
        {1, 120050, nullptr},
        {2, 120055, nullptr},
    };
    const FieldLabels labels{{QStringLiteral("S"), QStringLiteral("Сума")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.decimals << " " << c.kopecks);
        testsupport::TempFolder folder;
        DbfFile::create(folder.file(QStringLiteral("T.dbf")),
                        {{QStringLiteral("ND"), DbfType::Character, 10, 0},
                         {QStringLiteral("S"), DbfType::Numeric, 17, c.decimals}},
                        0x65);
        SqlConnection connection(folder.path());
        SqlQuery load(connection, QStringLiteral("SELECT *, rowid AS RECNO FROM \"T.dbf\""));
        load.open();
        MemTable& buffer = load.rows();
        buffer.append();
        buffer.setFieldValue(u"ND", QStringLiteral("1"));
        QString refusal;
        try {
            SetMoneyField(buffer, u"S", Money::fromKopecks(c.kopecks));
        } catch (const DbfError& e) {
            refusal = labels.describe(e);
        }
        EXPECT_EQ(refusal, QString::fromUtf8(c.refusal ? c.refusal : ""));
        if (c.refusal) {
            EXPECT_TRUE(buffer.fieldValue(u"S").isNull());
            continue;
        }
        buffer.post();
        connection.execute(QStringLiteral("INSERT INTO \"T.dbf\" (ND, S) VALUES (:ND, :S)"),
                           {{QStringLiteral("ND"), buffer.value(0, u"ND")},
                            {QStringLiteral("S"), buffer.value(0, u"S")}});
        SqlQuery read(connection, QStringLiteral("SELECT S FROM \"T.dbf\""));
        read.open();
        EXPECT_EQ(Money::fromVariant(read.rows().value(0, 0)), Money::fromKopecks(c.kopecks));
    }
}

// The three places that refuse kopecks a field would round away (a sum put
// into a register's buffer, a number put into a buffer column, a register's
// save) tell it in one wording: the field under the window's caption where
// one is known, else by its column, and the table's file always; each keeps
// its own kind of failure.
TEST(Money, KopecksRefusedReadAlikeOnEveryRoad)
{
    testsupport::TempFolder folder;
    DbfFile::create(folder.file(QStringLiteral("T.dbf")),
                    {{QStringLiteral("ND"), DbfType::Character, 10, 0}, {QStringLiteral("S"), DbfType::Numeric, 17, 0}},
                    0x65);
    SqlConnection connection(folder.path());
    SqlQuery load(connection, QStringLiteral("SELECT *, rowid AS RECNO FROM \"T.dbf\""));
    load.open();
    MemTable& buffer = load.rows();
    buffer.append();
    buffer.setFieldValue(u"ND", QStringLiteral("1"));
    buffer.post();
    const Money sum = Money::fromKopecks(120050);
    struct Road {
        const char* name;
        std::function<void()> write;
        bool statement;      // refused as a failed statement (DataError)
        const char* number;  // as told: a sum to its kopecks, a column's number as given
    };
    const Road roads[] = {
        {"a sum into the buffer",
         [&] {
             buffer.edit();
             SetMoneyField(buffer, u"S", sum);
         },
         false, "1 200.50"},
        {"a number into a buffer column", [&] { buffer.setValue(0, buffer.fieldIndex(u"S"), sum.toVariant()); }, false,
         "1 200.5"},
        {"the register's save",
         [&] {
             StoredRows(connection, QStringLiteral("T.dbf"), {QStringLiteral("ND")})
                 .insert(buffer, 0,
                         {{QStringLiteral("ND"), QStringLiteral("2")}, {QStringLiteral("S"), sum.toVariant()}});
         },
         true, "1 200.50"},
    };
    const FieldLabels labels{{QStringLiteral("S"), QStringLiteral("Сума")}};
    const QString wording =
        QStringLiteral("Число %1 не можна зберегти в полі «%2» файлу T.dbf без втрати: поле вміщує лише цілі числа.");
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        try {
            road.write();
            ADD_FAILURE() << "stored";
        } catch (const DbfError& e) {
            EXPECT_EQ(dynamic_cast<const DataError*>(&e) != nullptr, road.statement);
            EXPECT_EQ(e.message(), wording.arg(QString::fromUtf8(road.number), QStringLiteral("S")));
            EXPECT_EQ(labels.describe(e), wording.arg(QString::fromUtf8(road.number), QStringLiteral("Сума")));
        }
        if (buffer.state() != MemTable::State::Browse)
            buffer.cancel();
    }
    SqlQuery read(connection, QStringLiteral("SELECT S FROM \"T.dbf\""));
    read.open();
    EXPECT_EQ(read.rows().rowCount(), 0) << "nothing reached the table";
}

TEST(Money, EverySumGoesThroughAMemoryTableAStatementAndARecordToTheKopeck)
{
    // Sums of 16 digits, which N 17.2 holds and a double does not (it holds
    // the first two as one number), the column's most negative one, the
    // smallest, and a few that a double carries.
    const std::int64_t kopecks[] = {
        9'999'999'999'999'999, 9'999'999'999'999'998, 9'999'999'999'999'990, -999'999'999'999'999, -1, 1, 0,
        99'999'999'999'999,    -9'999'999'999'999};
    testsupport::TempFolder folder;
    const QString path = folder.file(QStringLiteral("T.dbf"));
    DbfFile::create(path, {{QStringLiteral("S"), DbfType::Numeric, 17, 2}}, 0x65);
    SqlConnection connection(folder.path());
    MemTable buffer({{QStringLiteral("S"), MemFieldType::Number, 17, 2}});
    Money total;
    for (const std::int64_t k : kopecks) {
        const Money sum = Money::fromKopecks(k);
        SCOPED_TRACE(sum.toString().toStdString());
        EXPECT_EQ(Money::fromVariant(sum.toVariant()), sum);
        // Through the buffer of a dialog and the register's insert.
        buffer.append();
        SetMoneyField(buffer, u"S", sum);
        buffer.post();
        connection.execute(QStringLiteral("INSERT INTO \"T.dbf\" (S) VALUES (:S)"),
                           {{QStringLiteral("S"), buffer.value(buffer.rowCount() - 1, u"S")}});
        total += sum;
    }
    EXPECT_EQ(MoneySum(buffer, u"S"), total);

    // The bytes of the file, and the rows read back as a register loads them.
    const DbfFile file = DbfFile::open(path);
    SqlQuery read(connection, QStringLiteral("SELECT S FROM \"T.dbf\""));
    read.open();
    ASSERT_EQ(read.rows().rowCount(), int(std::size(kopecks)));
    QByteArray record(file.recordLength(), ' ');
    for (int row = 0; row < read.rows().rowCount(); ++row) {
        const Money sum = Money::fromKopecks(kopecks[row]);
        file.readRecord(row, record.data());
        EXPECT_EQ(record.mid(1).trimmed(), sum.toString().toLatin1());
        EXPECT_EQ(Money::fromVariant(read.rows().value(row, 0)), sum);
    }
}
