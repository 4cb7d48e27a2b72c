#include "support/TestSupport.h"

#include "dbf/DbfError.h"
#include "dbf/DbfFile.h"
#include "dbf/DbfRecord.h"
#include "dbf/FieldBytes.h"
#include "dbf/RecordShapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Path = RecordShapes::Path;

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

// A payment's sums and codes side by side, more than sixty-four bytes of
// them, among numbers scattered over the record: stretches of the record's
// own bytes beside stretches gathered piece by piece.
const DbfFields kSums =
    fieldsOf({{QStringLiteral("OP"), DbfType::Numeric, 1, 0},   {QStringLiteral("ND"), DbfType::Character, 10, 0},
              {QStringLiteral("MFOP"), DbfType::Numeric, 9, 0}, {QStringLiteral("T"), DbfType::Character, 30, 0},
              {QStringLiteral("KVK"), DbfType::Numeric, 3, 0},  {QStringLiteral("KPK"), DbfType::Numeric, 7, 0},
              {QStringLiteral("KPOL"), DbfType::Numeric, 6, 0}, {QStringLiteral("S"), DbfType::Numeric, 17, 2},
              {QStringLiteral("KFK"), DbfType::Numeric, 6, 0},  {QStringLiteral("KEKV"), DbfType::Numeric, 4, 0},
              {QStringLiteral("S1"), DbfType::Numeric, 17, 2},  {QStringLiteral("KEKV1"), DbfType::Numeric, 4, 0},
              {QStringLiteral("S2"), DbfType::Numeric, 17, 2},  {QStringLiteral("KEKV2"), DbfType::Numeric, 4, 0},
              {QStringLiteral("S3"), DbfType::Numeric, 17, 2},  {QStringLiteral("U"), DbfType::Character, 20, 0},
              {QStringLiteral("MFO"), DbfType::Numeric, 9, 0},  {QStringLiteral("V"), DbfType::Character, 40, 0},
              {QStringLiteral("VZK"), DbfType::Numeric, 2, 0},  {QStringLiteral("SK"), DbfType::Numeric, 1, 0}});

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

using Marks = RecordShapes::Marks;

const char* nameOf(Path path)
{
    switch (path) {
    case Path::Wide512:
        return "Wide512";
    case Path::Wide256:
        return "Wide256";
    case Path::Narrow:
        return "Narrow";
    case Path::FieldByField:
        return "FieldByField";
    case Path::None:
        break;
    }
    return "None";
}

// A path and how it takes its marks.
struct Way {
    Path path;
    Marks marks;
};

std::string nameOf(const Way& way)
{
    return std::string(nameOf(way.path)) + (way.marks == Marks::Model ? "Modelled" : "");
}

// A way as a failure names it.
void PrintTo(const Way& way, std::ostream* out)
{
    *out << nameOf(way);
}

// Every path that judges numbers together, by the instructions that take
// its marks and by their model; the model runs on any machine, so that a
// path this processor has not is taken all but its instructions.
const Way kTogether[] = {
    {Path::Wide512, Marks::Instructions}, {Path::Wide512, Marks::Model},       {Path::Wide256, Marks::Instructions},
    {Path::Wide256, Marks::Model},        {Path::Narrow, Marks::Instructions}, {Path::Narrow, Marks::Model},
};

// Skips a way whose instructions this processor has not, naming it in the
// test's output.
bool processorLacks(const Way& way)
{
    return way.marks == Marks::Instructions && !RecordShapes::canTake(way.path);
}

// Each way of judging that vouches for records, whichever this processor
// would choose: every one is taken on any machine that can take it, and
// through the model on every machine.
class RecordShapesOnEveryPath : public ::testing::TestWithParam<Way> {
protected:
    void SetUp() override
    {
        if (processorLacks(GetParam()))
            GTEST_SKIP() << "skipped: this processor has not the instructions of the path " << nameOf(GetParam())
                         << "; it is taken through their model (" << nameOf(GetParam()) << "Modelled)";
    }
    RecordShapes shapes(const DbfFields& fields, int length) const
    {
        return RecordShapes(fields, length, GetParam().path, GetParam().marks);
    }
};

std::vector<Way> waysVouching()
{
    std::vector<Way> ways(std::begin(kTogether), std::end(kTogether));
    ways.push_back({Path::FieldByField, Marks::Instructions});
    return ways;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Paths, RecordShapesOnEveryPath, ::testing::ValuesIn(waysVouching()),
                         [](const auto& info) { return nameOf(info.param); });

// A processor takes a path only with every instruction its code holds, the
// quickest of those: the 512-bit path's code is compiled for AVX-512 BW, which
// takes AVX-512 F, AVX2 and AVX with it, and judges its dates with AVX2; both
// wide paths keep their masks with BMI. Processors as they are made, and as a
// virtual machine may show them with some instructions hidden.
TEST(RecordShapesChoice, AProcessorTakesOnlyAPathItCanRun)
{
    using Processor = RecordShapes::Processor;
    struct Case {
        const char* processor;
        Processor has;
        Path quickest;
        Path asked256;  // the path taken when the 256-bit one is asked for
    };
    const Processor avx512{.avx = true, .avx2 = true, .avx512f = true, .avx512bw = true, .bmi = true};
    const auto without = [&avx512](bool Processor::*hidden) {
        Processor has = avx512;
        has.*hidden = false;
        return has;
    };
    const Case cases[] = {
        {"SSE2 alone", {}, Path::Narrow, Path::Narrow},
        {"AVX without AVX2", {.avx = true}, Path::Narrow, Path::Narrow},
        {"AVX2 and BMI", {.avx = true, .avx2 = true, .bmi = true}, Path::Wide256, Path::Wide256},
        {"AVX2 without BMI", {.avx = true, .avx2 = true}, Path::Narrow, Path::Narrow},
        {"AVX-512 F without BW", without(&Processor::avx512bw), Path::Wide256, Path::Wide256},
        {"AVX-512 BW", avx512, Path::Wide512, Path::Wide256},
        {"AVX-512 BW without BMI", without(&Processor::bmi), Path::Narrow, Path::Narrow},
        {"AVX-512 BW with AVX2 hidden", without(&Processor::avx2), Path::Narrow, Path::Narrow},
        {"AVX-512 BW with AVX hidden", without(&Processor::avx), Path::Narrow, Path::Narrow},
        {"AVX-512 BW with AVX-512 F hidden", without(&Processor::avx512f), Path::Wide256, Path::Wide256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.processor);
        EXPECT_STREQ(nameOf(RecordShapes::takenOn(Path::Wide512, c.has)), nameOf(c.quickest));
        EXPECT_STREQ(nameOf(RecordShapes::takenOn(Path::Wide256, c.has)), nameOf(c.asked256));
        EXPECT_STREQ(nameOf(RecordShapes::takenOn(Path::FieldByField, c.has)), nameOf(Path::FieldByField));
    }
}

// The shapes a record is vouched for by: what the writers store, every
// value empty, signs, decimals written and left out, the widest numbers.
TEST_P(RecordShapesOnEveryPath, RecordsAsTheyAreWrittenAreVouchedFor)
{
    const QList<QList<QByteArray>> records = {
        {"0", "        12", "20240305", "        123456.25", "2240", "820172", "1", "     -1.2500", "T", " 2"},
        {" ", "", "        ", "                 ", "    ", "", "", "", " ", "  "},
        {"0", "", "00000000", "             -.50", "   0", "-99999999", "999999999999999999", "0.0001", "n", "-1"},
        {"9", "x", "20000229", "99999999999999.99", "9999", "        7", " -99999999999999999", "9999999.9999", "?",
         "99"},
    };
    for (const QList<QByteArray>& values : records) {
        const QByteArray record = recordOf(values);
        SCOPED_TRACE(record.toStdString());
        ASSERT_TRUE(everyValueReadable(kFields, record.constData()));
        EXPECT_TRUE(shapes(kFields, int(record.size())).readable(record.constData()));
    }
}

// A record vouched for must be one whose every value reads; any mix of
// digits, blanks, signs, points and other bytes in any field. Every path
// gives the answer of the numbers judged field by field.
TEST_P(RecordShapesOnEveryPath, ARecordVouchedForHoldsOnlyReadableValues)
{
    for (const DbfFields& fields : {kFields, kPacked, kApart, kSums}) {
        std::uint32_t seed = 20240305;
        const auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return seed >> 8;
        };
        const char alphabet[] = "0123456789     --..+xe,*\0";
        const int length = lengthOf(fields);
        const RecordShapes taken = shapes(fields, length);
        const RecordShapes apart(fields, length, Path::FieldByField, Marks::Instructions);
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
                    text += '.'
                            + QByteArray::number(next() % 100000)
                                  .rightJustified(spoiled.decimals, '0')
                                  .left(spoiled.decimals);
                if (spoiled.isNumeric() && text.size() <= spoiled.length)
                    record.replace(spoiled.offset, spoiled.length, text.rightJustified(spoiled.length));
            }
            const bool readable = taken.readable(record.constData());
            ASSERT_EQ(readable, apart.readable(record.constData())) << record.toStdString();
            if (!readable)
                continue;
            ++vouched;
            ASSERT_TRUE(everyValueReadable(fields, record.constData())) << record.toStdString();
        }
        EXPECT_GT(vouched, 0);
    }
}

// The instructions of each path mark every byte as their model does: each
// of the 256 byte values in each byte of every number of the layouts (and
// in the bytes between them, which a wider path marks too) gives a record
// the same answer taken both ways. A path this processor has not is named.
TEST(RecordShapesMarks, TheInstructionsMarkEveryByteAsTheirModelDoes)
{
    for (const Way& way : kTogether) {
        if (way.marks == Marks::Model)
            continue;
        if (processorLacks(way)) {
            std::printf("skipped: this processor has not the instructions of the path %s\n", nameOf(way).c_str());
            continue;
        }
        SCOPED_TRACE(nameOf(way));
        int vouched = 0;
        for (const DbfFields& fields : {kFields, kPacked, kApart, kSums}) {
            const int length = lengthOf(fields);
            const RecordShapes taken(fields, length, way.path, Marks::Instructions);
            const RecordShapes modelled(fields, length, way.path, Marks::Model);
            const QByteArray wellFormed = recordOf(fields);
            for (int at = 1; at < length; ++at) {
                for (int byte = 0; byte < 256; ++byte) {
                    QByteArray record = wellFormed;
                    record[at] = char(byte);
                    const bool readable = modelled.readable(record.constData());
                    ASSERT_EQ(taken.readable(record.constData()), readable)
                        << "byte " << byte << " at " << at << ": " << record.toStdString();
                    vouched += readable;
                }
            }
        }
        EXPECT_GT(vouched, 0);
    }
}

// A date is vouched for exactly when the reader reads it as a day or as the
// empty date (eight blanks or eight zeros), wherever the field lies: first
// after the flag, last in the record, inside the shortest record the marks
// are taken for, and among numbers judged together.
TEST_P(RecordShapesOnEveryPath, ADateIsVouchedForAsTheReaderReadsIt)
{
    struct Case {
        QByteArray bytes;
        bool readable;
    };
    const QList<Case> cases = {
        {"20240305", true},           {"00010101", true},  {"99991231", true},  {"20240430", true},
        {"20240131", true},           {"20241231", true},  {"20240229", true},  {"20000229", true},
        {"16000229", true},           {"00040229", true},  {"19960229", true},  {"        ", true},
        {"00000000", true},           {"20230229", false}, {"19000229", false}, {"21000229", false},
        {"20240230", false},          {"20240431", false}, {"20240631", false}, {"20240931", false},
        {"20241131", false},          {"20240132", false}, {"20240100", false}, {"20240001", false},
        {"20241301", false},          {"20249901", false}, {"00000101", false}, {"2024 305", false},
        {" 0240305", false},          {"0000000 ", false}, {"       0", false}, {"0       ", false},
        {"2024030x", false},          {"2024-3-5", false}, {"/0240305", false}, {"2024030:", false},
        {QByteArray(8, '\0'), false},
    };
    const QList<DbfFields> layouts = {
        fieldsOf({{QStringLiteral("D"), DbfType::Date, 8, 0}, {QStringLiteral("T"), DbfType::Character, 20, 0}}),
        fieldsOf({{QStringLiteral("T"), DbfType::Character, 20, 0}, {QStringLiteral("D"), DbfType::Date, 8, 0}}),
        fieldsOf({{QStringLiteral("N"), DbfType::Numeric, 2, 0},
                  {QStringLiteral("D"), DbfType::Date, 8, 0},
                  {QStringLiteral("K"), DbfType::Numeric, 5, 0}}),
        fieldsOf({{QStringLiteral("N"), DbfType::Numeric, 2, 0},
                  {QStringLiteral("D"), DbfType::Date, 8, 0},
                  {QStringLiteral("K"), DbfType::Numeric, 5, 0},
                  {QStringLiteral("T"), DbfType::Character, 60, 0}}),
    };
    for (const DbfFields& fields : layouts) {
        const int length = lengthOf(fields);
        const RecordShapes taken = shapes(fields, length);
        const DbfField& date = fields[std::size_t(findField(fields, u"D"))];
        for (const Case& c : cases) {
            QByteArray record(length, ' ');
            record.replace(date.offset, 8, c.bytes);
            SCOPED_TRACE(
                QByteArray("date at " + QByteArray::number(date.offset) + ": \"" + c.bytes + '"').toStdString());
            int day = 0;
            const bool empty = c.bytes == "        " || c.bytes == "00000000";
            ASSERT_EQ(fieldbytes::readDay(c.bytes.constData(), 8, day) || empty, c.readable);
            EXPECT_EQ(taken.readable(record.constData()), c.readable);
        }
    }
    // Five dates, as many as a payment order has and one more, judged side
    // by side where the processor can: each case in each of them, the
    // others a day of the calendar.
    const DbfFields dates = fieldsOf({{QStringLiteral("D1"), DbfType::Date, 8, 0},
                                      {QStringLiteral("N"), DbfType::Numeric, 5, 0},
                                      {QStringLiteral("D2"), DbfType::Date, 8, 0},
                                      {QStringLiteral("D3"), DbfType::Date, 8, 0},
                                      {QStringLiteral("T"), DbfType::Character, 40, 0},
                                      {QStringLiteral("D4"), DbfType::Date, 8, 0},
                                      {QStringLiteral("D5"), DbfType::Date, 8, 0}});
    const int length = lengthOf(dates);
    const RecordShapes taken = shapes(dates, length);
    for (const Case& c : cases) {
        for (const DbfField& date : dates) {
            if (date.type != DbfType::Date)
                continue;
            QByteArray record = recordOf(dates);
            record.replace(date.offset, 8, c.bytes);
            SCOPED_TRACE(QByteArray(date.name.toLatin1() + ": \"" + c.bytes + '"').toStdString());
            EXPECT_EQ(taken.readable(record.constData()), c.readable);
        }
    }
    // Every month and day of two digits each, in years leap and not, the
    // year 0000 among them (with its month and day 0000 the empty date), in
    // each of the dates judged side by side.
    for (const char* year : {"0000", "0004", "1900", "2000", "2023", "2024", "9999"}) {
        for (int monthDay = 0; monthDay < 10000; ++monthDay) {
            const QByteArray bytes = year + QByteArray::number(monthDay).rightJustified(4, '0');
            int day = 0;
            const bool readable = fieldbytes::readDay(bytes.constData(), 8, day) || bytes == "00000000";
            for (const char* name : {"D1", "D4"}) {
                const DbfField& date = dates[std::size_t(findField(dates, QString::fromLatin1(name)))];
                QByteArray record = recordOf(dates);
                record.replace(date.offset, 8, bytes);
                ASSERT_EQ(taken.readable(record.constData()), readable) << name << ": " << bytes.toStdString();
            }
        }
    }
}

// A number is vouched for in the shapes the readers write, on every path,
// near the record's start and at its end: a blank point only in a blank
// field, decimals all there or all blank, a minus only in front, and no
// blank after the digits.
TEST_P(RecordShapesOnEveryPath, ANumberIsVouchedForInTheShapesWritten)
{
    struct Case {
        const char* field;  // I (4 places) or D (6, 2 of them decimals)
        QByteArray bytes;
        bool vouched;
    };
    const QList<Case> cases = {
        {"I", "  12", true},
        {"I", "    ", true},
        {"I", "  -1", true},
        {"I", "9999", true},
        {"I", "-999", true},
        {"I", "12  ", false},
        {"I", "   -", false},
        {"I", "-  1", false},
        {"I", "1 2 ", false},
        {"I", " 1-2", false},
        {"I", "  +1", false},
        {"I", " 1.0", false},
        {"I",
         QByteArray("  \0"
                    "1",
                    4),
         false},
        {"D", "  5.25", true},
        {"D", "      ", true},
        {"D", "   .25", true},
        {"D", "  -.25", true},
        {"D", "-99.99", true},
        {"D", "  5   ", false},
        {"D", "   .  ", false},
        {"D", "  - 25", false},
        {"D", "    25", false},
        {"D", "  5. 5", false},
        {"D", "  5.5 ", false},
        {"D", " 5 .25", false},
        {"D", "  5,25", false},
        {"D", "   . 5", false},
        {"D", "  5 25", false},
        {"D", "  -   ", false},
        {"D", "  5.2x", false},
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
        const RecordShapes taken = shapes(fields, length);
        for (const Case& c : cases) {
            QByteArray record = recordOf(fields);
            const DbfField& f = fields[std::size_t(findField(fields, QString::fromLatin1(c.field)))];
            record.replace(f.offset, f.length, c.bytes);
            SCOPED_TRACE(QByteArray(QByteArray(c.field) + " at " + QByteArray::number(f.offset) + ": \"" + c.bytes
                                    + '"')
                             .toStdString());
            EXPECT_EQ(taken.readable(record.constData()), c.vouched);
            if (c.vouched) {
                EXPECT_TRUE(everyValueReadable(fields, record.constData()));
            }
        }
    }
}

// A block's run of records vouched for ends at the first that is not,
// wherever it lies, on every path.
TEST_P(RecordShapesOnEveryPath, ARunOfRecordsEndsAtTheFirstNotVouchedFor)
{
    struct Case {
        QByteArray spoiled;  // a record each: spoiled (x) or well-formed (.)
        std::int64_t run;
    };
    // The wider paths judge a block some kilobytes at a time: runs that
    // end, or do not, past the first of those spans.
    const QList<Case> cases = {
        {".....", 5},
        {"x....", 0},
        {"..x..", 2},
        {"....x", 4},
        {".x.x.", 1},
        {"", 0},
        {QByteArray(1000, '.'), 1000},
        {QByteArray(700, '.') + 'x' + QByteArray(299, '.'), 700},
        {QByteArray(999, '.') + 'x', 999},
    };
    for (const DbfFields& fields : {kFields, kPacked, kApart, kSums}) {
        const int length = lengthOf(fields);
        const auto number = std::find_if(fields.begin(), fields.end(), [](const DbfField& f) { return f.isNumeric(); });
        QByteArray spoilt = recordOf(fields);
        spoilt[number->offset] = 'x';
        const RecordShapes taken = shapes(fields, length);
        for (const Case& c : cases) {
            QByteArray block;
            for (const char record : c.spoiled)
                block += record == 'x' ? spoilt : recordOf(fields);
            SCOPED_TRACE(c.spoiled.size() > 10 ? "x at " + std::to_string(c.spoiled.indexOf('x'))
                                               : c.spoiled.toStdString());
            EXPECT_EQ(taken.readableRun(block.constData(), c.spoiled.size(), std::size_t(length)), c.run);
        }
    }
}

namespace {

// The machine's own path again when a test that set another ends.
class UsualPath {
public:
    explicit UsualPath(const Way& way) { RecordShapes::setUsualPath(way.path, way.marks); }
    ~UsualPath() { RecordShapes::setUsualPath(std::nullopt); }
    UsualPath(const UsualPath&) = delete;
    UsualPath& operator=(const UsualPath&) = delete;
};

// Every path a processor could choose, the one of a processor without SSE2
// (every value read) included; a file opened while one is usual takes it.
class RecordChecksOnEveryPath : public RecordShapesOnEveryPath {};

DbfFieldDefs defsOf(const DbfFields& fields)
{
    DbfFieldDefs defs;
    for (const DbfField& f : fields)
        defs.push_back({f.name, f.type, f.length, f.decimals});
    return defs;
}

std::vector<Way> everyWay()
{
    std::vector<Way> ways = waysVouching();
    ways.push_back({Path::None, Marks::Instructions});
    return ways;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Paths, RecordChecksOnEveryPath, ::testing::ValuesIn(everyWay()),
                         [](const auto& info) { return nameOf(info.param); });

// A file's damaged values are refused alike on every path: a block read
// whole, a record read alone, a record checked alone and the whole file
// checked each name the first damaged value the reader finds, wherever in
// the sixty-four bytes judged together it lies, and pass every record the
// reader reads (a deleted one is never looked at).
TEST_P(RecordChecksOnEveryPath, ADamagedValueIsRefusedWhereTheReaderRefusesIt)
{
    const UsualPath usual(GetParam());
    // Values as a writer may have left them, most of them no value of
    // their field, in records at the start, in the middle and at the end of
    // the blocks read below.
    struct Stored {
        std::int64_t record;
        const char* field;
        QByteArray bytes;
    };
    const QList<Stored> stored = {
        {3, "A", "x"},         {70, "B", " 1 2"}, {71, "C", " -1"},          {130, "S", "        1x.00"},
        {190, "K", "--12"},    {255, "E", "+1"},  {256, "DA", "20240230"},   {300, "R", "1.2.3"},
        {301, "M", "   12 3"}, {333, "Z", "-"},   {400, "Q", "     12.34x"}, {457, "P", "  1-2"},
        {511, "B", "  .  "},   {512, "M", "1 "},  {600, "Q", "  .1234"},     {601, "P", "     1."},
    };
    const QList<std::int64_t> deleted = {130, 600};
    testsupport::TempFolder dir;
    const QString path = dir.file(QStringLiteral("shapes.dbf"));
    QByteArray records;
    const int count = 640;
    {
        DbfFile file = DbfFile::create(path, defsOf(kPacked), 0x65);
        ASSERT_EQ(file.recordLength(), lengthOf(kPacked));
        for (std::int64_t r = 0; r < count; ++r) {
            QByteArray record = recordOf(kPacked);
            for (const Stored& d : stored) {
                if (d.record == r) {
                    const DbfField& f = kPacked[std::size_t(findField(kPacked, QString::fromLatin1(d.field)))];
                    record.replace(f.offset, f.length, d.bytes.rightJustified(f.length, ' ', true));
                }
            }
            if (deleted.contains(r))
                record[0] = '*';
            records += record;
        }
        file.appendRecords(records.constData(), count);
    }
    // The refusal the reader makes of a record, or nothing.
    const auto length = std::size_t(lengthOf(kPacked));
    const auto refusal = [&](std::int64_t r) -> QString {
        const char* record = records.constData() + std::size_t(r) * length;
        if (record[0] == '*')
            return {};
        for (const DbfField& f : kPacked) {
            if (f.type == DbfType::Character)
                continue;
            if (const QString problem = dbfvalue::unreadable(f, record); !problem.isEmpty())
                return QStringLiteral("Файл %1: запис №%2, поле %3: %4").arg(path).arg(r + 1).arg(f.name, problem);
        }
        return {};
    };
    const DbfFile file = DbfFile::open(path);
    ASSERT_EQ(file.recordCount(), count);
    const auto refusedBy = [](const std::function<void()>& read) {
        try {
            read();
        } catch (const DbfError& e) {
            return e.message();
        }
        return QString();
    };
    for (const std::int64_t perBlock :
         {std::int64_t(1), std::int64_t(7), std::int64_t(64), std::int64_t(200), std::int64_t(count)}) {
        for (std::int64_t first = 0; first < count; first += perBlock) {
            const std::int64_t n = std::min<std::int64_t>(perBlock, count - first);
            QString expected;
            for (std::int64_t r = first; r < first + n && expected.isEmpty(); ++r)
                expected = refusal(r);
            QByteArray block(qsizetype(std::size_t(n) * length), '\0');
            EXPECT_EQ(refusedBy([&] { file.readRecords(first, n, block.data()); }), expected)
                << "records " << first + 1 << " to " << first + n;
        }
    }
    for (std::int64_t r = 0; r < count; ++r) {
        const char* record = records.constData() + std::size_t(r) * length;
        EXPECT_EQ(refusedBy([&] { file.checkRecord(r, record); }), refusal(r)) << "record " << r + 1;
    }
    EXPECT_EQ(refusedBy([&] { file.checkRecords(); }), refusal(3));
    // These the reader refuses: the paths are asked about refusals at all.
    for (const std::int64_t r : {3, 70, 190, 256, 300, 400, 457, 511})
        EXPECT_FALSE(refusal(r).isEmpty()) << "record " << r + 1;
}
