#include "db/DbfLookups.h"

#include "db/DbfLookup.h"
#include "dbf/DbfError.h"

#include <algorithm>

void DbfLookups::keepWhileUnchanged(const DbfFile& file)
{
    keepWhileUnchanged(file.state());
}

void DbfLookups::keepWhileUnchanged(const std::optional<DbfFile::State>& now)
{
    // What is kept answers for the file while its state (size, times, the
    // file itself) stays the one they began with. Every writer that goes
    // through the file system moves that state: an append its size, a write
    // in place its times, which once the file has settled (or after this
    // connection's own stamped write) no later write can leave as they were.
    // Not seen: a writer that bypasses the lock and moves neither size nor
    // times (one writing through a shared memory mapping), and one that
    // writes while a statement runs, between its look at the state and its
    // reads. Neither is seen by any reader that takes no lock either.
    if (!now || now != m_state) {
        forget();
        m_state = now && DbfFile::isSettled(*now) ? now : std::nullopt;
    }
    m_seen = now;
}

void DbfLookups::forget()
{
    m_equalityScans.clear();
    m_lookups.clear();
    m_checked.clear();
    m_samples.clear();
}

void DbfLookups::clear()
{
    forget();
    m_state.reset();
    m_seen.reset();
}

void DbfLookups::takeOwnWrite(const DbfFile& file, const DbfChanges& changes, std::int64_t countBefore,
                              const std::optional<DbfFile::State>& before, const std::optional<DbfFile::State>& after)
{
    const auto length = std::size_t(file.recordLength());
    const std::int64_t appended = std::int64_t(changes.appends.size() / length);
    const std::int64_t placed = changes.writtenAfterEnd;
    // What is kept tells the file as the statement began; the write is
    // taken in only onto that file, its new records following the counted
    // ones. Records placed after the end while the statement ran (a block
    // of a large one's) changed the file under what was kept.
    const bool ontoWhatWasKept = before && before == m_seen && (placed == 0 || changes.writtenFrom == countBefore)
                                 && file.recordCount() == countBefore + placed + appended;
    if (!ontoWhatWasKept) {
        clear();
    } else if (!m_lookups.empty() || !m_checked.empty()) {
        try {
            // The new records placed after the end are in the file, not at hand.
            std::vector<char> placedRecords(std::size_t(placed) * length);
            file.readRecordsUnchecked(countBefore, placed, placedRecords.data());
            std::vector<DbfLookup::Written> written;
            for (const auto& [number, record] : changes.rewrites)
                written.push_back({number, record.data()});
            for (const std::int64_t number : changes.deletions)
                written.push_back({number, nullptr});
            for (std::int64_t k = 0; k < placed; ++k)
                written.push_back({countBefore + k, placedRecords.data() + std::size_t(k) * length});
            for (std::int64_t k = 0; k < appended; ++k)
                written.push_back({countBefore + placed + k, changes.appends.data() + std::size_t(k) * length});
            std::stable_sort(written.begin(), written.end(),
                             [](const DbfLookup::Written& a, const DbfLookup::Written& b) {
                                 return a.number < b.number;
                             });
            // Checked before they count as checked: a value the write left
            // unreadable is refused by the next read, as another's would be.
            for (const DbfLookup::Written& w : written) {
                if (w.bytes)
                    file.checkRecord(w.number, w.bytes);
            }
            for (const DbfLookup::Written& w : written) {
                if (w.bytes)
                    markChecked(w.number, 1);
            }
            for (auto& [key, lookup] : m_lookups) {
                // A statement still reading it keeps the look-up it began with.
                if (lookup && lookup.use_count() > 1)
                    lookup = std::make_shared<DbfLookup>(*lookup);
                if (lookup)
                    lookup->takeWritten(written);
            }
        } catch (const DbfError&) {
            clear();
        }
    }
    m_state = after;
    m_seen = after;
}

std::shared_ptr<const DbfLookup> DbfLookups::lookupFor(const DbfFile& file, int field, std::int64_t recordBytes,
                                                       const std::vector<int>& heldFields, bool atFirstAsk,
                                                       std::optional<std::uint64_t> key, const DbfLookup::Seen& seen)
{
    auto kept = std::make_pair(field, heldFields);
    if (const auto it = m_lookups.find(kept); it != m_lookups.end())
        return it->second;
    if (++m_equalityScans[field] < 2
        && !(atFirstAsk && DbfLookup::bytesFor(file, recordBytes, heldFields) <= kSmallBytes))
        return nullptr;
    if (key && !worthMaking(file, field, *key))
        return nullptr;
    std::shared_ptr<DbfLookup> lookup = DbfLookup::build(
        file, field, recordBytes, heldFields,
        [&](std::int64_t first, std::int64_t count, char* buffer) { readRecords(file, first, count, buffer); }, seen);
    return m_lookups[std::move(kept)] = std::move(lookup);
}

bool DbfLookups::worthMaking(const DbfFile& file, int field, std::uint64_t key)
{
    // A thousand records tell a value's share within a few hundredths; a
    // table of fewer than sixteen times as many is keyed in milliseconds.
    constexpr std::int64_t kSample = 1024;
    const std::int64_t count = file.recordCount();
    if (count <= 16 * kSample)
        return true;
    const auto [sample, fresh] = m_samples.try_emplace(field);
    if (fresh) {
        // Spread over the whole file, a record at a time: a year table
        // keeps its rows in runs of one fund, one code. Read unchecked: a
        // damaged value only moves the estimate, and the scan refuses it.
        const DbfField& f = file.fields()[std::size_t(field)];
        std::vector<char> record(std::size_t(file.recordLength()));
        for (std::int64_t k = 0; k < kSample; ++k) {
            file.readRecordsUnchecked((2 * k + 1) * count / (2 * kSample), 1, record.data());
            if (record[0] == '*')
                continue;
            if (const auto sampled = DbfLookup::keyOf(f, record.data()))
                sample->second.push_back(*sampled);
        }
    }
    // A look-up that reads its records refuses a value of more than an
    // eighth of them (DbfLookup::answersFaster); one that holds them takes
    // its candidates from memory, where a scan of records checked before
    // reads the file at hardly more, and is paid back by no statement
    // before the file changes. A sixth of the sample leaves room for its
    // error.
    const auto matching = std::count(sample->second.begin(), sample->second.end(), key);
    return matching * 6 <= kSample;
}

void DbfLookups::readRecords(const DbfFile& file, std::int64_t first, std::int64_t count, char* buffer)
{
    if (checked(first, count)) {
        file.readRecordsUnchecked(first, count, buffer);
        return;
    }
    file.readRecords(first, count, buffer);
    markChecked(first, count);
}

namespace {

// The bits of one word of the bit set from `first` to `end`, both within
// the word's 64 records starting at `base`.
std::uint64_t bitsOf(std::int64_t base, std::int64_t first, std::int64_t end)
{
    const int from = int(std::max(first, base) - base);
    const int to = int(std::min(end, base + 64) - base);
    const std::uint64_t upTo = to == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << to) - 1;
    return upTo & ~((std::uint64_t(1) << from) - 1);
}

}  // namespace

bool DbfLookups::checked(std::int64_t first, std::int64_t count) const
{
    const std::int64_t end = first + count;
    if (count <= 0 || first < 0 || std::size_t((end + 63) / 64) > m_checked.size())
        return false;
    for (std::int64_t word = first / 64; word * 64 < end; ++word) {
        const std::uint64_t bits = bitsOf(word * 64, first, end);
        if ((m_checked[std::size_t(word)] & bits) != bits)
            return false;
    }
    return true;
}

void DbfLookups::markChecked(std::int64_t first, std::int64_t count)
{
    const std::int64_t end = first + count;
    if (count <= 0 || first < 0)
        return;
    if (std::size_t((end + 63) / 64) > m_checked.size())
        m_checked.resize(std::size_t((end + 63) / 64), 0);
    for (std::int64_t word = first / 64; word * 64 < end; ++word)
        m_checked[std::size_t(word)] |= bitsOf(word * 64, first, end);
}
