// A look-up made for a statement shows it each block it reads with the
// block's candidates for the statement's key: every live record whose key
// field holds the value, and no other, whether the look-up holds the
// field's values by number, holds their bytes, switches from numbers to
// bytes while it is made, or holds the records whole; and it holds each
// record's tested fields as they lie in the record.
#include "DbTestTables.h"

#include "db/DbfLookup.h"
#include "db/LargeRoom.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

using namespace dbtest;

namespace {

constexpr int kAcc = 0, kShort = 1, kMany = 2, kK = 3;

// Records over several of the look-up's blocks: an account of twelve bytes
// (held by number), a code of six (held as bytes), a text whose values are
// a few at first and then one a record (held by number until they
// outnumber what pays), a number; some records deleted, one of them at a
// block's edge.
struct Table {
    std::int64_t records = 0;
    std::int64_t perBlock = 0;
    DbfFile file;
};

Table makeLookedUpTable(const testsupport::TempFolder& dir)
{
    const std::size_t length = 1 + 12 + 6 + 12 + 2 + 200;
    Table table;
    table.perBlock = std::int64_t((kWorthALargePage + length - 1) / length);
    Rows rows;
    for (int i = 0; i < 2 * table.perBlock + 100; ++i) {
        rows.push_back({i % 3 == 0 ? QStringLiteral("UA1") : QStringLiteral("UA%1").arg(i % 11),
                        QStringLiteral("S%1").arg(i % 4),
                        i < 1500 ? QStringLiteral("V%1").arg(i % 3) : QStringLiteral("N%1").arg(i), i % 7,
                        QStringLiteral("padding")});
    }
    for (const std::int64_t dead : {std::int64_t(0), table.perBlock, table.perBlock + 3})
        rows[std::size_t(dead)].insert(rows[std::size_t(dead)].begin(), QStringLiteral("*deleted*"));
    makeTable(dir.path(), QStringLiteral("L.dbf"),
              {c("ACC", 12), c("SHORT", 6), c("MANY", 12), n("K", 2), c("PAD", 200)}, rows);
    table.records = std::int64_t(rows.size());
    table.file = DbfFile::open(dir.file(QStringLiteral("L.dbf")));
    return table;
}

TEST(LookUpCandidatesShown, EachBlockComesWithTheLiveRecordsOfTheKey)
{
    testsupport::TempFolder dir;
    const Table table = makeLookedUpTable(dir);
    const DbfFile& file = table.file;
    constexpr std::int64_t inTheFile = 0;
    constexpr std::int64_t held = std::numeric_limits<std::int64_t>::max();
    const struct {
        const char* what;
        int field;
        std::vector<int> heldFields;
        std::int64_t recordBytes;
        const char* value;
    } cases[] = {
        {"an account held by number", kAcc, {kAcc, kK}, inTheFile, "UA1"},
        {"a rarer account held by number", kAcc, {kAcc, kK}, inTheFile, "UA7"},
        {"an account no record has", kAcc, {kAcc, kK}, inTheFile, "UA99"},
        {"a code held as bytes", kShort, {kShort, kK}, inTheFile, "S2"},
        {"a value met before the numbers stop paying", kMany, {kMany, kK}, inTheFile, "V1"},
        {"a value met after", kMany, {kMany, kK}, inTheFile, "N3000"},
        {"an account held by number after a text that stops", kAcc, {kAcc, kMany, kK}, inTheFile, "UA1"},
        {"an account, the records held", kAcc, {}, held, "UA1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint64_t key = DbfLookup::keyOfBytes(c.value);
        std::vector<std::int64_t> shown;
        std::int64_t next = 0;
        bool sameBytes = true;
        DbfLookup::Seen seen;
        seen.key = key;
        seen.show = [&](std::int64_t first, std::int64_t count, const char* records,
                        const std::vector<std::uint32_t>& candidates) {
            EXPECT_EQ(first, next) << "every block, in order";
            next = first + count;
            std::vector<char> record(std::size_t(file.recordLength()));
            for (const std::uint32_t i : candidates) {
                ASSERT_LT(std::int64_t(i), count);
                shown.push_back(first + i);
                file.readRecordsUnchecked(first + i, 1, record.data());
                sameBytes = sameBytes
                            && std::memcmp(records + std::size_t(i) * record.size(), record.data(), record.size()) == 0;
            }
        };
        const auto lookup = DbfLookup::build(
            file, c.field, c.recordBytes, c.heldFields,
            [&](std::int64_t first, std::int64_t count, char* buffer) { file.readRecords(first, count, buffer); },
            seen);
        ASSERT_NE(lookup, nullptr);
        EXPECT_EQ(next, table.records);
        EXPECT_TRUE(sameBytes) << "a candidate is shown as it lies in its block";
        std::vector<std::int64_t> expected;
        std::vector<char> record(std::size_t(file.recordLength()));
        const DbfField& field = file.fields()[std::size_t(c.field)];
        for (std::int64_t r = 0; r < table.records; ++r) {
            file.readRecordsUnchecked(r, 1, record.data());
            if (record[0] != '*' && dbfvalue::rawTrimmed(field, record.data()) == c.value)
                expected.push_back(r);
        }
        EXPECT_EQ(shown, expected);
        const auto [from, to] = lookup->candidates(key);
        EXPECT_EQ(std::vector<std::int64_t>(from, to), expected) << "the look-up's own candidates";
        // Every record's held fields as they lie in it.
        std::vector<char> copied(record.size());
        int differ = 0;
        for (std::int64_t r = 0; r < table.records && !lookup->holdsRecords(); ++r) {
            file.readRecordsUnchecked(r, 1, record.data());
            std::fill(copied.begin(), copied.end(), 0);
            lookup->copyHeldFields(std::uint32_t(r), copied.data());
            for (const int h : c.heldFields) {
                const DbfField& f = file.fields()[std::size_t(h)];
                differ += std::memcmp(copied.data() + f.offset, record.data() + f.offset, std::size_t(f.length)) != 0;
            }
        }
        EXPECT_EQ(differ, 0) << "held fields that are not the record's";
    }
}

}  // namespace
