#include "db/DbfSortedRows.h"

#include "db/TextOrder.h"
#include "dbf/DbfRecord.h"
#include "dbf/LargeBlocks.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_map>

namespace {

bool isUsed(std::uint64_t used, int field)
{
    return (used >> std::min(field, 63)) & 1;
}

bool isKey(const std::vector<DbfSortedRows::Key>& keys, int field)
{
    return std::any_of(keys.begin(), keys.end(), [&](const DbfSortedRows::Key& k) { return k.field == field; });
}

// Below every number a field of 15 characters holds: the engine's NULL.
constexpr std::int64_t kNull = std::numeric_limits<std::int64_t>::min();

}  // namespace

bool DbfSortedRows::canOrderBy(const DbfField& field)
{
    return field.type == DbfType::Character || (field.isNumeric() && field.length <= 15);
}

DbfSortedRows::DbfSortedRows(const DbfFields& fields, std::uint64_t used, std::vector<Key> keys, TextCodec codec,
                             const QStringList& blankAsNull, std::int64_t capacity)
    : m_fields(fields), m_keys(std::move(keys)), m_codec(codec), m_blankAsNull(blankAsNull)
{
    // Byte 0 of a packed row stands where a record keeps its deletion mark,
    // so that every field has bytes before it, as in a record.
    for (int f = 0; f < int(fields.size()); ++f) {
        if (!isKey(m_keys, f) && !isUsed(used, f))
            continue;
        m_kept.push_back(f);
        m_sources.push_back(fields[std::size_t(f)].offset);
        m_fields[std::size_t(f)].offset = int(m_width);
        m_width += std::size_t(fields[std::size_t(f)].length);
    }
    m_capacity = std::size_t(std::max<std::int64_t>(1, capacity)) * m_width;
    m_rows = LargeBlockAllocator<char>().allocate(m_capacity);
    m_numbers.reserve(std::size_t(std::max<std::int64_t>(0, capacity)));
}

DbfSortedRows::~DbfSortedRows()
{
    LargeBlockAllocator<char>().deallocate(m_rows, m_capacity);
}

bool DbfSortedRows::fitsInMemory(const DbfFields& fields, std::uint64_t used, const std::vector<Key>& keys,
                                 std::int64_t records, int recordLength)
{
    constexpr std::int64_t kSmallTable = std::int64_t(64) << 20;
    std::int64_t width = 1 + std::int64_t(sizeof(std::int64_t) + sizeof(std::uint32_t))
                         + std::int64_t(keys.size() * sizeof(std::int64_t));
    for (int f = 0; f < int(fields.size()); ++f) {
        if (isKey(keys, f) || isUsed(used, f))
            width += fields[std::size_t(f)].length;
    }
    return width * records <= std::max(kSmallTable, 2 * records * std::int64_t(recordLength));
}

void DbfSortedRows::add(const char* record, std::int64_t number)
{
    char* row = m_rows + m_numbers.size() * m_width;
    row[0] = ' ';
    for (std::size_t k = 0; k < m_kept.size(); ++k) {
        const DbfField& f = m_fields[std::size_t(m_kept[k])];
        std::memcpy(row + f.offset, record + m_sources[k], std::size_t(f.length));
    }
    m_numbers.push_back(number);
}

void DbfSortedRows::rankText(std::size_t key, std::vector<std::int64_t>& ranks) const
{
    // Equal bytes (without trailing blanks) are equal text, and text that
    // differs has bytes that differ: the groups are the distinct bytes, and
    // only they are sorted.
    const DbfField& field = m_fields[std::size_t(m_keys[key].field)];
    const std::size_t count = m_numbers.size();
    std::unordered_map<std::string_view, std::uint32_t> groupOf;
    std::vector<std::string_view> values;
    std::vector<std::uint32_t> group(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view value = dbfvalue::rawTrimmed(field, m_rows + i * m_width);
        const auto [it, added] = groupOf.emplace(value, std::uint32_t(values.size()));
        if (added)
            values.push_back(value);
        group[i] = it->second;
    }
    std::vector<QString> texts;
    texts.reserve(values.size());
    for (const std::string_view v : values)
        texts.push_back(codepage::decode(m_codec, v.data(), v.size()));
    std::vector<std::uint32_t> sorted(values.size());
    for (std::uint32_t g = 0; g < sorted.size(); ++g)
        sorted[g] = g;
    std::sort(sorted.begin(), sorted.end(),
              [&](std::uint32_t a, std::uint32_t b) { return textorder::compare(texts[a], texts[b]) < 0; });
    std::vector<std::int64_t> rankOf(values.size());
    for (std::size_t place = 0; place < sorted.size(); ++place)
        rankOf[sorted[place]] = std::int64_t(place);
    for (std::size_t i = 0; i < count; ++i)
        ranks[i] = rankOf[group[i]];
}

void DbfSortedRows::rankNumber(std::size_t key, std::vector<std::int64_t>& ranks) const
{
    const DbfField& field = m_fields[std::size_t(m_keys[key].field)];
    const bool blankIsNull = m_blankAsNull.contains(field.name, Qt::CaseInsensitive);
    for (std::size_t i = 0; i < m_numbers.size(); ++i) {
        const char* row = m_rows + i * m_width;
        std::int64_t units = 0;
        if (!dbfvalue::readNumber(field, row, units) || (units == 0 && blankIsNull && dbfvalue::rawTrimmed(field, row).empty()))
            ranks[i] = kNull;
        else
            ranks[i] = units;
    }
}

void DbfSortedRows::finish()
{
    const std::size_t count = m_numbers.size();
    const std::size_t width = m_keys.size();
    // Every row's keys side by side, so that a comparison reads one place.
    std::vector<std::int64_t>& keys = m_ranks;
    keys.assign(count * width, 0);
    std::vector<std::int64_t> ranks(count);
    for (std::size_t k = 0; k < width; ++k) {
        if (m_fields[std::size_t(m_keys[k].field)].type == DbfType::Character)
            rankText(k, ranks);
        else
            rankNumber(k, ranks);
        for (std::size_t i = 0; i < count; ++i)
            keys[i * width + k] = ranks[i];
    }
    m_order.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        m_order[i] = std::uint32_t(i);
    std::stable_sort(m_order.begin(), m_order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const std::int64_t* x = keys.data() + std::size_t(a) * width;
        const std::int64_t* y = keys.data() + std::size_t(b) * width;
        for (std::size_t k = 0; k < width; ++k) {
            if (x[k] != y[k])
                return m_keys[k].descending ? x[k] > y[k] : x[k] < y[k];
        }
        return false;
    });
}

bool DbfSortedRows::sameKeys(std::size_t a, std::size_t b) const
{
    const std::size_t width = m_keys.size();
    return std::equal(m_ranks.begin() + std::ptrdiff_t(std::size_t(m_order[a]) * width),
                      m_ranks.begin() + std::ptrdiff_t((std::size_t(m_order[a]) + 1) * width),
                      m_ranks.begin() + std::ptrdiff_t(std::size_t(m_order[b]) * width));
}
