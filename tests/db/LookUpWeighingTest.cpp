// A look-up is made only for a value it answers by few records: one of a
// fund's few common values is answered by a scan at about a look-up's cost,
// and a look-up made for it would cost more than a scan, to be refused when
// it reads its records from the file.
#include "DbTestTables.h"

#include "db/DbfLookup.h"
#include "db/DbfLookups.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace dbtest;

namespace {

constexpr int kRecords = 20000;

// A year table's shape: the fund SK has a few values, six tenths of the
// rows the general fund's, three tenths the special fund's, a tenth a third
// fund's; a code KPK of five hundred values. The funds alternate through
// the file, as the rows of a year come.
int fundOf(int row)
{
    return row % 10 < 6 ? 1 : row % 10 < 9 ? 2 : 3;
}

// The year table in `dir`, written with that shape.
DbfFile yearTable(const testsupport::TempFolder& dir)
{
    Rows rows;
    for (int i = 0; i < kRecords; ++i)
        rows.push_back({fundOf(i), QStringLiteral("k%1").arg(i % 500)});
    makeTable(dir.path(), QStringLiteral("Y.dbf"), {n("SK", 2), c("KPK", 7)}, rows);
    return DbfFile::open(dir.file(QStringLiteral("Y.dbf")));
}

TEST(LookUpWeighing, ALookUpIsMadeOnlyForAValueItAnswers)
{
    testsupport::TempFolder dir;
    const DbfFile file = yearTable(dir);
    constexpr int sk = 0, kpk = 1;
    constexpr std::int64_t inTheFile = 0;  // the records are read from the file
    constexpr std::int64_t held = std::numeric_limits<std::int64_t>::max();
    const struct {
        const char* what;
        int field;
        std::uint64_t key;
        std::int64_t recordBytes;
        bool made;
    } cases[] = {
        {"the general fund, six tenths", sk, DbfLookup::keyOfNumber(1), inTheFile, false},
        {"the special fund, three tenths", sk, DbfLookup::keyOfNumber(2), inTheFile, false},
        {"a third fund, a tenth", sk, DbfLookup::keyOfNumber(3), inTheFile, true},
        {"a fund no row has", sk, DbfLookup::keyOfNumber(11), inTheFile, true},
        {"a code", kpk, DbfLookup::keyOfBytes("k123"), inTheFile, true},
        {"the general fund, the records held", sk, DbfLookup::keyOfNumber(1), held, false},
        {"a third fund, the records held", sk, DbfLookup::keyOfNumber(3), held, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DbfLookups lookups;
        lookups.keepWhileUnchanged(file);
        const std::int64_t before = file.recordsRead();
        EXPECT_EQ(lookups.lookupFor(file, c.field, c.recordBytes, {}, false, c.key), nullptr)
            << "a single comparison is a scan's";
        const auto lookup = lookups.lookupFor(file, c.field, c.recordBytes, {}, false, c.key);
        const std::int64_t read = file.recordsRead() - before;
        EXPECT_EQ(lookup != nullptr, c.made);
        if (c.recordBytes == inTheFile) {
            // What a look-up made anyway would do with the value: take its
            // candidates, or refuse them.
            const auto made = lookup ? lookup
                                     : DbfLookup::build(file, c.field, c.recordBytes, {},
                                                        [&](std::int64_t first, std::int64_t count, char* buffer) {
                                                            file.readRecords(first, count, buffer);
                                                        });
            const auto [from, to] = made->candidates(c.key);
            EXPECT_EQ(made->answersFaster(to - from, kRecords), c.made) << to - from << " candidates";
        }
        if (!c.made) {
            EXPECT_LT(read, kRecords / 10) << "the table was read to weigh the look-up";
        }
        // Asked again, the decision stands, at no further read.
        const std::int64_t again = file.recordsRead();
        EXPECT_EQ(lookups.lookupFor(file, c.field, c.recordBytes, {}, false, c.key) != nullptr, c.made);
        if (!c.made) {
            EXPECT_EQ(file.recordsRead(), again);
        }
    }
}

// A look-up not made for a common value is made for a rare one of the same
// field asked after it, and then answers both: the common one by refusing.
TEST(LookUpWeighing, ARareValueAfterACommonOneGetsItsLookUp)
{
    testsupport::TempFolder dir;
    const DbfFile file = yearTable(dir);
    DbfLookups lookups;
    lookups.keepWhileUnchanged(file);
    for (int ask = 0; ask < 3; ++ask)
        EXPECT_EQ(lookups.lookupFor(file, 0, 0, {}, false, DbfLookup::keyOfNumber(1)), nullptr);
    const auto rare = lookups.lookupFor(file, 0, 0, {}, false, DbfLookup::keyOfNumber(3));
    ASSERT_NE(rare, nullptr);
    EXPECT_EQ(lookups.lookupFor(file, 0, 0, {}, false, DbfLookup::keyOfNumber(1)), rare);
    const auto [from, to] = rare->candidates(DbfLookup::keyOfNumber(3));
    EXPECT_EQ(to - from, kRecords / 10);
}

}  // namespace
