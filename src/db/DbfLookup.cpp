#include "db/DbfLookup.h"

#include "dbf/DbfFile.h"
#include "dbf/DbfRecord.h"
#include "dbf/Decimal.h"

#include <algorithm>
#include <cstring>
#include <functional>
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

std::shared_ptr<const DbfLookup> DbfLookup::build(const DbfFile& file, int field, std::int64_t recordBytes,
                                                  const std::vector<int>& heldFields)
{
    const std::int64_t count = file.recordCount();
    const auto length = std::size_t(file.recordLength());
    if (count >= std::int64_t(UINT32_MAX))
        return nullptr;
    const bool holdsRecords = count * std::int64_t(length) <= recordBytes;
    auto lookup = std::make_shared<DbfLookup>();
    lookup->m_length = length;
    lookup->m_holdsRecords = holdsRecords;
    const DbfField& f = file.fields()[std::size_t(field)];
    std::vector<std::pair<std::uint64_t, std::uint32_t>> keyed;
    keyed.reserve(std::size_t(count));
    if (holdsRecords) {
        lookup->m_records.reserve(std::size_t(count) * length);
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
        lookup->m_heldBytes.reserve(std::size_t(count) * lookup->m_heldLength);
    }
    lookup->m_numbers.reserve(std::size_t(count));
    const std::int64_t chunk = std::max<std::int64_t>(1, std::int64_t((256 * 1024) / length));
    std::vector<char> block;
    for (std::int64_t first = 0; first < count; first += chunk) {
        const std::int64_t n = std::min(chunk, count - first);
        block.resize(std::size_t(n) * length);
        file.readRecords(first, n, block.data());
        for (std::int64_t k = 0; k < n; ++k) {
            const char* record = block.data() + std::size_t(k) * length;
            if (record[0] == '*')
                continue;
            const auto key = keyOf(f, record);
            if (!key)
                continue;
            keyed.emplace_back(*key, std::uint32_t(lookup->m_numbers.size()));
            if (holdsRecords)
                lookup->m_records.insert(lookup->m_records.end(), record, record + length);
            for (const auto& [offset, size] : lookup->m_heldFields)
                lookup->m_heldBytes.insert(lookup->m_heldBytes.end(), record + offset, record + offset + size);
            lookup->m_numbers.push_back(first + k);
        }
    }
    std::sort(keyed.begin(), keyed.end());
    lookup->m_keys.reserve(keyed.size());
    lookup->m_positions.reserve(keyed.size());
    for (const auto& [key, position] : keyed) {
        lookup->m_keys.push_back(key);
        lookup->m_positions.push_back(position);
    }
    return lookup;
}

std::pair<const std::uint32_t*, const std::uint32_t*> DbfLookup::candidates(std::uint64_t key) const
{
    const auto [from, to] = std::equal_range(m_keys.begin(), m_keys.end(), key);
    const std::uint32_t* base = m_positions.data();
    return {base + (from - m_keys.begin()), base + (to - m_keys.begin())};
}

void DbfLookup::copyHeldFields(std::uint32_t position, char* record) const
{
    const char* from = m_heldBytes.data() + std::size_t(position) * m_heldLength;
    for (const auto& [offset, size] : m_heldFields) {
        std::memcpy(record + offset, from, size);
        from += size;
    }
}
