#include "dbf/DbfRecord.h"
#include "dbf/FieldBytes.h"
#include "dbf/RecordShapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace {

DbfFields fieldsOf(const std::vector<DbfFieldDef>& defs)
{
    DbfFields fields;
    int offset = 1;
    for (const DbfFieldDef& def : defs) {
        DbfField f;
        f.name = def.name;
        f.type = def.type;
        f.length = def.length;
        f.decimals = def.decimals;
        f.offset = offset;
        offset += def.length;
        fields.push_back(f);
    }
    return fields;
}

int lengthOf(const DbfFields& fields)
{
    return fields.back().offset + fields.back().length;
}

// A flag, a number of one digit, a text, the widest sums, whole numbers of
// several widths, a date and a logical, and a number at the record's end.
const DbfFields kFields = fieldsOf({{QStringLiteral("OP"), DbfType::Numeric, 1, 0},
                                    {QStringLiteral("ND"), DbfType::Character, 10, 0},
                                    {QStringLiteral("DA"), DbfType::Date, 8, 0},
                                    {QStringLiteral("S"), DbfType::Numeric, 17, 2},
                                    {QStringLiteral("KEKV"), DbfType::Numeric, 4, 0},
                                    {QStringLiteral("MFO"), DbfType::Numeric, 9, 0},
                                    {QStringLiteral("W"), DbfType::Numeric, 20, 0},
                                    {QStringLiteral("R"), DbfType::Float, 12, 4},
                                    {QStringLiteral("F"), DbfType::Logical, 1, 0},
                                    {QStringLiteral("SK"), DbfType::Numeric, 2, 0}});

// Numbers of every kind side by side with no gap, across the quarters of
// sixty-four bytes, and one at the record's very end.
const DbfFields kPacked = fieldsOf({{QStringLiteral("A"), DbfType::Numeric, 1, 0},
                                    {QStringLiteral("B"), DbfType::Numeric, 5, 2},
                                    {QStringLiteral("C"), DbfType::Numeric, 3, 0},
                                    {QStringLiteral("S"), DbfType::Numeric, 17, 2},
                                    {QStringLiteral("K"), DbfType::Numeric, 4, 0},
                                    {QStringLiteral("E"), DbfType::Numeric, 2, 0},
                                    {QStringLiteral("DA"), DbfType::Date, 8, 0},
                                    {QStringLiteral("R"), DbfType::Float, 6, 3},
                                    {QStringLiteral("M"), DbfType::Numeric, 9, 0},
                                    {QStringLiteral("Z"), DbfType::Numeric, 1, 0},
                                    {QStringLiteral("T"), DbfType::Character, 10, 0},
                                    {QStringLiteral("Q"), DbfType::Numeric, 12, 4},
                                    {QStringLiteral("P"), DbfType::Numeric, 7, 0}});

// Numbers with a text between them long enough to leave a quarter of their
// sixty-four bytes without a number: marks taken there must not count.
const DbfFields kApart = fieldsOf({{QStringLiteral("A"), DbfType::Numeric, 3, 0},
                                   {QStringLiteral("T"), DbfType::Character, 40, 0},
                                   {QStringLiteral("B"), DbfType::Numeric, 6, 2},
                                   {QStringLiteral("U"), DbfType::Character, 30, 0}});

QByteArray recordOf(const QList<QByteArray>& values, const DbfFields& fields = kFields)
{
    QByteArray record(" ");
    for (std::size_t i = 0; i < fields.size(); ++i)
        record += values[qsizetype(i)].rightJustified(fields[i].length, ' ', true);
    return record;
}

// A well-formed value of each field.
QByteArray recordOf(const DbfFields& fields)
{
    QList<QByteArray> values;
    for (const DbfField& f : fields) {
        switch (f.type) {
        case DbfType::Numeric:
        case DbfType::Float:
            values << (f.decimals > 0 ? "1." + QByteArray(f.decimals, '5') : QByteArray("7"));
            break;
        case DbfType::Date:
            values << "20240305";
            break;
        case DbfType::Logical:
            values << "T";
            break;
        case DbfType::Character:
        case DbfType::Memo:
            values << "text";
            break;
        }
    }
    return recordOf(values, fields);
}

bool everyValueReadable(const DbfFields& fields, const char* record)
{
    for (const DbfField& f : fields) {
        if (!dbfvalue::unreadable(f, record).isEmpty())
            return false;
    }
    return true;
}

}  // namespace

// The shapes a record is vouched for by: what the writers store, every
// value empty, signs, decimals written and left out, the widest numbers.
TEST(RecordShapes, RecordsAsTheyAreWrittenAreVouchedFor)
{
    const QList<QList<QByteArray>> records = {
        {"0", "        12", "20240305", "        123456.25", "2240", "820172", "1", "     -1.2500", "T", " 2"},
        {" ", "", "        ", "                 ", "    ", "", "", "", " ", "  "},
        {"0", "", "00000000", "             -.50", "   0", "-99999999", "999999999999999999", "0.0001", "n",
         "-1"},
        {"9", "x", "20000229", "99999999999999.99", "9999", "        7", " -99999999999999999", "9999999.9999", "?",
         "99"},
    };
    for (const QList<QByteArray>& values : records) {
        const QByteArray record = recordOf(values);
        SCOPED_TRACE(record.toStdString());
        ASSERT_TRUE(everyValueReadable(kFields, record.constData()));
        for (const bool together : {true, false})
            EXPECT_TRUE(RecordShapes(kFields, int(record.size()), together).readable(record.constData())) << together;
    }
}

// A record vouched for must be one whose every value reads; any mix of
// digits, blanks, signs, points and other bytes in any field. The numbers
// judged together and field by field give the same answer.
TEST(RecordShapes, ARecordVouchedForHoldsOnlyReadableValues)
{
    for (const DbfFields& fields : {kFields, kPacked, kApart}) {
        std::uint32_t seed = 20240305;
        const auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return seed >> 8;
        };
        const char alphabet[] = "0123456789     --..+xe,*\0";
        const int length = lengthOf(fields);
        const RecordShapes together(fields, length, true);
        const RecordShapes apart(fields, length, false);
        int vouched = 0;
        for (int round = 0; round < 200000; ++round) {
            // Mostly a well-formed record with one field spoiled, so that
            // the rounds reach the edges of the shapes.
            QByteArray record = recordOf(fields);
            const DbfField& spoiled = fields[next() % fields.size()];
            const int changes = 1 + int(next() % 3);
            for (int k = 0; k < changes; ++k) {
                const int at = spoiled.offset + int(next() % unsigned(spoiled.length));
                record[at] = alphabet[next() % (sizeof alphabet - 1)];
            }
            if (round % 3 == 0) {
                // A number of its own, right-aligned, of any width.
                const QByteArray digits =
                    QByteArray::number(next()) + QByteArray::number(next()) + QByteArray::number(next());
                QByteArray text = (next() % 2 ? "-" : "") + digits.left(1 + int(next() % 20));
                if (spoiled.decimals > 0 && next() % 2)
                    text += '.' + QByteArray::number(next() % 100000).rightJustified(spoiled.decimals, '0')
                                      .left(spoiled.decimals);
                if (spoiled.isNumeric() && text.size() <= spoiled.length)
                    record.replace(spoiled.offset, spoiled.length, text.rightJustified(spoiled.length));
            }
            const bool readable = together.readable(record.constData());
            ASSERT_EQ(readable, apart.readable(record.constData())) << record.toStdString();
            if (!readable)
                continue;
            ++vouched;
            ASSERT_TRUE(everyValueReadable(fields, record.constData())) << record.toStdString();
        }
        EXPECT_GT(vouched, 0);
    }
}

// A date is vouched for exactly when the reader reads it as a day or as the
// empty date (eight blanks or eight zeros), wherever the field lies: first
// after the flag, last in the record, and inside the shortest record the
// marks are taken for.
TEST(RecordShapes, ADateIsVouchedForAsTheReaderReadsIt)
{
    struct Case {
        QByteArray bytes;
        bool readable;
    };
    const QList<Case> cases = {
        {"20240305", true},   {"00010101", true},   {"99991231", true},   {"20240430", true},
        {"20240131", true},   {"20241231", true},   {"20240229", true},   {"20000229", true},
        {"16000229", true},   {"00040229", true},   {"19960229", true},   {"        ", true},
        {"00000000", true},   {"20230229", false},  {"19000229", false},  {"21000229", false},
        {"20240230", false},  {"20240431", false},  {"20240631", false},  {"20240931", false},
        {"20241131", false},  {"20240132", false},  {"20240100", false},  {"20240001", false},
        {"20241301", false},  {"20249901", false},  {"00000101", false},  {"2024 305", false},
        {" 0240305", false},  {"0000000 ", false},  {"       0", false},  {"0       ", false},
        {"2024030x", false},  {"2024-3-5", false},  {"/0240305", false},  {"2024030:", false},
        {QByteArray(8, '\0'), false},
    };
    const QList<DbfFields> layouts = {
        fieldsOf({{QStringLiteral("D"), DbfType::Date, 8, 0}, {QStringLiteral("T"), DbfType::Character, 20, 0}}),
        fieldsOf({{QStringLiteral("T"), DbfType::Character, 20, 0}, {QStringLiteral("D"), DbfType::Date, 8, 0}}),
        fieldsOf({{QStringLiteral("N"), DbfType::Numeric, 2, 0},
                  {QStringLiteral("D"), DbfType::Date, 8, 0},
                  {QStringLiteral("K"), DbfType::Numeric, 5, 0}}),
    };
    for (const DbfFields& fields : layouts) {
        const int length = lengthOf(fields);
        const RecordShapes shapes(fields, length);
        const DbfField& date = fields[std::size_t(findField(fields, u"D"))];
        for (const Case& c : cases) {
            QByteArray record(length, ' ');
            record.replace(date.offset, 8, c.bytes);
            SCOPED_TRACE(QByteArray("date at " + QByteArray::number(date.offset) + ": \"" + c.bytes + '"').toStdString());
            int day = 0;
            const bool empty = c.bytes == "        " || c.bytes == "00000000";
            ASSERT_EQ(fieldbytes::readDay(c.bytes.constData(), 8, day) || empty, c.readable);
            EXPECT_EQ(shapes.readable(record.constData()), c.readable);
        }
    }
}

// A number is vouched for in the shapes the readers write, judged together
// with its neighbours as field by field, near the record's start and at its
// end: a blank point only in a blank field, decimals all there or all
// blank, a minus only in front, and no blank after the digits.
TEST(RecordShapes, ANumberIsVouchedForInTheShapesWritten)
{
    struct Case {
        const char* field;  // I (4 places) or D (6, 2 of them decimals)
        QByteArray bytes;
        bool vouched;
    };
    const QList<Case> cases = {
        {"I", "  12", true},   {"I", "    ", true},   {"I", "  -1", true},   {"I", "9999", true},
        {"I", "-999", true},   {"I", "12  ", false},  {"I", "   -", false},  {"I", "-  1", false},
        {"I", "1 2 ", false},  {"I", " 1-2", false},  {"I", "  +1", false},  {"I", " 1.0", false},
        {"I", QByteArray("  \0" "1", 4), false},    {"D", "  5.25", true}, {"D", "      ", true},
        {"D", "   .25", true}, {"D", "  -.25", true}, {"D", "-99.99", true}, {"D", "  5   ", false},
        {"D", "   .  ", false}, {"D", "  - 25", false}, {"D", "    25", false}, {"D", "  5. 5", false},
        {"D", "  5.5 ", false}, {"D", " 5 .25", false}, {"D", "  5,25", false}, {"D", "   . 5", false},
        {"D", "  5 25", false}, {"D", "  -   ", false}, {"D", "  5.2x", false},
    };
    const auto text = [](int length) { return DbfFieldDef{QStringLiteral("T"), DbfType::Character, length, 0}; };
    const DbfFieldDef x{QStringLiteral("X"), DbfType::Numeric, 3, 0};
    const DbfFieldDef i{QStringLiteral("I"), DbfType::Numeric, 4, 0};
    const DbfFieldDef d{QStringLiteral("D"), DbfType::Numeric, 6, 2};
    const DbfFieldDef y{QStringLiteral("Y"), DbfType::Numeric, 2, 0};
    const QList<DbfFields> layouts = {fieldsOf({x, i, d, y, text(60)}), fieldsOf({text(60), x, i, d, y}),
                                      fieldsOf({text(13), i, x, d, text(50)})};
    for (const DbfFields& fields : layouts) {
        const int length = lengthOf(fields);
        const RecordShapes together(fields, length, true);
        const RecordShapes apart(fields, length, false);
        for (const Case& c : cases) {
            QByteArray record = recordOf(fields);
            const DbfField& f = fields[std::size_t(findField(fields, QString::fromLatin1(c.field)))];
            record.replace(f.offset, f.length, c.bytes);
            SCOPED_TRACE(QByteArray(QByteArray(c.field) + " at " + QByteArray::number(f.offset) + ": \"" + c.bytes
                                    + '"')
                             .toStdString());
            EXPECT_EQ(together.readable(record.constData()), c.vouched);
            EXPECT_EQ(apart.readable(record.constData()), c.vouched);
            if (c.vouched) {
                EXPECT_TRUE(everyValueReadable(fields, record.constData()));
            }
        }
    }
}

// A block's run of records vouched for ends at the first that is not,
// wherever it lies, whichever way the numbers are judged.
TEST(RecordShapes, ARunOfRecordsEndsAtTheFirstNotVouchedFor)
{
    struct Case {
        QByteArray spoiled;  // a record each: spoiled (x) or well-formed (.)
        std::int64_t run;
    };
    const QList<Case> cases = {
        {".....", 5}, {"x....", 0}, {"..x..", 2}, {"....x", 4}, {".x.x.", 1}, {"", 0},
    };
    for (const DbfFields& fields : {kFields, kPacked, kApart}) {
        const int length = lengthOf(fields);
        const auto number = std::find_if(fields.begin(), fields.end(), [](const DbfField& f) { return f.isNumeric(); });
        QByteArray spoilt = recordOf(fields);
        spoilt[number->offset] = 'x';
        for (const bool together : {true, false}) {
            const RecordShapes shapes(fields, length, together);
            for (const Case& c : cases) {
                QByteArray block;
                for (const char record : c.spoiled)
                    block += record == 'x' ? spoilt : recordOf(fields);
                SCOPED_TRACE(c.spoiled.toStdString() + (together ? " together" : " apart"));
                EXPECT_EQ(shapes.readableRun(block.constData(), c.spoiled.size(), std::size_t(length)), c.run);
            }
        }
    }
}
