// Text through the statements: stored as typed, as its nearest form, or
// refused whole with the field named (never cut, never a "?" for what
// cannot be kept), and a condition's text compared as the table stores it
// on every road a statement takes.
#include "DbTestTables.h"

#include "core/registers/BufferRowSave.h"
#include "core/messages/FieldLabels.h"
#include "db/DataError.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "db/SqlStatement.h"
#include "support/TestSupport.h"

#include <optional>
#include <thread>

using namespace dbtest;

namespace {

class StoredText : public ::testing::Test {
protected:
    void SetUp() override
    {
        makeTable(dir.path(), QStringLiteral("Names.dbf"), {c("NAZ", 20), n("K", 2)},
                  {{QStringLiteral("\"Дар\""), 1}, {QStringLiteral("Інший"), 2}, {QStringLiteral("Дар'я - м'ясо"), 3}});
        makeTable(dir.path(), QStringLiteral("Join.dbf"), {c("NAZ", 20), n("V", 3)}, {{QStringLiteral("«Дар»"), 7}});
        makeTable(dir.path(), QStringLiteral("Narrow.dbf"), {c("NAME", 12), n("K", 2)}, {{QStringLiteral("Було"), 1}});
        makeTable(dir.path(), QStringLiteral("Wide.dbf"), {c("NAME", 20), n("K", 2)},
                  {{QStringLiteral("АБВГДЕЖЗИЙКЛМ"), 1}});
    }

    QStringList narrowNames()
    {
        DbfFile f = DbfFile::open(dir.file(QStringLiteral("Narrow.dbf")));
        QStringList names;
        QByteArray record(f.recordLength(), ' ');
        for (std::int64_t r = 0; r < f.recordCount(); ++r) {
            f.readRecord(r, record.data());
            names << dbfvalue::readText(f.fields()[0], record.constData(), f.codec());
        }
        return names;
    }

    testsupport::TempFolder dir;
};

QString broken()
{
    QString text = QStringLiteral("ТОВ A");
    text += QChar(char16_t(0xD800));  // what a cut leaves of an emoji
    return text + QStringLiteral("B");
}

}  // namespace

TEST_F(StoredText, AValueThatCannotBeKeptWholeIsRefusedWithItsFieldAndNothingWritten)
{
    using R = FieldRefusal::Reason;
    struct Case {
        const char* sql;
        QVariant value;           // bound to :v
        std::optional<R> reason;  // nothing: stored
        const char* stored;       // as the file then reads (the first new row)
    };
    const QString esc = QStringLiteral("A") + QChar(0x1B) + QStringLiteral("B");
    const QString nul = QStringLiteral("A") + QChar(0) + QStringLiteral("B");
    const Case cases[] = {
        {"INSERT INTO \"Narrow.dbf\" (NAME) VALUES ('АБВГДЕЖЗИЙ…')", {}, R::TooLong, nullptr},
        {"INSERT INTO \"Narrow.dbf\" (NAME) VALUES ('АБВГДЕЖЗИЙКЛМ')", {}, R::TooLong, nullptr},
        {"UPDATE \"Narrow.dbf\" SET NAME = :v", QStringLiteral("АБВГДЕЖЗИЙКЛМ"), R::TooLong, nullptr},
        {"INSERT INTO \"Narrow.dbf\" (NAME) VALUES (:v)", broken(), R::Broken, nullptr},
        {"INSERT INTO \"Narrow.dbf\" (NAME) VALUES (:v)", esc, R::Control, nullptr},
        {"INSERT INTO \"Narrow.dbf\" (NAME) VALUES (:v)", nul, R::Control, nullptr},
        {"INSERT INTO \"Narrow.dbf\" (NAME) VALUES ('Кава ☕')", {}, R::Character, nullptr},
        // A copy from a wider field, read without the engine and with it.
        {"INSERT INTO \"Narrow.dbf\" (NAME, K) SELECT NAME, K FROM \"Wide.dbf\"", {}, R::TooLong, nullptr},
        {"INSERT INTO \"Narrow.dbf\" (NAME) SELECT NAME || '' FROM \"Wide.dbf\"", {}, R::TooLong, nullptr},
        // What fits goes in: the three points fill the field exactly.
        {"INSERT INTO \"Narrow.dbf\" (NAME) VALUES ('АБВГДЕЖЗИ…')", {}, std::nullopt, "АБВГДЕЖЗИ..."},
        {"INSERT INTO \"Narrow.dbf\" (NAME) VALUES (:v)", QStringLiteral("АБВГДЕЖЗИЙКЛ   "), std::nullopt,
         "АБВГДЕЖЗИЙКЛ"},
        {"INSERT INTO \"Narrow.dbf\" (NAME) VALUES (:v)", QStringLiteral("A\tB"), std::nullopt, "A\tB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        SetUp();
        SqlConnection conn(dir.path());
        const QVariantMap values = c.value.isValid() ? QVariantMap{{QStringLiteral("v"), c.value}} : QVariantMap();
        if (!c.reason) {
            conn.execute(QString::fromUtf8(c.sql), values);
            EXPECT_EQ(narrowNames(), (QStringList{QStringLiteral("Було"), QString::fromUtf8(c.stored)}));
            continue;
        }
        try {
            conn.execute(QString::fromUtf8(c.sql), values);
            ADD_FAILURE() << "stored: " << narrowNames().join(u'|').toStdString();
        } catch (const DataError& e) {
            ASSERT_NE(e.refusal(), nullptr) << e.message().toStdString();
            EXPECT_EQ(e.refusal()->field, QStringLiteral("NAME"));
            EXPECT_EQ(e.refusal()->reason, *c.reason);
            // No window: the file and the column, as the statement names them.
            EXPECT_TRUE(e.message().contains(QLatin1String("Narrow.dbf"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("«NAME»"))) << e.message().toStdString();
        }
        EXPECT_EQ(narrowNames(), QStringList{QStringLiteral("Було")});
    }
}

// A window that saves names the field by its caption, and leaves out the
// file, the code point and the code page.
TEST_F(StoredText, ARefusalNamesTheFieldByTheCaptionOfTheWindowThatSaves)
{
    SqlConnection conn(dir.path());
    const FieldLabels labels{{QStringLiteral("NAME"), QStringLiteral("Назва одержувача")}};
    // The failure as a window with these captions tells it.
    const auto failure = [&](const QString& value, const FieldLabels& shown) {
        try {
            conn.execute(QStringLiteral("INSERT INTO \"Narrow.dbf\" (NAME) VALUES (:v)"),
                         {{QStringLiteral("v"), value}});
        } catch (const DataError& e) {
            return shown.describe(e);
        }
        return QString();
    };
    EXPECT_EQ(failure(QStringLiteral("Кава ☕"), labels),
              QStringLiteral("Символ «☕» не можна зберегти в полі «Назва одержувача». Замініть його іншим."));
    EXPECT_EQ(failure(QStringLiteral("АБВГДЕЖЗИЙ…"), labels),
              QStringLiteral("Текст у полі «Назва одержувача» задовгий: вміщується не більше 12 знаків. "
                             "Знак «…» зберігається як три крапки."));
    EXPECT_EQ(failure(broken(), labels),
              QStringLiteral("Пошкоджений (розрізаний навпіл) символ не можна зберегти в полі "
                             "«Назва одержувача». Замініть його іншим."));
    EXPECT_EQ(failure(QStringLiteral("Кава ☕"), {}),
              QStringLiteral("Помилка запиту (Narrow.dbf): Файл Narrow.dbf: Символ «☕» не можна зберегти в полі "
                             "«NAME». Замініть його іншим."));
    EXPECT_EQ(narrowNames(), QStringList{QStringLiteral("Було")});
}

// The captions belong to the window and reach no statement: inside the
// window's save, on its thread or another, and after it, the statement
// names the file and the column; the save's report names the caption.
TEST_F(StoredText, AStatementInsideAWindowsSaveKeepsItsOwnWordsAndTheSaveNamesTheCaption)
{
    const QString insert = QStringLiteral("INSERT INTO \"Narrow.dbf\" (NAME) VALUES ('Кава ☕')");
    const auto ownWords = [&] {
        SqlConnection conn(dir.path());
        try {
            conn.execute(insert);
        } catch (const DataError& e) {
            return e.message();
        }
        return QString();
    };
    const QString own = QStringLiteral("Помилка запиту (Narrow.dbf): Файл Narrow.dbf: Символ «☕» не можна зберегти в "
                                       "полі «NAME». Замініть його іншим.");
    MemTable buffer;
    buffer.setFields({{QStringLiteral("NAME"), MemFieldType::Text, 12, 0}});
    testsupport::RecordingSink sink;
    QString inside;
    QString otherThread;
    SqlConnection conn(dir.path());
    const bool saved = SaveBufferRow(
        buffer, true, TextCodec::Cp866, [](MemTable&) {},
        [&] {
            std::thread([&] { otherThread = ownWords(); }).join();
            try {
                conn.execute(insert);
            } catch (const DataError& e) {
                inside = e.message();
                throw;
            }
            return true;
        },
        {}, QString(), FieldLabels{{QStringLiteral("NAME"), QStringLiteral("Назва одержувача")}});
    EXPECT_FALSE(saved);
    EXPECT_EQ(inside, own);
    EXPECT_EQ(otherThread, own);
    EXPECT_EQ(ownWords(), own);
    EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral(
                                    "Символ «☕» не можна зберегти в полі «Назва одержувача». Замініть його іншим.")});
    EXPECT_EQ(narrowNames(), QStringList{QStringLiteral("Було")});
}

// A condition's text finds what the table stored for it: « » “ ” as ", the
// Ukrainian І as the Latin I that cp866 tables hold, on every road.
TEST_F(StoredText, AConditionFindsWhatWasStoredForItsText)
{
    struct Case {
        const char* sql;
        QVariant value;     // bound to :v
        const char* first;  // the first column of the first row
    };
    const QString dar = QStringLiteral("«Дар»");
    const Case cases[] = {
        {"SELECT K FROM \"Names.dbf\" WHERE NAZ = '«Дар»'", {}, "1"},
        {"SELECT K FROM \"Names.dbf\" WHERE NAZ = :v", dar, "1"},
        {"SELECT K FROM \"Names.dbf\" WHERE NAZ = 'Інший'", {}, "2"},
        {"SELECT K FROM \"Names.dbf\" WHERE NAZ = 'Дар’я – м’ясо'", {}, "3"},
        {"SELECT K FROM \"Names.dbf\" WHERE '“Дар”' = NAZ", {}, "1"},
        {"SELECT COUNT(*) FROM \"Names.dbf\" WHERE NAZ = '«Дар»'", {}, "1"},
        {"SELECT COUNT(*) FROM \"Names.dbf\" WHERE NAZ = :v", dar, "1"},
        {"SELECT NAZ, COUNT(*) FROM \"Names.dbf\" WHERE NAZ = '«Дар»' GROUP BY NAZ", {}, "\"Дар\""},
        {"SELECT K FROM \"Names.dbf\" WHERE NAZ = '„Дар“' ORDER BY NAZ", {}, "1"},
        {"SELECT K FROM \"Names.dbf\" WHERE trim(NAZ) = '«Дар»'", {}, "1"},
        {"SELECT K FROM \"Names.dbf\" WHERE alltrim(NAZ) = :v", dar, "1"},
        {"SELECT a.K FROM \"Names.dbf\" a JOIN \"Join.dbf\" b ON a.NAZ = b.NAZ WHERE b.NAZ = '«Дар»'", {}, "1"},
        {"SELECT K FROM \"Names.dbf\" WHERE NAZ IN ('x', '«Дар»')", {}, "1"},
        {"SELECT K FROM \"Names.dbf\" WHERE NAZ LIKE '«Да%'", {}, "1"},
        {"SELECT K FROM \"Names.dbf\" WHERE NAZ LIKE :v", QStringLiteral("«Да%"), "1"},
        {"SELECT K FROM \"Names.dbf\" WHERE NAZ BETWEEN '«Дар»' AND '«Дар»'", {}, "1"},
    };
    SqlConnection conn(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const QString sql = QString::fromUtf8(c.sql);
        // As a query, which reads a plain statement without the engine...
        SqlQuery query(conn, sql);
        if (c.value.isValid())
            query.setParameter(QStringLiteral("v"), c.value);
        query.open();
        ASSERT_GT(query.rows().rowCount(), 0);
        EXPECT_EQ(query.rows().value(0, 0).toString(), QString::fromUtf8(c.first));
        // ... and through the engine.
        SqlStatement statement(conn, sql);
        if (c.value.isValid())
            statement.bind(QStringLiteral("v"), c.value);
        ASSERT_TRUE(statement.step());
        EXPECT_EQ(statement.value(0).toString(), QString::fromUtf8(c.first));
        statement.reset();
    }
    // The writes find their rows the same way.
    EXPECT_EQ(conn.execute(QStringLiteral("UPDATE \"Names.dbf\" SET K = 5 WHERE NAZ = '«Дар»'")), 1);
    EXPECT_EQ(
        conn.execute(QStringLiteral("UPDATE \"Names.dbf\" SET K = 6 WHERE NAZ = :v"), {{QStringLiteral("v"), dar}}), 1);
    EXPECT_EQ(conn.execute(QStringLiteral("DELETE FROM \"Names.dbf\" WHERE NAZ = :v"), {{QStringLiteral("v"), dar}}),
              1);
    EXPECT_EQ(conn.execute(QStringLiteral("DELETE FROM \"Names.dbf\" WHERE NAZ = 'Інший'")), 1);
}

// One statement may join tables of both code pages: each text is compared
// as the table of the column it meets stores it, whichever table the
// statement names first, in a sub-query too, and a bound value under a
// parameter named in capitals as the program names them. What cp1251 keeps
// as typed is not found by its cp866 stand-in there: a typographic
// apostrophe finds no row stored with a plain one.
TEST_F(StoredText, EachConditionIsComparedAsTheTableOfItsColumnStoresIt)
{
    const QString typed = QStringLiteral("«Дар’я» – №1 І і Ґ");
    makeTable(dir.path(), QStringLiteral("Dos.dbf"), {c("NAZ", 30), n("K", 2)},
              {{typed, 1}, {QStringLiteral("Інший"), 2}});
    makeTable(dir.path(), QStringLiteral("Win.dbf"), {c("NAZ", 30), n("K", 2)},
              {{typed, 1}, {QStringLiteral("Дар'я"), 2}}, codepage::kMarkCp1251);
    struct Case {
        const char* sql;
        const char* bound;  // the parameter's name as the program binds it; the value is `typed`
        int count;          // the first column of the first row
    };
    const Case cases[] = {
        {"SELECT COUNT(*) FROM \"Dos.dbf\" d JOIN \"Win.dbf\" w ON d.K = w.K WHERE w.NAZ = '%1'", nullptr, 1},
        {"SELECT COUNT(*) FROM \"Win.dbf\" w JOIN \"Dos.dbf\" d ON d.K = w.K WHERE w.NAZ = '%1'", nullptr, 1},
        {"SELECT COUNT(*) FROM \"Dos.dbf\" d, \"Win.dbf\" w WHERE d.NAZ = '%1' AND w.NAZ = '%1'", nullptr, 1},
        {"SELECT COUNT(*) FROM \"Win.dbf\" w, \"Dos.dbf\" d WHERE '%1' = w.NAZ AND trim(d.NAZ) = '%1'", nullptr, 1},
        {"SELECT COUNT(*) FROM \"Dos.dbf\" d, \"Win.dbf\" w WHERE d.K = w.K AND w.NAZ = 'Дар’я'", nullptr, 0},
        {"SELECT COUNT(*) FROM \"Dos.dbf\" d, \"Win.dbf\" w WHERE d.K = w.K AND w.NAZ IN ('x', '%1')", nullptr, 1},
        {"SELECT COUNT(*) FROM \"Dos.dbf\" WHERE K IN (SELECT K FROM \"Win.dbf\" WHERE NAZ = '%1')", nullptr, 1},
        {"SELECT COUNT(*) FROM \"Win.dbf\" WHERE K IN (SELECT K FROM \"Dos.dbf\" WHERE NAZ = '%1')", nullptr, 1},
        // A column of a sub-query in the FROM goes by the statement's
        // tables, the cp866 one whichever is named last.
        {"SELECT COUNT(*) FROM (SELECT NAZ, K FROM \"Dos.dbf\") s, \"Win.dbf\" w WHERE s.K = w.K AND s.NAZ = '%1'",
         nullptr, 1},
        // ... and one whose columns come from a table goes by that table.
        {"SELECT COUNT(*) FROM (SELECT NAZ, K FROM \"Win.dbf\") s, \"Dos.dbf\" d WHERE s.K = d.K AND s.NAZ = '%1'",
         nullptr, 1},
        {"SELECT COUNT(*) FROM \"Dos.dbf\" d, (SELECT K, NAZ AS N FROM \"Win.dbf\") s WHERE s.K = d.K AND s.N = '%1'",
         nullptr, 1},
        {"SELECT COUNT(*) FROM \"Dos.dbf\" d, (SELECT * FROM \"Win.dbf\") s WHERE s.K = d.K AND s.NAZ = '%1'", nullptr,
         1},
        {"SELECT COUNT(*) FROM (SELECT * FROM (SELECT NAZ AS NW, K AS KW FROM \"Win.dbf\")), \"Dos.dbf\" d "
         "WHERE KW = d.K AND NW = '%1'",
         nullptr, 1},
        {"SELECT COUNT(*) FROM (SELECT * FROM \"Dos.dbf\") s, (SELECT NAZ AS WN, K AS WK FROM \"Win.dbf\") "
         "WHERE s.K = WK AND WN = '%1'",
         nullptr, 1},
        {"SELECT COUNT(*) FROM (SELECT NAZ, K FROM \"Win.dbf\" UNION ALL SELECT NAZ, K FROM \"Win.dbf\") s, "
         "\"Dos.dbf\" d WHERE s.K = d.K AND s.NAZ = :NAZ",
         "NAZ", 2},
        {"WITH s AS (SELECT NAZ, K FROM \"Win.dbf\") SELECT COUNT(*) FROM s, \"Dos.dbf\" d "
         "WHERE s.K = d.K AND s.NAZ = '%1'",
         nullptr, 1},
        {"SELECT COUNT(*) FROM \"Dos.dbf\" d, (SELECT K, NAZ AS N FROM \"Win.dbf\") s WHERE s.K = d.K AND d.NAZ = '%1'",
         nullptr, 1},
        // A text before IN a sub-query meets the sub-query's column.
        {"SELECT COUNT(*) FROM \"Win.dbf\" WHERE K = 1 AND '%1' IN (SELECT NAZ FROM \"Dos.dbf\")", nullptr, 1},
        {"SELECT COUNT(*) FROM \"Win.dbf\" WHERE K = 1 AND '%1' NOT IN (SELECT NAZ FROM \"Dos.dbf\")", nullptr, 0},
        {"SELECT COUNT(*) FROM \"Dos.dbf\" WHERE K = 1 AND :NAZ IN (SELECT DISTINCT NAZ FROM \"Win.dbf\")", "NAZ", 1},
        {"SELECT COUNT(*) FROM \"Win.dbf\" WHERE K = 1 AND :NAZ IN (SELECT trim(NAZ) FROM \"Dos.dbf\")", "NAZ", 1},
        {"SELECT COUNT(*) FROM \"Dos.dbf\" WHERE NAZ = :NAZ", "NAZ", 1},
        {"SELECT COUNT(*) FROM \"Dos.dbf\" WHERE NAZ = :NAZ", "naz", 1},
        {"SELECT COUNT(*) FROM \"Win.dbf\" w JOIN \"Dos.dbf\" d ON d.K = w.K WHERE d.NAZ = :NAZ AND w.NAZ = :NAZ",
         "NAZ", 1},
        {"SELECT COUNT(*) FROM \"Dos.dbf\" WHERE K IN (SELECT K FROM \"Win.dbf\" WHERE NAZ = :Naz)", "NAZ", 1},
        {"SELECT COUNT(*) FROM \"Win.dbf\" WHERE K IN (SELECT K FROM \"Dos.dbf\" WHERE NAZ LIKE :NAZ)", "naz", 1},
    };
    SqlConnection conn(dir.path());
    for (const Case& c : cases) {
        QString sql = QString::fromUtf8(c.sql);
        sql.replace(QStringLiteral("%1"), typed);
        SCOPED_TRACE(sql.toStdString());
        SqlQuery query(conn, sql);
        if (c.bound)
            query.setParameter(QString::fromLatin1(c.bound), typed);
        query.open();
        EXPECT_EQ(query.rows().value(0, 0).toInt(), c.count);
        SqlStatement statement(conn, sql);
        if (c.bound)
            statement.bind(QString::fromLatin1(c.bound), typed);
        ASSERT_TRUE(statement.step());
        EXPECT_EQ(statement.value(0).toInt(), c.count);
        statement.reset();
    }

    // The writes find their rows the same way, and a value bound for a
    // condition of one page and written into a table of the other is
    // written as typed, as that table keeps it.
    const QVariantMap value{{QStringLiteral("NAZ"), typed}};
    EXPECT_EQ(conn.execute(QStringLiteral("UPDATE \"Win.dbf\" SET K = K WHERE NAZ = :NAZ AND K IN "
                                          "(SELECT K FROM \"Dos.dbf\" WHERE NAZ = :NAZ)"),
                           value),
              1);
    EXPECT_EQ(conn.execute(QStringLiteral("UPDATE \"Win.dbf\" SET NAZ = :NAZ WHERE K IN "
                                          "(SELECT K + 1 FROM \"Dos.dbf\" WHERE NAZ = :NAZ)"),
                           value),
              1);
    EXPECT_EQ(conn.execute(QStringLiteral("UPDATE \"Dos.dbf\" SET NAZ = :NAZ WHERE K IN "
                                          "(SELECT K + 1 FROM \"Win.dbf\" WHERE NAZ = :NAZ AND K = 1)"),
                           value),
              1);
    DbfFile win = DbfFile::open(dir.file(QStringLiteral("Win.dbf")));
    EXPECT_EQ(rawField(win, 1, QStringLiteral("NAZ")).trimmed(), codepage::encode(TextCodec::Cp1251, typed));
    DbfFile dos = DbfFile::open(dir.file(QStringLiteral("Dos.dbf")));
    EXPECT_EQ(rawField(dos, 1, QStringLiteral("NAZ")).trimmed(), codepage::encode(TextCodec::Cp866, typed));
}

// A text copied from another table that the target refuses (an invisible
// control byte another program left, a text too long) names where it was
// read, on the road without the engine and through it, with or without a
// window's caption: the table, the record and its field, where the user
// mends it.
TEST_F(StoredText, ACopiedTextThatIsRefusedNamesTheTableAndRecordItCameFrom)
{
    makeTable(dir.path(), QStringLiteral("Src.dbf"), {c("CODE", 4), c("NAME", 12)},
              {{QStringLiteral("1"), QStringLiteral("Перший")},
               {QStringLiteral("2"), QStringLiteral("AxB")},
               {QStringLiteral("3"), QStringLiteral("Третій")}});
    {
        DbfFile f = DbfFile::open(dir.file(QStringLiteral("Src.dbf")), DbfFile::Access::ReadWrite);
        QByteArray record(f.recordLength(), ' ');
        f.readRecord(1, record.data());
        record[f.fields()[1].offset + 1] = '\x01';  // "A\x01B"
        f.writeRecord(1, record.constData());
    }
    const QString from = QStringLiteral(" Текст узято з таблиці Src.dbf, запис №2, поле NAME.");
    struct Case {
        const char* sql;
        bool caption;
        QString message;
    };
    const QString control = QStringLiteral(
        "Невидимий керівний символ U+0001 (START OF HEADING) не можна зберегти в полі «%1». Вилучіть його.");
    const Case cases[] = {
        {"INSERT INTO \"Narrow.dbf\" (NAME) SELECT NAME FROM \"Src.dbf\"", false,
         control.arg(QStringLiteral("NAME")) + from},
        {"INSERT INTO \"Narrow.dbf\" (NAME) SELECT NAME FROM \"Src.dbf\" WHERE alltrim(CODE) <> ''", false,
         control.arg(QStringLiteral("NAME")) + from},
        {"INSERT INTO \"Narrow.dbf\" (NAME) SELECT NAME FROM \"Src.dbf\"", true,
         control.arg(QStringLiteral("Назва")) + from},
        {"INSERT INTO \"Narrow.dbf\" (NAME) SELECT NAME FROM \"Src.dbf\" WHERE alltrim(CODE) <> ''", true,
         control.arg(QStringLiteral("Назва")) + from},
        // A text made of others is found in no record: told without.
        {"INSERT INTO \"Narrow.dbf\" (NAME) SELECT 'x' || NAME FROM \"Src.dbf\" WHERE CODE = '2'", true,
         control.arg(QStringLiteral("Назва"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        SqlConnection conn(dir.path());
        const FieldLabels labels =
            c.caption ? FieldLabels{{QStringLiteral("NAME"), QStringLiteral("Назва")}} : FieldLabels{};
        try {
            conn.execute(QString::fromUtf8(c.sql));
            ADD_FAILURE() << "copied";
        } catch (const DataError& e) {
            const QString told = labels.describe(e);
            if (c.caption)
                EXPECT_EQ(told, c.message);
            else
                EXPECT_TRUE(told.endsWith(c.message)) << told.toStdString();
        }
        EXPECT_EQ(narrowNames(), QStringList{QStringLiteral("Було")});
    }
}

// Another program's cp1251 table may hold bytes that read as characters no
// text of ours is stored with: the soft hyphen, which a typed text leaves
// out, and the unassigned 0x98. A text read from such a record still equals
// itself wherever the statement compares it with the column again: in a
// join, a sub-query, and a look-up asked once per row.
TEST_F(StoredText, ATextReadFromATableEqualsItselfWhateverBytesItsPageReadsItFrom)
{
    makeTable(dir.path(), QStringLiteral("Raw.dbf"), {c("NAZ", 12), n("K", 2)},
              {{QStringLiteral("Передача"), 1}, {QStringLiteral("AB"), 2}, {QStringLiteral("Інше"), 3}},
              codepage::kMarkCp1251);
    {
        DbfFile f = DbfFile::open(dir.file(QStringLiteral("Raw.dbf")), DbfFile::Access::ReadWrite);
        QByteArray record(f.recordLength(), ' ');
        const auto plant = [&](std::int64_t row, const QByteArray& text) {
            f.readRecord(row, record.data());
            record.replace(f.fields()[0].offset, text.size(), text);
            f.writeRecord(row, record.constData());
        };
        plant(0, QByteArray("\xcf\xe5\xf0\xe5\xad\xe4\xe0\xf7\xe0"));  // "Пере", the soft hyphen, "дача"
        plant(1, QByteArray("A\x98") + "B");                           // "A", the unassigned byte, "B"
    }
    const char* statements[] = {
        "SELECT COUNT(*) FROM \"Raw.dbf\" a JOIN \"Raw.dbf\" b ON a.NAZ = b.NAZ",
        "SELECT COUNT(*) FROM \"Raw.dbf\" a WHERE a.NAZ = (SELECT b.NAZ FROM \"Raw.dbf\" b WHERE b.K = a.K)",
        "SELECT SUM((SELECT COUNT(*) FROM \"Raw.dbf\" b WHERE b.NAZ = a.NAZ)) FROM \"Raw.dbf\" a",
        "SELECT COUNT(*) FROM \"Raw.dbf\" a WHERE EXISTS (SELECT 1 FROM \"Raw.dbf\" b WHERE b.NAZ = a.NAZ)",
    };
    SqlConnection conn(dir.path());
    for (const char* sql : statements) {
        SCOPED_TRACE(sql);
        SqlQuery query(conn, QString::fromUtf8(sql));
        query.open();
        EXPECT_EQ(query.rows().value(0, 0).toInt(), 3);
    }
}
