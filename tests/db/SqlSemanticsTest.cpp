// What the program's statements rely on: hidden deleted rows, DELETE that
// only marks, blanks for unnamed columns, text compared without trailing
// blanks, the alphabet order, parameters with their own types, the dialect's
// functions, staged writes and the names statements give tables.
#include "DbTestTables.h"

#include "db/DataError.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "db/SqlStatement.h"
#include "dbf/DbfRecord.h"
#include "dbf/DbfTable.h"
#include "support/QueryRows.h"
#include "support/SettledFiles.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

using namespace dbtest;

namespace {

QStringList column(SqlQuery& q, int field = 0)
{
    QStringList out;
    for (int r = 0; r < q.rows().rowCount(); ++r)
        out.push_back(q.rows().value(r, field).toString());
    return out;
}

QStringList select(SqlConnection& conn, const QString& sql, const QVariantMap& params = {})
{
    SqlQuery q(conn, sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParameter(it.key(), it.value());
    q.open();
    return column(q);
}

class SqlSemantics : public ::testing::Test {
protected:
    void SetUp() override
    {
        makeTable(dir.path(), QStringLiteral("Rsk.dbf"), {n("SK", 1), c("NSK", 40), n("TAG", 2)},
                  {{1, QStringLiteral("Загальний фонд"), 0},
                   {2, QStringLiteral("Спеціальний фонд"), 0},
                   {3, QStringLiteral("Власні надходження"), 0},
                   {QStringLiteral("*deleted*"), 4, QStringLiteral("Вилучений"), 3}},
                  codepage::kMarkCp1251);
        makeTable(dir.path(), QStringLiteral("PM.dbf"),
                  {c("ND", 10), d("DA"), c("NLSA", 29), n("S", 17, 2), n("SK", 1), c("POLUT", 38), n("KEKV", 4)},
                  {{QStringLiteral("        41"), QDate(2024, 3, 5), QStringLiteral("UA213223130000026007233566001"),
                    100.25, 1, QStringLiteral("Гарбуз"), 2210},
                   {QStringLiteral("41"), QDate(2024, 3, 6), QStringLiteral("26007233566"), 5.5, 1,
                    QStringLiteral("Ґанок"), 2240},
                   {QStringLiteral("0012"), QDate(2024, 4, 1), QStringLiteral("26007233566"), 7, 2,
                    QStringLiteral("Дуб"), 2240},
                   {QStringLiteral("*deleted*"), QStringLiteral("        99"), QDate(2024, 3, 5),
                    QStringLiteral("UA213223130000026007233566001"), 1, 1, QStringLiteral("Вилучений"), 2210}});
    }

    DbfFile openFile(const QString& name) { return DbfFile::open(dir.file(name)); }

    testsupport::TempFolder dir;
};

// A column's declared type gives its field in a memory table: the name of
// the type in either case, its size and decimals in parentheses with blanks
// anywhere between, and whatever follows (a collation); parentheses that do
// not hold a size, or a size and decimals, leave them out.
TEST(DeclaredTypes, GiveTheFieldsOfMemoryTables)
{
    const struct {
        const char* declared;
        MemFieldType type;
        int size;
        int decimals;
    } cases[] = {
        {"CHAR(20) COLLATE dbf_text", MemFieldType::Text, 20, 0},
        {"  varchar ( 7 )", MemFieldType::Text, 7, 0},
        {"TEXT", MemFieldType::Text, 0, 0},
        {"NUMERIC(15,2)", MemFieldType::Number, 15, 2},
        {"NUMERIC(6)", MemFieldType::Integer, 6, 0},
        {"NUMERIC(6,0)", MemFieldType::Number, 6, 0},
        {"FLOAT(8,0)", MemFieldType::Integer, 8, 0},
        {"FLOAT(8, 3)", MemFieldType::Number, 8, 3},
        {"decimal(\t10 ,\n4\r)", MemFieldType::Number, 10, 4},
        {"NUMERIC(10,)", MemFieldType::Integer, 0, 0},
        {"NUMERIC(,2)", MemFieldType::Integer, 0, 0},
        {"NUMERIC(10", MemFieldType::Integer, 0, 0},
        {"NUMERIC(99999999999)", MemFieldType::Integer, 0, 0},
        {"CHAR(007)", MemFieldType::Text, 7, 0},
        {"INTEGER", MemFieldType::Integer, 0, 0},
        {"INT(4)", MemFieldType::Integer, 4, 0},
        {"REAL", MemFieldType::Number, 0, 2},
        {"DOUBLE PRECISION", MemFieldType::Number, 0, 2},
        {"DATE", MemFieldType::Date, 0, 0},
        {"BOOLEAN", MemFieldType::Boolean, 0, 0},
        {"BLOB", MemFieldType::Variant, 0, 0},
        {"", MemFieldType::Variant, 0, 0},
        {"(10)", MemFieldType::Variant, 0, 0},
        {"CHAR_20", MemFieldType::Text, 0, 0},
        {"ДАТА", MemFieldType::Variant, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.declared);
        const MemField field = SqlStatement::fieldOfType(QStringLiteral("F"), QString::fromUtf8(c.declared));
        EXPECT_EQ(field.name, QStringLiteral("F"));
        EXPECT_EQ(field.type, c.type);
        EXPECT_EQ(field.size, c.size);
        EXPECT_EQ(field.decimals, c.decimals);
    }
}

// A day's text is four digits, a dash, two digits, a dash and two digits,
// nothing else but a line feed after them; digits of other scripts are no
// digits of it.
TEST(DayTexts, AreTheDigitsOfADateAndItsDashes)
{
    const struct {
        const char16_t* text;
        bool day;
    } cases[] = {
        {u"2024-03-01", true},       {u"0000-99-99", true},       {u"2024-03-01\n", true},
        {u"2024-03-01\n\n", false},  {u"\n2024-03-01", false},    {u"2024-03-01\r", false},
        {u"2024-03-01 ", false},     {u" 2024-03-01", false},     {u"2024-3-01", false},
        {u"12024-03-01", false},     {u"2024/03/01", false},      {u"2024-03-0a", false},
        {u"2024-03-0\u0661", false}, {u"\uFF12024-03-01", false}, {u"", false},
        {u"2024-03-01-", false},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toUtf8().toStdString());
        EXPECT_EQ(IsDayText(text), c.day);
    }
}

TEST_F(SqlSemantics, DeleteSetsTheMarkAndHidesTheRow)
{
    SqlConnection conn(dir.path());
    EXPECT_EQ(select(conn, QStringLiteral("SELECT Nsk FROM \"Rsk.dbf\" ORDER BY Sk")).size(), 3);
    EXPECT_EQ(conn.execute(QStringLiteral("DELETE FROM \"Rsk.dbf\" WHERE Sk=3")), 1);

    const DbfFile f = openFile(QStringLiteral("Rsk.dbf"));
    ASSERT_EQ(f.recordCount(), 4);
    EXPECT_TRUE(isDeleted(f, 2));
    QByteArray record(f.recordLength(), '\0');
    f.readRecord(2, record.data());
    EXPECT_EQ(dbfvalue::readText(f.fields()[1], record.constData(), f.codec()), QStringLiteral("Власні надходження"));
    EXPECT_EQ(select(conn, QStringLiteral("SELECT Sk FROM \"Rsk.dbf\"")), (QStringList{"1", "2"}));
}

TEST_F(SqlSemantics, InsertSelectCopiesOnlyLiveRowsByPosition)
{
    makeTable(dir.path(), QStringLiteral("PmTmp.dbf"),
              {c("ND", 10), d("DA"), c("NLSA", 29), n("S", 17, 2), n("SK", 1), c("POLUT", 38), n("KEKV", 4)}, {});
    SqlConnection conn(dir.path());
    EXPECT_EQ(conn.execute(QStringLiteral("Insert into\n\"PmTmp.dbf\"\nSELECT * from\n\"PM.dbf\"")), 3);
    const DbfFile f = openFile(QStringLiteral("PmTmp.dbf"));
    ASSERT_EQ(f.recordCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(isDeleted(f, i));
    EXPECT_EQ(rawField(f, 0, QStringLiteral("ND")), QByteArray("        41"));
    EXPECT_EQ(rawField(f, 0, QStringLiteral("DA")), QByteArray("20240305"));
    EXPECT_EQ(rawField(f, 0, QStringLiteral("S")), QByteArray("           100.25"));
    EXPECT_EQ(select(conn, QStringLiteral("SELECT POLUT FROM PmTmp.dbf")),
              (QStringList{"Гарбуз", "Ганок", "Дуб"}));  // the DOS code page has no Ґ
}

TEST_F(SqlSemantics, InsertSelectWithFewerColumnsFillsTheFirstOnes)
{
    makeTable(dir.path(), QStringLiteral("Work.dbf"), {n("SKR", 1), c("NAMER", 20), n("EXTRA", 5, 2), d("DATR")}, {});
    SqlConnection conn(dir.path());
    EXPECT_EQ(conn.execute(QStringLiteral("INSERT INTO \"Work.dbf\" SELECT MAX(Sk), 'Разом' FROM \"Rsk.dbf\"")), 1);
    const DbfFile f = openFile(QStringLiteral("Work.dbf"));
    ASSERT_EQ(f.recordCount(), 1);
    EXPECT_EQ(rawField(f, 0, QStringLiteral("SKR")), QByteArray("3"));
    EXPECT_EQ(rawField(f, 0, QStringLiteral("EXTRA")), QByteArray("     "));
    EXPECT_EQ(rawField(f, 0, QStringLiteral("DATR")), QByteArray("        "));
}

TEST_F(SqlSemantics, UnnamedColumnsOfAnInsertAreBlankInTheFile)
{
    SqlConnection conn(dir.path());
    EXPECT_EQ(conn.execute(QStringLiteral("SET NULL OFF")), 0);
    EXPECT_EQ(
        conn.execute(QStringLiteral("SET NULL OFF\nINSERT INTO \"PM.dbf\" (ND, NLSA, SK) VALUES (:ND, :NLSA, :SK)"),
                     {{"ND", "       100"}, {"NLSA", "UA11"}, {"SK", 1}}),
        1);
    const DbfFile f = openFile(QStringLiteral("PM.dbf"));
    ASSERT_EQ(f.recordCount(), 5);
    EXPECT_EQ(rawField(f, 4, QStringLiteral("ND")), QByteArray("       100"));
    EXPECT_EQ(rawField(f, 4, QStringLiteral("POLUT")), QByteArray(38, ' '));
    EXPECT_EQ(rawField(f, 4, QStringLiteral("DA")), QByteArray(8, ' '));
    EXPECT_EQ(rawField(f, 4, QStringLiteral("S")), QByteArray(17, ' '));

    SqlQuery q(conn, QStringLiteral("SELECT S, DA, POLUT FROM \"PM.dbf\" WHERE ND = '       100'"));
    q.open();
    ASSERT_EQ(q.rows().rowCount(), 1);
    EXPECT_EQ(q.rows().value(0, 0).toDouble(), 0.0);  // a blank number reads as 0
    EXPECT_FALSE(q.rows().value(0, 1).isValid());     // an empty date as NULL
    EXPECT_EQ(q.rows().value(0, 2).toString(), QString());
}

TEST_F(SqlSemantics, TextComparesWithLeadingBlanksAndWithoutTrailingOnes)
{
    SqlConnection conn(dir.path());
    const QString byNumber = QStringLiteral("SELECT DA FROM \"PM.dbf\" WHERE ND = :n");
    EXPECT_EQ(select(conn, byNumber, {{"n", "        41"}}), QStringList{"2024-03-05"});
    EXPECT_EQ(select(conn, byNumber, {{"n", "41"}}), QStringList{"2024-03-06"});
    EXPECT_EQ(select(conn, byNumber, {{"n", "        41   "}}), QStringList{"2024-03-05"});
    // Text stays text: "0012" is not the number 12, which a field of texts
    // refuses to be set against (ANumberSetAgainstAFieldOfTextsIsRefused).
    EXPECT_EQ(select(conn, byNumber, {{"n", "0012"}}), QStringList{"2024-04-01"});
    EXPECT_THROW(select(conn, byNumber, {{"n", 12}}), DataError);

    const QString byAccount = QStringLiteral("SELECT ND FROM \"PM.dbf\" WHERE NLSA = :a");
    EXPECT_EQ(select(conn, byAccount, {{"a", "UA213223130000026007233566001"}}), QStringList{"        41"});
    EXPECT_EQ(select(conn, byAccount, {{"a", "26007233566"}}).size(), 2);
    EXPECT_EQ(select(conn, byAccount, {{"a", "26007233566                  "}}).size(), 2);
    EXPECT_TRUE(select(conn, byAccount, {{"a", " 26007233566"}}).isEmpty());
}

// A number set against a field of texts would be compared as a text: the
// number 41 would not find "        41", nor 1 a key another program made
// text and wrote at the right (" 1"), and "  9.00" would stand after
// "100.00". The statement is refused at its first step, naming the field and
// its file. A text set against a number field (a code typed as text), a
// number a LIKE matches by its characters and a text against texts go as
// written.
TEST_F(SqlSemantics, ANumberSetAgainstAFieldOfTextsIsRefused)
{
    struct Case {
        const char* sql;
        QVariantMap parameters;
        const char* refused;  // the field named, or nothing: the rows as below
        QStringList rows;
    };
    const Case cases[] = {
        {"SELECT DA FROM \"PM.dbf\" WHERE ND = :n", {{"n", 41}}, "ND", {}},
        {"SELECT DA FROM \"PM.dbf\" WHERE ND = :n", {{"n", 41.0}}, "ND", {}},
        {"SELECT DA FROM \"PM.dbf\" WHERE ND = 41", {}, "ND", {}},
        {"SELECT DA FROM \"PM.dbf\" WHERE ND > -1", {}, "ND", {}},
        {"SELECT DA FROM \"PM.dbf\" WHERE ND IN (12, 41)", {}, "ND", {}},
        {"SELECT DA FROM \"PM.dbf\" WHERE SK = 2 AND POLUT = :n", {{"n", 5}}, "POLUT", {}},
        {"SELECT DA FROM \"PM.dbf\" WHERE ND = :n", {{"n", "41"}}, nullptr, {"2024-03-06"}},
        {"SELECT DA FROM \"PM.dbf\" WHERE ND LIKE :n", {{"n", 41}}, nullptr, {"2024-03-06"}},
        {"SELECT DA FROM \"PM.dbf\" WHERE KEKV = :k AND SK = 1", {{"k", "2240"}}, nullptr, {"2024-03-06"}},
        {"SELECT DA FROM \"PM.dbf\" WHERE S > :s ORDER BY DA", {{"s", "6"}}, nullptr, {"2024-03-05", "2024-04-01"}},
    };
    SqlConnection conn(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        if (!c.refused) {
            EXPECT_EQ(select(conn, QString::fromUtf8(c.sql), c.parameters), c.rows);
            continue;
        }
        try {
            select(conn, QString::fromUtf8(c.sql), c.parameters);
            ADD_FAILURE() << "not refused";
        } catch (const DataError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("«%1» файлу PM.dbf не є числовим").arg(c.refused)))
                << e.message().toStdString();
            ASSERT_NE(e.refusal(), nullptr);
            EXPECT_EQ(e.refusal()->reason, FieldRefusal::Reason::NotNumber);
        }
    }
    // The scan's test of a text field against a number is never reached.
    EXPECT_THROW(select(conn, QStringLiteral("SELECT ND FROM \"PM.dbf\" WHERE ND = :i"), {{"i", 2}}), DataError);
}

TEST_F(SqlSemantics, DateParametersCompareByDay)
{
    SqlConnection conn(dir.path());
    const QString sql = QStringLiteral("SELECT ND FROM \"PM.dbf\" WHERE DA >= :stDA AND DA <= :finDA ORDER BY DA");
    EXPECT_EQ(select(conn, sql, {{"stDA", QDate(2024, 3, 5)}, {"finDA", QDate(2024, 3, 5)}}),
              QStringList{"        41"});
    EXPECT_EQ(select(conn, sql,
                     {{"stDA", QDateTime(QDate(2024, 3, 5), QTime(15, 30))},
                      {"finDA", QDateTime(QDate(2024, 3, 6), QTime(0, 0, 1))}}),
              (QStringList{"        41", "41"}));
    EXPECT_EQ(select(conn, QStringLiteral("SELECT ND FROM \"PM.dbf\" WHERE DA = :d"), {{"d", QDate(2024, 4, 1)}}),
              QStringList{"0012"});
}

TEST_F(SqlSemantics, OrderByTextFollowsTheUkrainianAlphabet)
{
    const QStringList names{"Їжак", "Жук", "Іра", "Дуб", "Иван", "Єва", "Ґанок", "Евген", "Гарбуз"};
    Rows rows;
    for (const QString& name : names)
        rows.push_back({name});
    makeTable(dir.path(), QStringLiteral("Names.dbf"), {c("NAME", 20)}, rows, codepage::kMarkCp1251);
    SqlConnection conn(dir.path());
    EXPECT_EQ(select(conn, QStringLiteral("SELECT Name FROM \"Names.dbf\" ORDER BY Name")),
              (QStringList{"Гарбуз", "Ґанок", "Дуб", "Евген", "Єва", "Жук", "Иван", "Іра", "Їжак"}));
}

TEST_F(SqlSemantics, DialectFunctions)
{
    SqlConnection conn;
    struct Case {
        const char* expression;
        const char* expected;
    };
    const Case cases[] = {
        {"str(41)", "        41"},      {"str(1234567)", "   1234567"},  {"alltrim(str(1234567))", "1234567"},
        {"str(3.456, 6, 2)", "  3.46"}, {"str(123.456, 5, 2)", "123.5"}, {"str(1234567, 4)", "****"},
        {"str(-2.5, 4)", "  -3"},       {"INT(2281/10)", "228"},         {"INT(-7.9)", "-7"},
        {"INT(228.9)", "228"},          {"mod(2281, 100)", "81"},        {"mod(-7, 3)", "2"},
        {"mod(7, -3)", "-2"},           {"nvl(NULL, '0')", "0"},         {"nvl(5, 0)", "5"},
        {"alltrim('  a b  ')", "a b"},  {"trim('  a b  ')", "  a b"},    {"ltrim('  a b  ')", "a b  "},
        {"'Abc' LIKE 'abc'", "0"},      {"'Abc' LIKE 'A_c'", "1"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(select(conn, QStringLiteral("SELECT ") + QLatin1String(k.expression)).value(0),
                  QString::fromUtf8(k.expected))
            << k.expression;
    }
}

TEST_F(SqlSemantics, NamesOfTables)
{
    QDir(dir.path()).mkdir(QStringLiteral("NDI"));
    makeTable(dir.path() + QStringLiteral("/NDI"), QStringLiteral("KLstt.DBF"), {n("KEKV", 4), c("NA", 30)},
              {{2210, QStringLiteral("Предмети")}, {2240, QStringLiteral("Послуги")}});
    SqlConnection conn(dir.path());
    const QStringList spellings{"\"Rsk.dbf\"", "Rsk.dbf", "RSK.DBF", "rsk", "\"rsk\"", "[Rsk.dbf]"};
    for (const QString& name : spellings)
        EXPECT_EQ(select(conn, QStringLiteral("SELECT count(*) FROM ") + name).value(0), "3") << name.toStdString();
    EXPECT_EQ(select(conn, QStringLiteral("SELECT st.Na FROM \"\\ndi\\klstt.dbf\" st WHERE st.kekv = 2240")),
              QStringList{"Послуги"});
    // A correlated sub-select over a sub-folder table.
    EXPECT_EQ(select(conn, QStringLiteral("SELECT (select st.Na from \"\\ndi\\klstt.dbf\" st where fr.kekv = st.kekv) "
                                          "as N_kekv FROM \"PM.dbf\" fr WHERE fr.SK = 1 ORDER BY fr.DA")),
              (QStringList{"Предмети", "Послуги"}));

    EXPECT_EQ(conn.tableName(QStringLiteral("pm.dbf")), QStringLiteral("\"pm.dbf\""));
    EXPECT_THROW(conn.tableName(QStringLiteral("Zvdb_99.dbf")), DataError);
    EXPECT_THROW(conn.tableName(QStringLiteral("x\" ; drop")), DataError);
    EXPECT_THROW(conn.tableName(QStringLiteral("..\\PM.dbf")), DataError);
}

TEST_F(SqlSemantics, AFieldNameWithAQuoteIsAColumn)
{
    // Names of other writers' files may hold any printable character.
    makeTable(dir.path(), QStringLiteral("Q.dbf"), {c("A\"B", 5), n("K", 2)},
              {{QStringLiteral("x"), 1}, {QStringLiteral("y"), 2}});
    SqlConnection conn(dir.path());
    EXPECT_EQ(select(conn, QStringLiteral("SELECT count(*) FROM \"Q.dbf\" WHERE \"A\"\"B\" = 'y'")), QStringList{"1"});
    EXPECT_EQ(conn.execute(QStringLiteral("UPDATE \"Q.dbf\" SET \"A\"\"B\" = 'z' WHERE K = 1")), 1);
    EXPECT_EQ(select(conn, QStringLiteral("SELECT \"A\"\"B\" FROM \"Q.dbf\" ORDER BY K")), (QStringList{"z", "y"}));
}

TEST_F(SqlSemantics, ATableWithTwoFieldsOfOneNameSaysSo)
{
    // The names differ in letter case only: one column name to SQL.
    makeTable(dir.path(), QStringLiteral("Dup.dbf"), {c("KOD", 5), n("SUMA", 4), c("kod", 3)},
              {{QStringLiteral("a"), 1, QStringLiteral("b")}});
    SqlConnection conn(dir.path());
    for (const char* sql : {"SELECT * FROM \"Dup.dbf\"", "SELECT SUMA FROM \"Dup.dbf\" WHERE SUMA > 0",
                            "SELECT count(*) FROM \"Dup.dbf\" d JOIN \"Rsk.dbf\" r ON r.SK = d.SUMA"}) {
        try {
            select(conn, QString::fromLatin1(sql));
            ADD_FAILURE() << sql << ": no error";
        } catch (const DataError& e) {
            EXPECT_TRUE(e.message().contains(dir.file(QStringLiteral("Dup.dbf")))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("поле kod описано двічі"), Qt::CaseInsensitive))
                << e.message().toStdString();
        }
    }
}

TEST_F(SqlSemantics, MissingTableAndOtherFailures)
{
    SqlConnection conn(dir.path());
    try {
        select(conn, QStringLiteral("SELECT * FROM \"Nope.dbf\""));
        FAIL() << "no error";
    } catch (const DataError& e) {
        EXPECT_EQ(e.missingTable(), QStringLiteral("Nope.dbf"));
        EXPECT_EQ(e.message(), QStringLiteral("Файл Nope.dbf не знайдено!"));
    }
    try {
        select(conn, QStringLiteral("SELECT NoSuchColumn FROM \"Rsk.dbf\""));
        FAIL() << "no error";
    } catch (const DataError& e) {
        EXPECT_TRUE(e.missingTable().isEmpty());
        EXPECT_TRUE(e.message().contains(QLatin1String("Rsk.dbf"))) << e.message().toStdString();
    }
    EXPECT_THROW(SqlConnection(dir.file(QStringLiteral("no-such-folder"))), DataError);
}

TEST_F(SqlSemantics, UpdateWritesInPlaceAndATooWideValueChangesNothing)
{
    SqlConnection conn(dir.path());
    EXPECT_EQ(conn.execute(QStringLiteral("UPDATE \"PM.dbf\" SET S = :s WHERE NLSA = :a"),
                           {{"s", 0.285}, {"a", "26007233566"}}),
              2);
    DbfFile f = openFile(QStringLiteral("PM.dbf"));
    EXPECT_EQ(f.recordCount(), 4);
    EXPECT_EQ(rawField(f, 1, QStringLiteral("S")), QByteArray("             0.29"));
    EXPECT_EQ(rawField(f, 1, QStringLiteral("POLUT")).trimmed(), QByteArray("\x83\xa0\xad\xae\xaa"));  // Ганок, cp866

    // The second row's value does not fit N 17.2: neither row changes.
    SqlQuery q(conn,
               QStringLiteral("UPDATE \"PM.dbf\" SET S = CASE WHEN ND = '0012' THEN 1e20 ELSE 1 END WHERE NLSA = :a"));
    q.setParameter(QStringLiteral("a"), QStringLiteral("26007233566"));
    try {
        q.execute();
        FAIL() << "no error";
    } catch (const DataError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("PM.dbf"))) << e.message().toStdString();
    }
    f.refresh();
    EXPECT_EQ(rawField(f, 1, QStringLiteral("S")), QByteArray("             0.29"));
    EXPECT_EQ(rawField(f, 2, QStringLiteral("S")), QByteArray("             0.29"));
}

TEST_F(SqlSemantics, UpdateLeavesTheBytesOfOtherColumnsAlone)
{
    // Bytes no writer of ours would produce: a number with one decimal in an
    // N 17.2 field. Rewriting it from its value would change them.
    {
        DbfFile f = DbfFile::open(dir.file(QStringLiteral("PM.dbf")), DbfFile::Access::ReadWrite);
        QByteArray rec(f.recordLength(), '\0');
        f.readRecord(0, rec.data());
        const DbfField& s = f.fields()[std::size_t(f.fieldIndex(u"S"))];
        const QByteArray odd = QByteArray("100.2").rightJustified(s.length, ' ');
        rec.replace(s.offset, s.length, odd);
        f.writeRecord(0, rec.constData());
    }
    SqlConnection conn(dir.path());
    EXPECT_EQ(conn.execute(QStringLiteral("UPDATE \"PM.dbf\" SET KEKV = 2250 WHERE ND = :n"), {{"n", "        41"}}),
              1);
    const DbfFile f = openFile(QStringLiteral("PM.dbf"));
    EXPECT_EQ(rawField(f, 0, QStringLiteral("KEKV")), QByteArray("2250"));
    EXPECT_EQ(rawField(f, 0, QStringLiteral("S")), QByteArray("100.2").rightJustified(17, ' '));
}

TEST_F(SqlSemantics, ReplacedFilesAndOtherConnectionsAreSeen)
{
    SqlConnection first(dir.path());
    SqlConnection second(dir.path());
    SqlQuery count(first, QStringLiteral("SELECT count(*) FROM \"Rsk.dbf\""));
    count.open();
    EXPECT_EQ(count.rows().value(0, 0).toInt(), 3);

    second.execute(QStringLiteral("INSERT INTO \"Rsk.dbf\" (SK, NSK) VALUES (5, 'Новий')"));
    count.open();
    EXPECT_EQ(count.rows().value(0, 0).toInt(), 4);

    // Packed: a new file with another layout under the same name.
    makeTable(dir.path(), QStringLiteral("RSK.tmp"), {n("SK", 2), c("NSK", 10)}, {{7, QStringLiteral("Сім")}});
    QFile::remove(dir.file(QStringLiteral("Rsk.dbf")));
    QFile::rename(dir.file(QStringLiteral("RSK.tmp")), dir.file(QStringLiteral("Rsk.dbf")));
    count.open();
    EXPECT_EQ(count.rows().value(0, 0).toInt(), 1);
    EXPECT_EQ(select(first, QStringLiteral("SELECT * FROM \"Rsk.dbf\"")), QStringList{"7"});

    QFile::remove(dir.file(QStringLiteral("Rsk.dbf")));
    try {
        count.open();
        FAIL() << "no error";
    } catch (const DataError& e) {
        EXPECT_EQ(e.missingTable(), QStringLiteral("Rsk.dbf"));
    }
}

TEST_F(SqlSemantics, ListParameters)
{
    SqlConnection conn(dir.path());
    SqlQuery q(conn, QStringLiteral("SELECT Nsk FROM \"Rsk.dbf\" WHERE Sk IN (:sks) ORDER BY Sk"));
    q.setParameterList(QStringLiteral("sks"), {1, 3});
    q.open();
    EXPECT_EQ(column(q), (QStringList{"Загальний фонд", "Власні надходження"}));
    q.setParameterList(QStringLiteral("sks"), {});
    q.open();
    EXPECT_TRUE(q.isEmpty());
    q.setParameterList(QStringLiteral("sks"), {2, QStringLiteral("x' OR 1=1 --")});
    q.open();
    EXPECT_EQ(column(q), QStringList{"Спеціальний фонд"});
}

// The scan's own tests of comparisons must give exactly what SQLite's
// comparisons give: the same statement over a materialized copy (where
// nothing reaches the scan) is the reference.
TEST_F(SqlSemantics, ScanTestsAgreeWithSqlite)
{
    Rows rows;
    const QStringList accounts{"A1", " A1", "A1 x", "Б2", "", "A10"};
    for (int i = 0; i < 300; ++i) {
        rows.push_back({accounts[i % accounts.size()], QDate(2024, 1, 1).addDays(i % 40),
                        i % 7 == 0 ? QVariant() : QVariant(double(i % 13) / 4.0), i % 5, QString::number(i)});
    }
    rows.push_back({QStringLiteral("*deleted*"), QStringLiteral("A1"), QDate(2024, 1, 3), 1.0, 1,
                    QStringLiteral("dead")});
    makeTable(dir.path(), QStringLiteral("T.dbf"), {c("ACC", 10), d("DA"), n("S", 8, 2), n("K", 2), c("ID", 5)}, rows);
    SqlConnection conn(dir.path());
    const QStringList conditions{
        "ACC = :t", "DA >= :d1 AND DA < :d2", "DA = :d1", "S > :x", "S = :x",  "S <= :i",     "K = :i",
        "K < :x",   "K >= :i AND ACC = :t",   "S = :t",   "K = :t", "DA > :i", "ACC = :null", "K > :null",
    };
    const QVariantMap values{{"t", "A1"}, {"d1", QDate(2024, 1, 10)}, {"d2", QDate(2024, 1, 20)}, {"x", 1.25},
                             {"i", 2},    {"null", QVariant()}};
    for (const QString& cond : conditions) {
        const QString direct =
            QStringLiteral("SELECT ID FROM \"T.dbf\" WHERE ") + cond + QStringLiteral(" ORDER BY ID");
        const QString copied =
            QStringLiteral("WITH m AS MATERIALIZED (SELECT * FROM \"T.dbf\") SELECT ID FROM m WHERE ") + cond
            + QStringLiteral(" ORDER BY ID");
        EXPECT_EQ(select(conn, direct, values), select(conn, copied, values)) << cond.toStdString();
    }
    EXPECT_EQ(select(conn, QStringLiteral("SELECT count(*) FROM \"T.dbf\" WHERE ACC = 'A1'")).value(0), "50");
}

// "rowid = ?" reads the one record it names instead of scanning the table:
// the rows are those of the same statement over a materialized copy, where
// nothing reaches the table's own lookup.
TEST_F(SqlSemantics, ARecordNumberGivesTheRowsOfAScan)
{
    Rows rows;
    const QStringList accounts{"A1", "Б2", "A10"};
    for (int i = 0; i < 300; ++i)
        rows.push_back({accounts[i % accounts.size()], i % 5, QString::number(i)});
    rows.push_back({QStringLiteral("*deleted*"), QStringLiteral("A1"), 1, QStringLiteral("dead")});
    makeTable(dir.path(), QStringLiteral("T.dbf"), {c("ACC", 10), n("K", 2), c("ID", 5)}, rows);
    SqlConnection conn(dir.path());
    // %1 is the record number: rowid of the table, r of the copy.
    const QStringList conditions{
        "%1 = :i",
        "%1 = :first",
        "%1 = :last",
        "%1 = :deleted",
        "%1 = :beyond",
        "%1 = :negative",
        "%1 = :real",
        "%1 = :fraction",
        "%1 = :text",
        "%1 = :null",
        "%1 IN (3, 5, 3, 299, 300, 301)",
        "%1 = :i AND ACC = :t",
        "%1 = :i AND ACC = :other",
        "%1 = :i AND %1 = :first",
        "%1 = :i OR K = 4",
        "%1 IN (SELECT K FROM \"T.dbf\" WHERE ID = '3')",
    };
    const QVariantMap values{{"i", 6},        {"first", 0},         {"last", 299}, {"deleted", 300},
                             {"beyond", 301}, {"negative", -1},     {"real", 7.0}, {"fraction", 7.5},
                             {"text", "8"},   {"null", QVariant()}, {"t", "A1"},   {"other", "Б2"}};
    for (const QString& cond : conditions) {
        const QString direct = QStringLiteral("SELECT ID FROM \"T.dbf\" WHERE ") + cond.arg(QStringLiteral("rowid"))
                               + QStringLiteral(" ORDER BY ID");
        const QString copied =
            QStringLiteral("WITH m AS MATERIALIZED (SELECT rowid AS r, * FROM \"T.dbf\") SELECT ID FROM m WHERE ")
            + cond.arg(QStringLiteral("r")) + QStringLiteral(" ORDER BY ID");
        EXPECT_EQ(select(conn, direct, values), select(conn, copied, values)) << cond.toStdString();
    }
    EXPECT_EQ(select(conn, QStringLiteral("SELECT ID FROM \"T.dbf\" WHERE rowid = 6")), QStringList{"6"});
    // A join whose inner table is reached by record.
    EXPECT_EQ(select(conn, QStringLiteral("SELECT b.ID FROM \"T.dbf\" a JOIN \"T.dbf\" b ON b.rowid = a.K + 10 "
                                          "WHERE a.ID = '4'")),
              QStringList{"14"});
}

// A change or deletion of one stored row, named by its record plus its key,
// reads that record and no other, however large the table.
TEST_F(SqlSemantics, ARowNamedByItsRecordIsReadAlone)
{
    const auto recordsRead = [&](int count, const QString& sql) {
        Rows rows;
        for (int i = 0; i < count; ++i)
            rows.push_back({QString::number(i), i % 7, 0});
        makeTable(dir.path(), QStringLiteral("T.dbf"), {c("ND", 10), n("K", 2), n("S", 10, 2)}, rows);
        DbfTable table;
        table.open(dir.file(QStringLiteral("T.dbf")));
        SqlConnection local;
        local.setAlias(QStringLiteral("t"), table);
        const QVariantMap key{{"r", count / 2}, {"nd", QString::number(count / 2)}};
        const std::int64_t before = table.file().recordsRead();
        if (sql.startsWith(QLatin1String("SELECT")))
            EXPECT_EQ(select(local, sql, key), QStringList{QString::number(count / 2)});
        else
            EXPECT_EQ(local.execute(sql, key), 1) << sql.toStdString();
        return table.file().recordsRead() - before;
    };
    const QStringList statements{
        "SELECT ND FROM t WHERE rowid = :r AND ND = :nd",
        "UPDATE t SET S = 12.5 WHERE rowid = :r AND ND = :nd",
        "DELETE FROM t WHERE rowid = :r AND ND = :nd",
    };
    for (const QString& sql : statements) {
        const std::int64_t small = recordsRead(100, sql);
        EXPECT_EQ(recordsRead(5000, sql), small) << sql.toStdString();
        // The scan's read, the update's own, the old image for the journal.
        EXPECT_LE(small, 3) << sql.toStdString();
    }
}

// A statement ordered or grouped by one text column gets its rows in that
// order from the table itself; ordered by "+column" (no longer the column)
// SQLite sorts them through the collation: both give the same rows in the
// same order, record numbers and ties included.
TEST_F(SqlSemantics, RowsInAColumnsOrderAreSqlitesOwn)
{
    Rows rows;
    // As the DOS code page holds them: the Ukrainian І as the Latin I.
    const QStringList names{"Гарбуз", "гарбуз", "Єва", "Iванiв", "Їжак", "  Дуб",
                            "Дуб",    "Дуб  ",  "",    "A1",     "a1",   "Zebra"};
    for (int i = 0; i < 120; ++i)
        rows.push_back({names[i % names.size()], i % 7, QString::number(i)});
    rows.push_back({QStringLiteral("*deleted*"), QStringLiteral("Гарбуз"), 1, QStringLiteral("dead")});
    makeTable(dir.path(), QStringLiteral("T.dbf"), {c("NAME", 10), n("K", 2), c("ID", 5)}, rows);
    SqlConnection conn(dir.path());
    const auto all = [&](const QString& sql) {
        SqlQuery q(conn, sql);
        q.open();
        return testsupport::QueryRows(q);
    };
    // %1 is the column to order or group by: NAME, or +NAME for SQLite's sorter.
    const QStringList statements{
        "SELECT NAME, ID, rowid FROM \"T.dbf\" ORDER BY %1",
        "SELECT NAME, ID FROM \"T.dbf\" WHERE K >= 3 ORDER BY %1 DESC",
        "SELECT NAME, count(*), sum(K), min(ID) FROM \"T.dbf\" GROUP BY %1",
        "SELECT NAME, count(*) FROM \"T.dbf\" WHERE K = 2 GROUP BY %1",
        "SELECT DISTINCT NAME FROM \"T.dbf\" ORDER BY %1",
        "SELECT NAME FROM \"T.dbf\" WHERE ID = 'none' ORDER BY %1",
    };
    for (const QString& sql : statements) {
        const QStringList own = all(sql.arg(QStringLiteral("NAME")));
        EXPECT_EQ(own, all(sql.arg(QStringLiteral("+NAME")))) << sql.toStdString();
        EXPECT_EQ(own.isEmpty(), sql.contains(QLatin1String("'none'"))) << sql.toStdString();
    }
    // DISTINCT alone keeps the order in which the values first come.
    EXPECT_EQ(all(QStringLiteral("SELECT DISTINCT NAME FROM \"T.dbf\" WHERE K = 0")).mid(0, 4),
              (QStringList{"Гарбуз", "Дуб", "Єва", "A1"}));
    // The order is the alphabet's, whatever the bytes.
    EXPECT_EQ(all(QStringLiteral("SELECT NAME FROM \"T.dbf\" GROUP BY NAME")),
              (QStringList{"", "  Дуб", "A1", "a1", "Zebra", "Гарбуз", "гарбуз", "Дуб", "Єва", "Iванiв", "Їжак"}));
}

// Rows ordered or grouped by several columns, text and numbers, come in
// their order from the table itself, as SQLite's sorter gives them: ties,
// minus signs, blanks (0, or NULL where the query asks) and directions.
// W and V spread their values over most of what 15 characters hold.
TEST_F(SqlSemantics, RowsInSeveralColumnsOrderAreSqlitesOwn)
{
    Rows rows;
    const QStringList names{"Гарбуз", "гарбуз", "Iванiв", "  Дуб", "Дуб", "", "A1", "a1"};
    const QVariantList sums{1.25, -3.5, QVariant(), 0.0, 12.0, -0.25, 1.25};
    for (int i = 0; i < 150; ++i) {
        const QVariant wide = double((i % 4 - 1) * 33333333333333LL + i % 3);
        const QVariant spread = i % 7 == 3 ? QVariant() : QVariant((i % 6 - 2) * 20000000000.25);
        rows.push_back({names[i % names.size()], i % 5 - 2, sums[i % sums.size()], QString::number(i), wide, spread});
    }
    rows.push_back({QStringLiteral("*deleted*"), QStringLiteral("Гарбуз"), 1, 1.0, QStringLiteral("dead"), 1.0, 1.0});
    makeTable(dir.path(), QStringLiteral("T.dbf"),
              {c("NAME", 10), n("K", 2), n("S", 8, 2), c("ID", 5), n("W", 15), n("V", 15, 2)}, rows);
    SqlConnection conn(dir.path());
    const auto all = [&](const QString& sql, bool blankAsNull) {
        SqlQuery q(conn, sql);
        if (blankAsNull)
            q.setBlankAsNull({QStringLiteral("S"), QStringLiteral("V")});
        q.open();
        return testsupport::QueryRows(q);
    };
    // %1 is the keys: the columns, or +column for SQLite's sorter.
    const QStringList statements{
        "SELECT NAME, K, S, ID, rowid FROM \"T.dbf\" ORDER BY %1",
        "SELECT NAME, K, S, ID FROM \"T.dbf\" WHERE K >= 0 ORDER BY %1",
        "SELECT NAME, K, S, count(*), sum(S), min(ID) FROM \"T.dbf\" GROUP BY %1",
        "SELECT NAME, K, S, count(*), max(ID) FROM \"T.dbf\" GROUP BY %1 ORDER BY %1",
    };
    const QList<QStringList> keySets{{"NAME", "K"},
                                     {"K DESC", "NAME"},
                                     {"S", "NAME DESC", "K"},
                                     {"K", "S DESC"},
                                     {"S DESC", "K DESC", "NAME DESC"},
                                     {"W", "V DESC"},
                                     {"NAME", "K", "V", "W DESC"},
                                     {"W DESC", "S", "V", "NAME"},
                                     {"V", "W", "ID", "K"}};
    for (const QString& sql : statements) {
        for (const QStringList& keys : keySets) {
            QStringList sorted;
            for (const QString& key : keys)
                sorted << QLatin1Char('+') + key;
            QString own = sql, sqlites = sql;
            if (sql.contains(QLatin1String("GROUP BY")) && keys.join(QString()).contains(QLatin1String("DESC")))
                continue;  // a group has no direction
            own.replace(QStringLiteral("%1"), keys.join(QStringLiteral(", ")));
            sqlites.replace(QStringLiteral("%1"), sorted.join(QStringLiteral(", ")));
            for (const bool blankAsNull : {false, true}) {
                const QStringList mine = all(own, blankAsNull);
                EXPECT_EQ(mine, all(sqlites, blankAsNull)) << own.toStdString() << (blankAsNull ? " (NULL)" : "");
                EXPECT_FALSE(mine.isEmpty());
            }
        }
    }
}

// Nine keys of hundreds of values each take more than one word once packed:
// rows 2k and 2k+1 are alike in A, B and C and told apart by the rest.
TEST_F(SqlSemantics, RowsWhoseKeysFillMoreThanAWordOrderAsSqlitesOwn)
{
    Rows rows;
    for (int i = 0; i < 600; ++i) {
        std::vector<QVariant> row;
        for (int k = 1; k <= 3; ++k)
            row.push_back(i / 2 % 300 * k);
        for (int k = 4; k <= 9; ++k)
            row.push_back(i * (2 * k + 7) % 599 - 300);
        rows.push_back(row);
    }
    DbfFieldDefs fields;
    for (const char* name : {"A", "B", "C", "D", "E", "F", "G", "H", "I"})
        fields.push_back(n(name, 5));
    makeTable(dir.path(), QStringLiteral("M.dbf"), fields, rows);
    SqlConnection conn(dir.path());
    for (const QString& keys :
         {QStringLiteral("A, B, C, D, E, F, G, H, I"), QStringLiteral("C DESC, B, A, I DESC, H, G, F DESC, E, D")}) {
        QString sqlites = keys;
        sqlites.replace(QRegularExpression(QStringLiteral("\\b([A-I])\\b")), QStringLiteral("+\\1"));
        const QString sql = QStringLiteral("SELECT rowid FROM \"M.dbf\" ORDER BY ");
        EXPECT_EQ(select(conn, sql + keys), select(conn, sql + sqlites)) << keys.toStdString();
    }
}

// A value looked up for every row of a statement (a correlated sub-query, as
// the prints name their institutions) is answered from an index the table
// makes at the second question: the rows are those of a scan, in the order
// of the file, for every kind of value a probe compares with.
TEST_F(SqlSemantics, LookUpsPerRowAreTheScansOwn)
{
    Rows rows;
    const QStringList accounts{"A1", " A1", "A1 x", "Б2", "", "A10"};
    for (int i = 0; i < 300; ++i) {
        rows.push_back({accounts[i % accounts.size()], i % 5, i % 7 == 0 ? QVariant() : QVariant(double(i % 13) / 4.0),
                        QDate(2024, 1, 1).addDays(i % 40), QString::number(i)});
    }
    rows.push_back({QStringLiteral("*deleted*"), QStringLiteral("A1"), 1, 1.0, QDate(2024, 1, 3),
                    QStringLiteral("dead")});
    makeTable(dir.path(), QStringLiteral("T.dbf"), {c("ACC", 10), n("K", 2), n("S", 8, 2), d("DA"), c("ID", 5)}, rows);
    Rows probes;
    const QStringList texts{"A1", " A1", "A1  ", "Б2", "", "A10", "none", "2"};
    const QVariantList reals{1.25, 2.0, 2.5, 0.0, QVariant(), 0.75};
    for (int i = 0; i < 24; ++i) {
        probes.push_back({QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), texts[i % texts.size()],
                          i % 9 == 8 ? QVariant() : QVariant(i % 7), reals[i % reals.size()],
                          i % 5 == 4 ? QVariant() : QVariant(QDate(2024, 1, 1).addDays(i * 3))});
    }
    makeTable(dir.path(), QStringLiteral("P.dbf"), {c("ID", 5), c("PT", 10), n("PK", 3), n("PR", 6, 2), d("PD")},
              probes);
    SqlConnection conn(dir.path());
    const QStringList conditions{
        "i.ACC = p.PT",
        "i.K = p.PK",
        "i.K = p.PR",
        "i.S = p.PR",
        "i.S = p.PK",
        "i.DA = p.PD",
        "i.ACC = p.PK",
        "i.K = p.PT",
        "i.ACC = p.PT AND i.K = p.PK",
        "i.K = p.PK AND i.S > 1",
        "i.S = p.PR AND i.DA >= p.PD",
    };
    for (const QString& cond : conditions) {
        // %1 is the inner table: the file, or a copy no look-up reaches; %2
        // what its rows come in.
        const QString sql = QStringLiteral("SELECT p.ID || ':' || ifnull((SELECT group_concat(ID, ',') FROM "
                                           "(SELECT i.ID FROM %1 i WHERE ")
                            + cond + QStringLiteral(" %2)), '') FROM \"P.dbf\" p ORDER BY p.ID");
        const QString copied = QStringLiteral("WITH m AS MATERIALIZED (SELECT rowid AS r, * FROM \"T.dbf\") ")
                               + sql.arg(QStringLiteral("m"), QStringLiteral("ORDER BY i.r"));
        const QStringList own = select(conn, sql.arg(QStringLiteral("\"T.dbf\""), QString()));
        EXPECT_EQ(own, select(conn, copied)) << cond.toStdString();
        EXPECT_EQ(own, select(conn, sql.arg(QStringLiteral("\"T.dbf\""), QStringLiteral("ORDER BY i.rowid"))))
            << cond.toStdString();
        EXPECT_EQ(own.size(), 24) << cond.toStdString();
    }
    // The first row a look-up finds is the file's first.
    EXPECT_EQ(select(conn, QStringLiteral("SELECT (SELECT i.ID FROM \"T.dbf\" i WHERE i.ACC = p.PT LIMIT 1) "
                                          "FROM \"P.dbf\" p WHERE p.ID IN ('00', '03', '08')")),
              (QStringList{"0", "3", "0"}));
}

// A connection asking two tables opened directly: the inner one as t, the
// outer as p.
struct InnerAndOuter {
    InnerAndOuter(const QString& innerPath, const QString& outerPath)
    {
        inner.open(innerPath);
        outer.open(outerPath);
        local.setAlias(QStringLiteral("t"), inner);
        local.setAlias(QStringLiteral("p"), outer);
    }
    DbfTable inner, outer;
    SqlConnection local;
};

// The index is the table as each statement begins: a row added between two
// statements is found by the second; and it costs a read or two of the
// table, however many rows ask.
TEST_F(SqlSemantics, ALookUpPerRowReadsTheTableOnceAndSeesItsChanges)
{
    Rows rows;
    for (int i = 0; i < 2000; ++i)
        rows.push_back({i % 500, QString::number(i)});
    makeTable(dir.path(), QStringLiteral("T.dbf"), {n("K", 4), c("ID", 5)}, rows);
    Rows probes;
    for (int i = 0; i < 300; ++i)
        probes.push_back({(i * 2) % 1000});
    makeTable(dir.path(), QStringLiteral("P.dbf"), {n("PK", 4)}, probes);
    InnerAndOuter tables(dir.file(QStringLiteral("T.dbf")), dir.file(QStringLiteral("P.dbf")));
    const QString sql = QStringLiteral("SELECT count(*) FROM p WHERE EXISTS (SELECT 1 FROM t WHERE t.K = p.PK)");
    const std::int64_t before = tables.inner.file().recordsRead();
    EXPECT_EQ(select(tables.local, sql), QStringList{"250"});
    EXPECT_LE(tables.inner.file().recordsRead() - before, 2 * 2000);
    tables.local.execute(QStringLiteral("INSERT INTO t (K, ID) VALUES (550, 'new')"));
    EXPECT_EQ(select(tables.local, sql), QStringList{"251"});
}

// A statement asked again (a register loaded anew) is answered from the
// look-up the one before it made, for as long as the file stays as it was;
// a write by another handle or by the connection is seen at once.
TEST_F(SqlSemantics, ALookUpOutlivesItsStatementWhileTheFileStaysAsItWas)
{
    Rows rows;
    for (int i = 0; i < 2000; ++i)
        rows.push_back({QStringLiteral("A%1").arg(i % 20), i});
    makeTable(dir.path(), QStringLiteral("T.dbf"), {c("ACC", 6), n("K", 5)}, rows);
    // A file written in the last moments is trusted for one statement only.
    ASSERT_TRUE(testsupport::WaitUntilSettled(dir.file(QStringLiteral("T.dbf"))));
    DbfTable table;
    table.open(dir.file(QStringLiteral("T.dbf")));
    SqlConnection local;
    local.setAlias(QStringLiteral("t"), table);
    const QString sql = QStringLiteral("SELECT count(*) || '|' || sum(K) FROM t WHERE ACC = 'A7' AND K >= 0");
    const auto readsOf = [&](const QStringList& expected) {
        const std::int64_t before = table.file().recordsRead();
        EXPECT_EQ(select(local, sql), expected);
        return table.file().recordsRead() - before;
    };
    EXPECT_EQ(readsOf({"100|99700"}), 2000);  // a scan
    EXPECT_EQ(readsOf({"100|99700"}), 2000);  // the look-up made
    EXPECT_EQ(readsOf({"100|99700"}), 0);
    EXPECT_EQ(readsOf({"100|99700"}), 0);

    {
        DbfFile other = DbfFile::open(dir.file(QStringLiteral("T.dbf")), DbfFile::Access::ReadWrite);
        QByteArray record = dbfvalue::blankRecord(other.fields(), other.recordLength());
        dbfvalue::writeValue(other.fields()[0], record.data(), QStringLiteral("A7"), other.codec());
        dbfvalue::writeValue(other.fields()[1], record.data(), 5000, other.codec());
        other.appendRecord(record.constData());
    }
    EXPECT_GT(readsOf({"101|104700"}), 0);
    local.execute(QStringLiteral("UPDATE t SET K = 1 WHERE K = 5000"));
    EXPECT_GT(readsOf({"101|99701"}), 0);
}

// A table scanned again while it stays as it was (a print's roll-ups, a
// scan per group) has its values checked at the first scan only, as a
// look-up's records are; a write by another handle has them checked again,
// and the value it damaged is refused.
TEST_F(SqlSemantics, ValuesCheckedOnceStayCheckedWhileTheFileStaysAsItWas)
{
    Rows rows;
    for (int i = 0; i < 2000; ++i)
        rows.push_back({QStringLiteral("A%1").arg(i % 20), i});
    makeTable(dir.path(), QStringLiteral("T.dbf"), {c("ACC", 6), n("K", 5)}, rows);
    // Settled: see ALookUpOutlivesItsStatementWhileTheFileStaysAsItWas.
    ASSERT_TRUE(testsupport::WaitUntilSettled(dir.file(QStringLiteral("T.dbf"))));
    DbfTable table;
    table.open(dir.file(QStringLiteral("T.dbf")));
    SqlConnection local;
    local.setAlias(QStringLiteral("t"), table);
    // No equality: every statement scans the table.
    const QString all = QStringLiteral("SELECT count(*) || '|' || sum(K) FROM t WHERE K >= 0");
    const QString some = QStringLiteral("SELECT count(*) FROM t WHERE ACC LIKE 'A1%'");
    const auto checksOf = [&](const QString& sql, const QStringList& expected) {
        const std::int64_t before = table.file().recordsChecked();
        EXPECT_EQ(select(local, sql), expected) << sql.toStdString();
        return table.file().recordsChecked() - before;
    };
    EXPECT_EQ(checksOf(all, {"2000|1999000"}), 2000);
    EXPECT_EQ(checksOf(all, {"2000|1999000"}), 0);
    EXPECT_EQ(checksOf(some, {"1100"}), 0);

    {
        DbfFile other = DbfFile::open(dir.file(QStringLiteral("T.dbf")), DbfFile::Access::ReadWrite);
        QByteArray record(other.recordLength(), ' ');
        other.readRecord(1500, record.data());
        std::memcpy(record.data() + other.fields()[1].offset, " 1x00", 5);
        other.writeRecord(1500, record.constData());
    }
    for (const QString& sql : {all, some}) {
        try {
            select(local, sql);
            ADD_FAILURE() << "read the damaged record: " << sql.toStdString();
        } catch (const DataError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("«1x00» не є числом"))) << e.message().toStdString();
        }
    }
}

// A table too large to hold beside its look-up leaves its records in the
// file: the look-up keeps their numbers, and the candidates are read from
// the file one by one. The rows are still the scan's, at the cost of the
// records asked for rather than a scan per question.
TEST_F(SqlSemantics, ALookUpOfATableTooLargeToHoldReadsItsCandidatesFromTheFile)
{
    const int count = 70000;  // some 70 MB of records
    const int keys = 40;
    const QString wide(250, QLatin1Char('x'));
    Rows rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({QStringLiteral("A%1").arg(i % keys), i, wide, wide, wide, wide});
    makeTable(dir.path(), QStringLiteral("Big.dbf"),
              {c("ACC", 4), n("K", 6), c("F1", 250), c("F2", 250), c("F3", 250), c("F4", 250)}, rows);
    Rows probes;
    for (int k = 0; k <= keys; ++k)
        probes.push_back({QStringLiteral("A%1").arg(k)});  // A40 finds nothing
    makeTable(dir.path(), QStringLiteral("P.dbf"), {c("PT", 4)}, probes);
    InnerAndOuter tables(dir.file(QStringLiteral("Big.dbf")), dir.file(QStringLiteral("P.dbf")));
    const QString sql = QStringLiteral("SELECT (SELECT count(*) || '/' || ifnull(sum(K), 0) FROM t "
                                       "WHERE t.ACC = p.PT AND t.K >= 100) FROM p");
    const auto expected = [&](int extra) {
        QStringList out;
        for (int k = 0; k <= keys; ++k) {
            std::int64_t n = 0, sum = 0;
            for (int i = k; k < keys && i < count; i += keys) {
                if (i >= 100) {
                    ++n;
                    sum += i;
                }
            }
            if (k == 7 && extra) {
                ++n;
                sum += extra;
            }
            out.push_back(QStringLiteral("%1/%2").arg(n).arg(sum));
        }
        return out;
    };
    const std::int64_t before = tables.inner.file().recordsRead();
    EXPECT_EQ(select(tables.local, sql), expected(0));
    EXPECT_LE(tables.inner.file().recordsRead() - before, 3 * count);

    {
        DbfFile other = DbfFile::open(dir.file(QStringLiteral("Big.dbf")), DbfFile::Access::ReadWrite);
        QByteArray record = dbfvalue::blankRecord(other.fields(), other.recordLength());
        dbfvalue::writeValue(other.fields()[0], record.data(), QStringLiteral("A7"), other.codec());
        dbfvalue::writeValue(other.fields()[1], record.data(), 999999, other.codec());
        other.appendRecord(record.constData());
    }
    EXPECT_EQ(select(tables.local, sql), expected(999999));
}

TEST_F(SqlSemantics, DeclaredTypesMakeMemoryFields)
{
    SqlConnection conn(dir.path());
    SqlQuery q(conn,
               QStringLiteral("SELECT ND, DA, S, SK, MAX(DA) AS Last, SUM(S) AS Total, 'x' AS T FROM \"PM.dbf\""));
    q.open();
    const MemFields& f = q.rows().fields();
    ASSERT_EQ(f.size(), 7);
    EXPECT_EQ(f[0].type, MemFieldType::Text);
    EXPECT_EQ(f[0].size, 10);
    EXPECT_EQ(f[1].type, MemFieldType::Date);
    EXPECT_TRUE(f[2].isMoney());
    EXPECT_EQ(f[3].type, MemFieldType::Integer);
    EXPECT_EQ(f[4].type, MemFieldType::Date);
    EXPECT_EQ(q.rows().value(0, 4).toDate(), QDate(2024, 4, 1));
    EXPECT_TRUE(f[5].isMoney());
    EXPECT_EQ(f[6].type, MemFieldType::Text);
}

}  // namespace

TEST_F(SqlSemantics, AStatementThatFailsHalfWayLeavesNothingForTheNextOne)
{
    // Each statement stages the rows before the one that does not fit; the
    // next statement on the table, alone or in the same transaction, must
    // write only its own rows.
    const struct {
        const char* failing;
        bool inTransaction;
    } cases[] = {
        {"UPDATE \"PM.dbf\" SET S = CASE WHEN ND = '0012' THEN 1e20 ELSE 1 END WHERE NLSA = '26007233566'", false},
        {"UPDATE \"PM.dbf\" SET S = CASE WHEN ND = '0012' THEN 1e20 ELSE 1 END WHERE NLSA = '26007233566'", true},
        {"INSERT INTO \"PM.dbf\" (ND, S) SELECT ND, CASE WHEN ND = '0012' THEN 1e20 ELSE 3 END FROM \"PM.dbf\"", false},
        {"INSERT INTO \"PM.dbf\" (ND, S) SELECT ND, CASE WHEN ND = '0012' THEN 1e20 ELSE 3 END FROM \"PM.dbf\"", true},
    };
    const QString table = dir.file(QStringLiteral("PM.dbf"));
    const QByteArray original = testsupport::readFile(table);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.failing) + (c.inTransaction ? " in a transaction" : ""));
        testsupport::writeFile(table, original);
        SqlConnection conn(dir.path());
        if (c.inTransaction)
            conn.execute(QStringLiteral("BEGIN"));
        EXPECT_THROW(conn.execute(QString::fromUtf8(c.failing)), DataError);
        conn.execute(QStringLiteral("UPDATE \"PM.dbf\" SET KEKV = 2250 WHERE ND = '0012'"));
        if (c.inTransaction)
            conn.execute(QStringLiteral("COMMIT"));

        const DbfFile f = openFile(QStringLiteral("PM.dbf"));
        ASSERT_EQ(f.recordCount(), 4);
        for (int record = 0; record < 4; ++record) {
            QByteArray before = original.mid(f.header().headerLength + record * f.recordLength(), f.recordLength());
            QByteArray now(f.recordLength(), '\0');
            f.readRecord(record, now.data());
            if (record == 2) {
                EXPECT_EQ(rawField(f, 2, QStringLiteral("KEKV")), QByteArray("2250"));
                const DbfField& kekv = f.fields()[std::size_t(f.fieldIndex(u"KEKV"))];
                before.replace(kekv.offset, kekv.length, QByteArray("2250"));
            }
            EXPECT_EQ(now, before) << "record " << record;
        }
    }
}

// The new rows of a large statement wait after the counted records in the
// file, a block at a time, instead of in memory: a copy that succeeds counts
// them all in their order; one that fails after some went to the file, alone
// or in a transaction, leaves the file as it was, byte for byte; the rows
// of a transaction's earlier statement come through a later failure.
TEST_F(SqlSemantics, ManyNewRowsWaitInTheFileUntilTheStatementEnds)
{
    Rows rows;
    for (int i = 0; i < 20000; ++i)
        rows.push_back({QStringLiteral("рядок %1").arg(i), i, i % 97 + 0.25});
    makeTable(dir.path(), QStringLiteral("S.dbf"), {c("ID", 40), n("K", 8), n("S", 12, 2)}, rows);
    makeTable(dir.path(), QStringLiteral("T.dbf"), {c("ID", 40), n("K", 8), n("S", 12, 2)},
              {{QStringLiteral("перший"), 1, 1.5}});
    const QString table = dir.file(QStringLiteral("T.dbf"));
    const QByteArray original = testsupport::readFile(table);
    const QString copy = QStringLiteral("INSERT INTO \"T.dbf\" SELECT * FROM \"S.dbf\"");
    // The last row does not fit: the rows before it went to the file.
    const QString failing =
        QStringLiteral("INSERT INTO \"T.dbf\" SELECT ID, CASE WHEN K = 19999 THEN 1e15 ELSE K END, S "
                       "FROM \"S.dbf\"");
    const auto fileEndsAfterItsRecords = [&](std::int64_t count) {
        const QByteArray bytes = testsupport::readFile(table);
        const DbfFile f = openFile(QStringLiteral("T.dbf"));
        EXPECT_EQ(f.recordCount(), count);
        EXPECT_EQ(bytes.size(), f.header().headerLength + count * f.recordLength() + 1);
        EXPECT_EQ(bytes.back(), char(kDbfEndOfFile));
    };

    {
        SqlConnection conn(dir.path());
        conn.execute(copy);
        EXPECT_EQ(select(conn, QStringLiteral("SELECT count(*) FROM \"T.dbf\"")), QStringList{"20001"});
        EXPECT_EQ(select(conn,
                         QStringLiteral("SELECT count(*) FROM \"T.dbf\" t JOIN \"S.dbf\" s ON s.rowid + 1 = t.rowid "
                                        "AND s.ID = t.ID AND s.K = t.K AND s.S = t.S")),
                  QStringList{"20000"});
        fileEndsAfterItsRecords(20001);
    }
    for (const bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "in a transaction" : "alone");
        testsupport::writeFile(table, original);
        SqlConnection conn(dir.path());
        if (inTransaction)
            conn.execute(QStringLiteral("BEGIN"));
        EXPECT_THROW(conn.execute(failing), DataError);
        if (inTransaction)
            conn.execute(QStringLiteral("COMMIT"));
        EXPECT_EQ(testsupport::readFile(table), original);
    }
    testsupport::writeFile(table, original);
    {
        SqlConnection conn(dir.path());
        conn.execute(QStringLiteral("BEGIN"));
        conn.execute(copy);
        EXPECT_THROW(conn.execute(failing), DataError);
        conn.execute(QStringLiteral("COMMIT"));
        EXPECT_EQ(select(conn, QStringLiteral("SELECT sum(K) FROM \"T.dbf\"")),
                  QStringList{QString::number(1 + 19999 * 20000 / 2)});
        fileEndsAfterItsRecords(20001);
    }
}
