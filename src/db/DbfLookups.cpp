#include "db/DbfLookups.h"

#include "db/DbfLookup.h"

void DbfLookups::keepWhileUnchanged(const DbfFile& file)
{
    const std::optional<DbfFile::State> now = file.settledState();
    if (!now || now != m_state) {
        m_equalityScans.clear();
        m_lookups.clear();
        m_checked.clear();
    }
    m_state = now;
}

void DbfLookups::clear()
{
    m_equalityScans.clear();
    m_lookups.clear();
    m_checked.clear();
    m_state.reset();
}

std::shared_ptr<const DbfLookup> DbfLookups::lookupFor(const DbfFile& file, int field, std::int64_t recordBytes,
                                                       const std::vector<int>& heldFields)
{
    auto key = std::make_pair(field, heldFields);
    if (const auto it = m_lookups.find(key); it != m_lookups.end())
        return it->second;
    if (++m_equalityScans[field] < 2)
        return nullptr;
    auto lookup = DbfLookup::build(file, field, recordBytes, heldFields);
    if (lookup)
        markChecked(0, file.recordCount());  // it read every record
    return m_lookups[std::move(key)] = std::move(lookup);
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
