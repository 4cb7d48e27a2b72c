// The memory table: edit buffer, navigation, locate, filter, sort, sums; and
// its table model, whose current row is the table's.
#include "core/tables/MemTableModel.h"
#include "core/values/Money.h"
#include "db/MemTable.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cstring>
#include <functional>
#include <memory>

namespace {

MemFields orderFields()
{
    return {{QStringLiteral("ND"), MemFieldType::Text, 10, 0},
            {QStringLiteral("DA"), MemFieldType::Date, 8, 0},
            {QStringLiteral("S"), MemFieldType::Number, 17, 2},
            {QStringLiteral("KEKV"), MemFieldType::Integer, 4, 0},
            {QStringLiteral("POLUT"), MemFieldType::Text, 38, 0}};
}

void fill(MemTable& t)
{
    t.setFields(orderFields());
    t.appendRow({QStringLiteral("1"), QDate(2024, 3, 5), 0.1, 2210, QStringLiteral("Дуб")});
    t.appendRow({QStringLiteral("2"), QDate(2024, 3, 6), 0.2, 2240, QStringLiteral("Гарбуз")});
    t.appendRow({QStringLiteral("3"), QDate(2024, 3, 7), 1234567.7, 2210, QStringLiteral("Ґанок")});
}

QStringList column(const MemTable& t, int field)
{
    QStringList out;
    for (int r = 0; r < t.rowCount(); ++r)
        out.push_back(t.value(r, field).toString());
    return out;
}

TEST(MemTable, EditBufferAppendInsertEditPostCancelDelete)
{
    MemTable t;
    fill(t);
    ASSERT_EQ(t.rowCount(), 3);
    EXPECT_EQ(t.currentRow(), 0);

    t.append();
    t.setFieldValue(u"ND", QStringLiteral("4"));
    t.setFieldValue(u"S", QStringLiteral("12,5"));  // text converts to the field's kind
    t.setFieldValue(u"DA", QStringLiteral("01.04.2024"));
    EXPECT_EQ(t.rowCount(), 3);  // not before post
    t.post();
    EXPECT_EQ(t.rowCount(), 4);
    EXPECT_EQ(t.currentRow(), 3);
    EXPECT_EQ(t.fieldValue(u"S").toDouble(), 12.5);
    EXPECT_EQ(t.fieldValue(u"DA").toDate(), QDate(2024, 4, 1));
    EXPECT_FALSE(t.fieldValue(u"KEKV").isValid());  // never set: null

    t.setCurrentRow(1);
    t.insert();
    t.setFieldValue(u"ND", QStringLiteral("1a"));
    t.post();
    EXPECT_EQ(column(t, 0), (QStringList{"1", "1a", "2", "3", "4"}));
    EXPECT_EQ(t.currentRow(), 1);

    t.setCurrentRow(2);
    t.edit();
    t.setFieldValue(u"POLUT", QStringLiteral("Змінений"));
    t.cancel();
    EXPECT_EQ(t.fieldValue(u"POLUT").toString(), QStringLiteral("Гарбуз"));
    t.edit();
    t.setFieldValue(u"POLUT", QStringLiteral("Змінений"));
    EXPECT_TRUE(t.next());  // moving posts the edit, as a grid does
    EXPECT_EQ(t.value(2, 4).toString(), QStringLiteral("Змінений"));

    t.setCurrentRow(4);
    t.deleteCurrent();
    EXPECT_EQ(t.rowCount(), 4);
    EXPECT_EQ(t.currentRow(), 3);
    EXPECT_THROW(t.setFieldValue(u"ND", QStringLiteral("x")), std::logic_error);  // not editing
}

TEST(MemTable, NavigationEofAndBof)
{
    MemTable t;
    fill(t);
    QStringList seen;
    for (t.first(); !t.eof(); t.next())
        seen.push_back(t.fieldValue(u"ND").toString());
    EXPECT_EQ(seen, (QStringList{"1", "2", "3"}));
    EXPECT_EQ(t.currentRow(), 2);
    EXPECT_TRUE(t.last());
    EXPECT_TRUE(t.eof());
    EXPECT_TRUE(t.prior());
    EXPECT_FALSE(t.eof());

    MemTable empty(orderFields());
    EXPECT_FALSE(empty.first());
    EXPECT_TRUE(empty.eof());
    EXPECT_EQ(empty.currentRow(), -1);
}

TEST(MemTable, LocateFilterSortAndSums)
{
    MemTable t;
    fill(t);
    EXPECT_TRUE(t.locate(u"KEKV", QStringLiteral("2240")));
    EXPECT_EQ(t.currentRow(), 1);
    EXPECT_TRUE(t.locate({QStringLiteral("kekv"), QStringLiteral("nd")}, {2210, QStringLiteral("3  ")}));
    EXPECT_EQ(t.currentRow(), 2);
    EXPECT_FALSE(t.locate(u"POLUT", QStringLiteral("дуб")));
    EXPECT_EQ(t.currentRow(), 2);  // kept when nothing is found
    EXPECT_TRUE(t.locate(u"POLUT", QStringLiteral("дуб"), MemTable::CaseInsensitive));
    EXPECT_TRUE(t.locate(u"POLUT", QStringLiteral("Ґа"), MemTable::PartialKey));
    EXPECT_EQ(t.currentRow(), 2);

    // Money sums are exact: 0.1 + 0.2 + 1234567.7 is 1234568.00, not 1234567.9999999998.
    EXPECT_EQ(MoneySum(t, u"S"), Money::fromKopecks(123456800));
    EXPECT_EQ(t.sum(u"KEKV"), 2210 + 2240 + 2210);

    const int kekv = t.fieldIndex(u"KEKV");
    t.setFilter([kekv](const MemRow& row) { return row[kekv].toInt() == 2210; });
    EXPECT_EQ(column(t, 0), (QStringList{"1", "3"}));
    EXPECT_EQ(MoneySum(t, u"S"), Money::fromKopecks(123456780));
    t.clearFilter();
    EXPECT_EQ(t.rowCount(), 3);

    t.setCurrentRow(0);  // "Дуб"
    t.sort(QStringLiteral("POLUT"));
    EXPECT_EQ(column(t, 4), (QStringList{"Гарбуз", "Ґанок", "Дуб"}));
    EXPECT_EQ(t.fieldValue(u"POLUT").toString(), QStringLiteral("Дуб"));  // the current row follows its record
    t.sort({{QStringLiteral("KEKV"), true}, {QStringLiteral("DA"), false}});
    EXPECT_EQ(column(t, 0), (QStringList{"3", "1", "2"}));
}

// A number looked for in a column of texts is found by value where the text
// holds a number as a number field stores it: a numeric key (a bank's MFO)
// another program made text, often at the right of its field. A text looked
// for stays a text; a text that holds no number is no number.
TEST(MemTable, ANumberIsFoundByValueInAColumnOfTexts)
{
    MemTable t(MemFields{{QStringLiteral("MFO"), MemFieldType::Text, 10, 0}});
    for (const char* text : {"    322313", "0012", "820172", " -1.50", "12a", ""})
        t.appendRow({QString::fromLatin1(text)});
    const struct {
        QVariant wanted;
        int row;
    } cases[] = {
        {322313, 0},
        {qlonglong(12), 1},
        {820172.0, 2},
        {-1.5, 3},
        {-1.49, -1},
        {QStringLiteral("322313"), -1},  // a text: "    322313" is another text
        {QStringLiteral("820172"), 2},
        {7, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wanted.toString().toStdString());
        EXPECT_EQ(t.find({QStringLiteral("MFO")}, {c.wanted}), c.row);
    }
}

TEST(MemTable, TakeFromMovesTheVisibleRows)
{
    MemTable source;
    fill(source);
    source.setCurrentRow(2);
    MemTable target;
    target.takeFrom(source);
    EXPECT_EQ(column(target, 0), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(target.currentRow(), 0);
    EXPECT_EQ(source.rowCount(), 0);
    EXPECT_EQ(source.fieldCount(), 5);  // the fields stay
    EXPECT_EQ(source.currentRow(), -1);

    target.setFilter([](const MemRow& row) { return row.value(3).toInt() == 2210; });
    MemTable filtered;
    filtered.takeFrom(target);
    EXPECT_EQ(column(filtered, 0), (QStringList{"1", "3"}));
    EXPECT_EQ(target.rowCount(), 0);
    target.clearFilter();
    EXPECT_EQ(target.rowCount(), 0);
}

// A row keeps the values its table held, whatever the table does with its
// rows after the first change: each step below moves row "2" or its
// neighbours, and the row still gives the sum it was stored with.
TEST(MemTable, AChangedRowKeepsItsValuesAsStoredWhereverItMoves)
{
    const int sum = 2;
    struct Step {
        const char* name;
        std::function<void(MemTable&)> apply;
    };
    const Step steps[] = {
        {"sorted", [](MemTable& t) { t.sort(QStringLiteral("ND"), false); }},
        {"a row before it removed", [](MemTable& t) { t.removeRow(t.find({QStringLiteral("ND")}, {"1"})); }},
        {"a row inserted before it",
         [](MemTable& t) {
             t.setCurrentRow(0);
             t.insert();
             t.setFieldValue(u"ND", QStringLiteral("0"));
             t.post();
         }},
        {"appended after it", [](MemTable& t) { t.appendRow({QStringLiteral("9")}); }},
        {"filtered", [](MemTable& t) { t.setFilter([](const MemRow& r) { return r.value(0).toString() != "0"; }); }},
        {"copied",
         [](MemTable& t) {
             MemTable copy;
             copy.copyFrom(t);
             t.takeFrom(copy);
         }},
    };
    MemTable t;
    fill(t);
    const int two = t.find({QStringLiteral("ND")}, {"2"});
    t.setValue(two, sum, 5.0);
    t.setCurrentRow(two);
    t.edit();
    t.setFieldValue(sum, 6.0);
    t.post();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.apply(t);
        const int row = t.find({QStringLiteral("ND")}, {"2"});
        ASSERT_GE(row, 0);
        EXPECT_EQ(t.value(row, sum).toDouble(), 6.0);
        EXPECT_EQ(t.valueAsStored(row, sum).toDouble(), 0.2);
        for (int r = 0; r < t.rowCount(); ++r) {
            if (r != row) {
                EXPECT_EQ(t.valueAsStored(r, sum), t.value(r, sum)) << "row " << r;
            }
        }
    }

    // Written: the table's own form of the sum, the others as they were.
    const int row = t.find({QStringLiteral("ND")}, {"2"});
    t.keepAsStored(row, {{sum, 6.0}});
    EXPECT_EQ(t.valueAsStored(row, sum).toDouble(), 6.0);
    EXPECT_EQ(t.valueAsStored(row, 4).toString(), QStringLiteral("Гарбуз"));
    t.setValue(row, 4, QStringLiteral("Кабачок"));
    EXPECT_EQ(t.valueAsStored(row, 4).toString(), QStringLiteral("Гарбуз"));

    // A new load keeps nothing of the old rows.
    fill(t);
    EXPECT_EQ(t.valueAsStored(1, sum).toDouble(), 0.2);
}

// Records of two text columns (a short code and a long name, each as wide as
// its field) and a number, in the code page given, a row per pair of texts.
struct Records {
    DbfFields fields;
    std::vector<char> bytes;
    int length = 0;
    const char* record(std::size_t row) const { return bytes.data() + row * std::size_t(length); }
};

Records records(TextCodec codec, const std::vector<std::pair<QString, QString>>& rows)
{
    Records r;
    r.fields = {{QStringLiteral("KOD"), DbfType::Character, 12, 0, 1},
                {QStringLiteral("NAME"), DbfType::Character, 40, 0, 13},
                {QStringLiteral("S"), DbfType::Numeric, 10, 2, 53}};
    r.length = 63;
    r.bytes.assign(rows.size() * std::size_t(r.length), ' ');
    for (std::size_t i = 0; i < rows.size(); ++i) {
        char* rec = r.bytes.data() + i * std::size_t(r.length);
        codepage::encode(codec, rows[i].first, rec + 1, 12);
        codepage::encode(codec, rows[i].second, rec + 13, 40);
        const QByteArray s = QByteArray::number(double(i % 7) + 0.25, 'f', 2).rightJustified(10);
        std::memcpy(rec + 53, s.constData(), 10);
    }
    return r;
}

// A memory table shares the texts a column repeats: every value read so must
// be the one decoded afresh, whether it recurs, follows one that shares its
// beginning, end or length, or comes after a long run of texts that differ.
TEST(MemRecordDecoder, GivesTheValuesOfADecodingAfresh)
{
    const QString texts[] = {
        QStringLiteral("UA213052990000026005"),
        QStringLiteral("Управління освіти"),
        QStringLiteral("Управління освіти   "),
        QStringLiteral("  Управління освіти"),
        QStringLiteral("Управління освітИ"),
        QStringLiteral("ТОВ \"Їжа\" 2240 №5"),
        QStringLiteral("ТОВ \"Їжа\" 2250 №5"),
        QStringLiteral("ПДВ 20%"),
        QStringLiteral("0"),
        QStringLiteral("1"),
        QStringLiteral(""),
        QStringLiteral("   "),
        QStringLiteral("ґ"),
        QStringLiteral("abc d"),
    };
    const std::size_t kinds = std::size(texts);
    std::vector<std::pair<QString, QString>> rows;
    for (std::size_t i = 0; i < 200; ++i)  // recurring, in a cycle and in runs
        rows.emplace_back(texts[i % kinds].left(12), texts[(i / 3) % kinds]);
    for (int i = 0; i < 6000; ++i)  // a long run of texts that differ, then recurring again
        rows.emplace_back(QStringLiteral("№%1").arg(i), QStringLiteral("Рахунок %1 від 01.02.2024").arg(i * 7));
    for (std::size_t i = 0; i < 600; ++i)
        rows.emplace_back(texts[(i * 5) % kinds].left(12), texts[(i * 3) % kinds]);

    for (const TextCodec codec : {TextCodec::Cp866, TextCodec::Cp1251}) {
        SCOPED_TRACE(int(codec));
        const Records r = records(codec, rows);
        MemRecordDecoder decoder(r.fields, codec);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            for (std::size_t c = 0; c < r.fields.size(); ++c) {
                const QVariant fresh = memRecordValue(r.fields[c], r.record(i), codec);
                const QVariant read = decoder.value(c, r.record(i));
                ASSERT_EQ(read.typeId(), fresh.typeId()) << "row " << i << " column " << c;
                ASSERT_EQ(read.isNull(), fresh.isNull()) << "row " << i << " column " << c;
                ASSERT_EQ(read, fresh) << "row " << i << " column " << c;
                // A blank text is the null string, as a fresh reading gives it.
                ASSERT_EQ(read.toString().isNull(), fresh.toString().isNull()) << "row " << i << " column " << c;
            }
        }
    }
}

// Numbers, dates and logicals as a memory table reads them, wherever the
// field lies: the bytes ahead of it (digits, a minus, a point) are never
// part of its value, however the decoder reads past its start.
TEST(MemRecordDecoder, ReadsNumbersDatesAndLogicalsAsStored)
{
    struct Case {
        DbfType type;
        int length, decimals;
        const char* stored;
        QVariant expected;  // invalid: an empty date, an unknown logical, no number
    };
    const QVariant none;
    const Case cases[] = {
        {DbfType::Numeric, 1, 0, " ", QVariant(qlonglong(0))},
        {DbfType::Numeric, 1, 0, "7", QVariant(qlonglong(7))},
        {DbfType::Numeric, 4, 0, "    ", QVariant(qlonglong(0))},  // blank reads as 0
        {DbfType::Numeric, 4, 0, "2240", QVariant(qlonglong(2240))},
        {DbfType::Numeric, 9, 0, "   820172", QVariant(qlonglong(820172))},
        {DbfType::Numeric, 9, 0, "  -820172", QVariant(qlonglong(-820172))},
        {DbfType::Numeric, 9, 0, "-00000012", QVariant(qlonglong(-12))},
        {DbfType::Numeric, 6, 0, "   12.", QVariant(qlonglong(12))},
        {DbfType::Numeric, 6, 0, "    +5", QVariant(qlonglong(5))},
        {DbfType::Numeric, 6, 0, "     -", none},
        {DbfType::Numeric, 6, 0, "  1 2 ", none},
        {DbfType::Numeric, 6, 0, "12    ", QVariant(qlonglong(12))},  // left-aligned by another writer
        {DbfType::Numeric, 5, 0, "*****", none},                      // an overflow mark of another writer
        {DbfType::Numeric, 18, 0, "999999999999999999", QVariant(qlonglong(999999999999999999))},
        {DbfType::Numeric, 19, 0, "9223372036854775807", QVariant(qlonglong(9223372036854775807))},
        {DbfType::Numeric, 20, 0, "99999999999999999999", none},  // more than 64 bits hold
        {DbfType::Numeric, 17, 2, "             0.25", QVariant(0.25)},
        {DbfType::Numeric, 17, 2, "         99999.25", QVariant(99999.25)},
        {DbfType::Numeric, 17, 2, "        100800.60", QVariant(100800.6)},
        {DbfType::Numeric, 17, 2, "   12345678901.99", QVariant(12345678901.99)},
        {DbfType::Numeric, 17, 2, "           -12.50", QVariant(-12.5)},
        {DbfType::Numeric, 17, 2, "              .25", QVariant(0.25)},
        {DbfType::Numeric, 17, 2, "             -.25", QVariant(-0.25)},
        {DbfType::Numeric, 17, 2, "                 ", QVariant(0.0)},
        {DbfType::Numeric, 17, 2, "                7", QVariant(7.0)},  // written without decimals
        {DbfType::Numeric, 17, 2, "            1.234", QVariant(1.23)},
        {DbfType::Numeric, 17, 2, "             1,25", none},  // dBase writes a point, never a comma
        {DbfType::Numeric, 17, 2, "            1e5  ", none},
        {DbfType::Numeric, 17, 2, "              .  ", none},
        {DbfType::Numeric, 17, 2, "x            0.25", none},
        {DbfType::Numeric, 5, 2, " 0.05", QVariant(0.05)},
        {DbfType::Numeric, 4, 2, ".05 ", QVariant(0.05)},
        {DbfType::Float, 12, 4, "     -3.1416", QVariant(-3.1416)},
        {DbfType::Date, 8, 0, "20240305", QVariant(QDate(2024, 3, 5))},
        {DbfType::Date, 8, 0, "20240229", QVariant(QDate(2024, 2, 29))},
        {DbfType::Date, 8, 0, "20230229", none},
        {DbfType::Date, 8, 0, "20000229", QVariant(QDate(2000, 2, 29))},
        {DbfType::Date, 8, 0, "21000229", none},
        {DbfType::Date, 8, 0, "00010101", QVariant(QDate(1, 1, 1))},
        {DbfType::Date, 8, 0, "99991231", QVariant(QDate(9999, 12, 31))},
        {DbfType::Date, 8, 0, "        ", none},
        {DbfType::Date, 8, 0, "00000000", none},
        {DbfType::Date, 8, 0, "2024 305", none},
        {DbfType::Date, 8, 0, "2024:305", none},
        {DbfType::Date, 8, 0, "20241301", none},
        {DbfType::Logical, 1, 0, "T", QVariant(true)},
        {DbfType::Logical, 1, 0, "n", QVariant(false)},
        {DbfType::Logical, 1, 0, "?", none},
    };
    for (const Case& c : cases) {
        for (const int offset : {1, 5, 30}) {
            for (const char ahead : {'9', '-', '.', ' '}) {
                DbfField f;
                f.name = QStringLiteral("F");
                f.type = c.type;
                f.length = c.length;
                f.decimals = c.decimals;
                f.offset = offset;
                QByteArray record(offset + c.length, ahead);
                record.replace(offset, c.length, c.stored);
                MemRecordDecoder decoder({f}, TextCodec::Cp866);
                const QVariant read = decoder.value(0, record.constData());
                const QVariant fresh = memRecordValue(f, record.constData(), TextCodec::Cp866);
                SCOPED_TRACE(std::string(c.stored) + " at " + std::to_string(offset) + " after " + ahead);
                EXPECT_EQ(read.typeId(), c.expected.typeId());
                EXPECT_EQ(read, c.expected);
                // The value converts and copies as one made by its constructor.
                EXPECT_EQ(read.toString(), c.expected.toString());
                EXPECT_EQ(QVariant(read), c.expected);
                EXPECT_EQ(fresh.typeId(), c.expected.typeId());
                EXPECT_EQ(fresh, c.expected);
            }
        }
    }
}

// Short fields are looked up by a word that reaches back into the record
// (or, at its start, by their bytes alone), and a slot not used yet holds
// NULs: a text must be found only when its own bytes are the same.
TEST(MemRecordDecoder, ShortFieldsAndNulsShareOnlyTheirOwnTexts)
{
    const DbfFields fields = {{QStringLiteral("A"), DbfType::Character, 1, 0, 1},
                              {QStringLiteral("B"), DbfType::Character, 5, 0, 2},
                              {QStringLiteral("C"), DbfType::Character, 7, 0, 7},
                              {QStringLiteral("D"), DbfType::Character, 8, 0, 14}};
    const int length = 22;
    const QByteArray values[] = {QByteArray(8, '\0'), QByteArray("A\0\0  \0\0\0", 8),
                                 "A       ",          "Б       ",
                                 "AB      ",          " A      ",
                                 "ABCDEFGH",          "ABCDEFG ",
                                 "\x8F\xA4\xA2 20% ", "0       "};
    for (const TextCodec codec : {TextCodec::Cp866, TextCodec::Cp1251}) {
        SCOPED_TRACE(int(codec));
        MemRecordDecoder decoder(fields, codec);
        for (int row = 0; row < 3000; ++row) {
            QByteArray record(length, ' ');
            for (std::size_t c = 0; c < fields.size(); ++c) {
                const QByteArray& v =
                    values[std::size_t(row * int(c + 1) / (row % 7 == 0 ? 1 : 3)) % std::size(values)];
                record.replace(fields[c].offset, fields[c].length, v.left(fields[c].length));
            }
            for (std::size_t c = 0; c < fields.size(); ++c) {
                const QVariant read = decoder.value(c, record.constData());
                const QVariant fresh = memRecordValue(fields[c], record.constData(), codec);
                ASSERT_EQ(read.typeId(), fresh.typeId()) << "row " << row << " column " << c;
                ASSERT_EQ(read.isNull(), fresh.isNull()) << "row " << row << " column " << c;
                ASSERT_EQ(read, fresh) << "row " << row << " column " << c;
            }
        }
    }
}

TEST(MemRecordDecoder, ATableOfRecordsKeepsEachRowItsOwn)
{
    const std::vector<std::pair<QString, QString>> rows = {{QStringLiteral("A"), QStringLiteral("Банк")},
                                                           {QStringLiteral("A"), QStringLiteral("Банк")},
                                                           {QStringLiteral("B"), QStringLiteral("Банк ")},
                                                           {QStringLiteral("A"), QStringLiteral("Банк2")}};
    const Records r = records(TextCodec::Cp866, rows);
    auto source = std::make_shared<MemRecordSource>();
    source->bytes = LargeBytes(r.bytes.size());
    std::memcpy(source->bytes.get(), r.bytes.data(), r.bytes.size());
    source->codec = TextCodec::Cp866;
    source->columns = r.fields;
    MemRecordPointers recs;
    for (std::size_t i = 0; i < rows.size(); ++i)
        recs.push_back(source->bytes.get() + i * std::size_t(r.length));
    MemTable t;
    t.assignRecords({{QStringLiteral("KOD"), MemFieldType::Text, 12, 0},
                     {QStringLiteral("NAME"), MemFieldType::Text, 40, 0},
                     {QStringLiteral("S"), MemFieldType::Number, 10, 2}},
                    source, recs);
    EXPECT_EQ(column(t, 1), (QStringList{"Банк", "Банк", "Банк", "Банк2"}));
    // A shared text changed in one row stays as it was in the others.
    t.setValue(0, 1, QStringLiteral("Інший"));
    QString read = t.row(2).at(1).toString();
    read[0] = u'X';
    EXPECT_EQ(column(t, 1), (QStringList{"Інший", "Банк", "Банк", "Банк2"}));
    EXPECT_EQ(column(t, 0), (QStringList{"A", "A", "B", "A"}));
}

TEST(MemTableModel, ShowsTheTableAndFollowsItsCurrentRow)
{
    MemTable t;
    fill(t);
    MemTableModel model(&t);
    model.setColumns({{QStringLiteral("ND"), QStringLiteral("№ док-та"), false},
                      {QStringLiteral("DA"), QStringLiteral("Дата док-та"), false},
                      {QStringLiteral("S"), QStringLiteral("Сума по документу"), true},
                      {QStringLiteral("KEKV"), QStringLiteral("КЕКВ"), false}});
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Сума по документу"));
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("05.03.2024"));
    EXPECT_EQ(model.data(model.index(2, 2)).toString(), QStringLiteral("1 234 567.70"));
    EXPECT_EQ(model.data(model.index(2, 2), MemTableModel::ValueRole).toDouble(), 1234567.7);
    EXPECT_TRUE(model.hasFooter());
    EXPECT_EQ(model.footerText(2), QStringLiteral("1 234 568.00"));
    EXPECT_EQ(model.footerText(3), QString());

    QSignalSpy current(&model, &MemTableModel::currentRowChanged);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy footer(&model, &MemTableModel::footerChanged);
    t.append();
    t.setFieldValue(u"S", 1.0);
    t.post();
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_GE(footer.count(), 1);
    EXPECT_EQ(model.footerText(2), QStringLiteral("1 234 569.00"));
    ASSERT_GE(current.count(), 1);
    EXPECT_EQ(current.last().at(0).toInt(), 3);

    model.setCurrentRow(1);  // the view's selection moves the table
    EXPECT_EQ(t.currentRow(), 1);
    EXPECT_EQ(t.fieldValue(u"ND").toString(), QStringLiteral("2"));

    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    t.sort(QStringLiteral("ND"), false);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("3"));
    EXPECT_EQ(model.data(model.index(3, 0)).toString(), QString());  // the new row has no number: last
}

}  // namespace
