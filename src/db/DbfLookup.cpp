#include "db/DbfLookup.h"

#include "dbf/DbfFile.h"
#include "dbf/DbfRecord.h"
#include "dbf/Decimal.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

std::uint64_t DbfLookup::keyOfBytes(std::string_view bytes)
{
    return std::hash<std::string_view>{}(bytes);
}

std::uint64_t DbfLookup::keyOfNumber(double value)
{
    value += 0.0;  // -0 and 0 are one value
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    bits ^= bits >> 33;
    bits *= 0xFF51AFD7ED558CCDULL;
    return bits ^ (bits >> 33);
}

std::optional<std::uint64_t> DbfLookup::keyOf(const DbfField& f, const char* record)
{
    switch (f.type) {
    case DbfType::Character:
        return keyOfBytes(dbfvalue::rawTrimmed(f, record));
    case DbfType::Numeric:
    case DbfType::Float: {
        std::int64_t units = 0;
        if (!dbfvalue::readNumber(f, record, units))
            return std::nullopt;
        // The value as the scan compares it.
        return keyOfNumber(f.decimals == 0 ? double(units) : double(units) / double(decimal::pow10(f.decimals)));
    }
    case DbfType::Date: {
        if (dbfvalue::readDay(f, record) < 0)
            return std::nullopt;
        const char* p = record + f.offset;
        const char text[10] = {p[0], p[1], p[2], p[3], '-', p[4], p[5], '-', p[6], p[7]};
        return keyOfBytes(std::string_view(text, sizeof text));
    }
    case DbfType::Logical:
    case DbfType::Memo:
        break;
    }
    return std::nullopt;
}

namespace {

// What the look-up keeps of a key: half its bits, which single out as few
// records of a table as the whole key does, in half the room and half the
// sorting.
std::uint32_t narrowed(std::uint64_t key)
{
    return std::uint32_t(key >> 32) ^ std::uint32_t(key);
}

// Puts the keys in their order and the positions with them, equal keys
// keeping the order they came in (their positions', the file's): three
// passes of eleven bits each, which for a table's many records take a
// fraction of a comparison sort's time. The room it sorts through is
// written before it is read and not cleared first: fresh memory costs most
// at its first touch.
void sortByKey(std::vector<std::uint32_t>& keys, std::vector<std::uint32_t>& positions)
{
    constexpr int kBits = 11;
    constexpr std::size_t kBuckets = std::size_t(1) << kBits;
    constexpr int kPasses = (32 + kBits - 1) / kBits;
    const std::size_t n = keys.size();
    if (n < 2)
        return;
    std::vector<std::uint32_t> counts(kPasses * kBuckets, 0);
    for (const std::uint32_t key : keys) {
        for (int pass = 0; pass < kPasses; ++pass)
            ++counts[std::size_t(pass) * kBuckets + ((key >> (pass * kBits)) & (kBuckets - 1))];
    }
    std::unique_ptr<std::uint32_t[]> keyRoom(new std::uint32_t[n]);
    std::unique_ptr<std::uint32_t[]> positionRoom(new std::uint32_t[n]);
    std::uint32_t* keysFrom = keys.data();
    std::uint32_t* keysTo = keyRoom.get();
    std::uint32_t* positionsFrom = positions.data();
    std::uint32_t* positionsTo = positionRoom.get();
    for (int pass = 0; pass < kPasses; ++pass) {
        std::uint32_t* count = counts.data() + std::size_t(pass) * kBuckets;
        if (count[(keysFrom[0] >> (pass * kBits)) & (kBuckets - 1)] == n)
            continue;  // one digit for every key: the order stays
        std::uint32_t at = 0;
        for (std::size_t b = 0; b < kBuckets; ++b)
            at += std::exchange(count[b], at);
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t to = count[(keysFrom[i] >> (pass * kBits)) & (kBuckets - 1)]++;
            keysTo[to] = keysFrom[i];
            positionsTo[to] = positionsFrom[i];
        }
        std::swap(keysFrom, keysTo);
        std::swap(positionsFrom, positionsTo);
    }
    if (keysFrom != keys.data()) {
        std::copy(keysFrom, keysFrom + n, keys.data());
        std::copy(positionsFrom, positionsFrom + n, positions.data());
    }
}

}  // namespace

std::int64_t DbfLookup::bytesFor(const DbfFile& file, std::int64_t recordBytes, const std::vector<int>& heldFields)
{
    const std::int64_t count = file.recordCount();
    std::int64_t held = file.recordLength();
    if (count * held > recordBytes) {
        held = 0;
        for (const int f : heldFields)
            held += file.fields()[std::size_t(f)].length;
    }
    // With its key and its position.
    return count * (held + std::int64_t(2 * sizeof(std::uint32_t)));
}

std::shared_ptr<DbfLookup> DbfLookup::build(const DbfFile& file, int field, std::int64_t recordBytes,
                                            const std::vector<int>& heldFields, const Reader& read)
{
    const std::int64_t count = file.recordCount();
    const auto length = std::size_t(file.recordLength());
    if (count >= std::int64_t(UINT32_MAX))
        return nullptr;
    auto lookup = std::make_shared<DbfLookup>();
    lookup->m_field = file.fields()[std::size_t(field)];
    lookup->m_length = length;
    lookup->m_holdsRecords = count * std::int64_t(length) <= recordBytes;
    lookup->m_count = count;
    if (lookup->m_holdsRecords) {
        lookup->m_heldLength = length;
    } else {
        for (const int held : heldFields) {
            const DbfField& h = file.fields()[std::size_t(held)];
            const std::pair<std::size_t, std::size_t> bytes{std::size_t(h.offset), std::size_t(h.length)};
            if (std::find(lookup->m_heldFields.begin(), lookup->m_heldFields.end(), bytes)
                == lookup->m_heldFields.end()) {
                lookup->m_heldFields.push_back(bytes);
                lookup->m_heldLength += bytes.second;
            }
        }
    }
    lookup->m_held.reserve(std::size_t(count) * lookup->m_heldLength);
    lookup->m_keys.reserve(std::size_t(count));
    lookup->m_positions.reserve(std::size_t(count));
    const DbfField& f = lookup->m_field;
    const std::int64_t chunk = std::max<std::int64_t>(1, std::int64_t((256 * 1024) / length));
    std::vector<char> block;
    for (std::int64_t first = 0; first < count; first += chunk) {
        const std::int64_t n = std::min(chunk, count - first);
        block.resize(std::size_t(n) * length);
        read(first, n, block.data());
        lookup->m_held.resize(std::size_t(first + n) * lookup->m_heldLength);
        for (std::int64_t k = 0; k < n; ++k) {
            const char* record = block.data() + std::size_t(k) * length;
            lookup->hold(first + k, record);
            if (record[0] == '*')
                continue;
            if (const auto key = keyOf(f, record)) {
                lookup->m_keys.push_back(narrowed(*key));
                lookup->m_positions.push_back(std::uint32_t(first + k));
            }
        }
    }
    sortByKey(lookup->m_keys, lookup->m_positions);
    return lookup;
}

std::pair<const std::uint32_t*, const std::uint32_t*> DbfLookup::candidates(std::uint64_t key) const
{
    const auto [from, to] = std::equal_range(m_keys.begin(), m_keys.end(), narrowed(key));
    const std::uint32_t* base = m_positions.data();
    return {base + (from - m_keys.begin()), base + (to - m_keys.begin())};
}

void DbfLookup::copyHeldFields(std::uint32_t position, char* record) const
{
    const char* from = m_held.data() + std::size_t(position) * m_heldLength;
    for (const auto& [offset, size] : m_heldFields) {
        std::memcpy(record + offset, from, size);
        from += size;
    }
}

void DbfLookup::hold(std::int64_t number, const char* record)
{
    char* to = m_held.data() + std::size_t(number) * m_heldLength;
    if (m_holdsRecords) {
        std::memcpy(to, record, m_length);
        return;
    }
    for (const auto& [offset, size] : m_heldFields) {
        std::memcpy(to, record + offset, size);
        to += size;
    }
}

void DbfLookup::takeWritten(const std::vector<Written>& written)
{
    // The entries of the records written go, and those of their new values
    // come; a new record takes the place after the last.
    std::vector<bool> dropped(std::size_t(m_count), false);
    std::vector<std::uint32_t> addedKeys;
    std::vector<std::uint32_t> addedPositions;
    for (const Written& w : written) {
        if (w.number >= m_count) {
            m_count = w.number + 1;
            dropped.resize(std::size_t(m_count), false);
            m_held.resize(std::size_t(m_count) * m_heldLength);
        }
        dropped[std::size_t(w.number)] = true;
        if (!w.bytes)
            continue;
        hold(w.number, w.bytes);
        if (w.bytes[0] == '*')
            continue;
        if (const auto key = keyOf(m_field, w.bytes)) {
            addedKeys.push_back(narrowed(*key));
            addedPositions.push_back(std::uint32_t(w.number));
        }
    }
    sortByKey(addedKeys, addedPositions);
    std::vector<std::uint32_t> keys;
    std::vector<std::uint32_t> positions;
    keys.reserve(m_keys.size() + addedKeys.size());
    positions.reserve(m_keys.size() + addedKeys.size());
    std::size_t next = 0;
    const auto takeAddedBefore = [&](std::uint32_t key, std::uint32_t position) {
        for (; next < addedKeys.size()
               && (addedKeys[next] < key || (addedKeys[next] == key && addedPositions[next] < position));
             ++next) {
            keys.push_back(addedKeys[next]);
            positions.push_back(addedPositions[next]);
        }
    };
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        if (dropped[m_positions[i]])
            continue;
        takeAddedBefore(m_keys[i], m_positions[i]);
        keys.push_back(m_keys[i]);
        positions.push_back(m_positions[i]);
    }
    takeAddedBefore(UINT32_MAX, UINT32_MAX);
    m_keys = std::move(keys);
    m_positions = std::move(positions);
}
