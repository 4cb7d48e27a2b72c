#include "db/DbfSortedRows.h"

#include "db/TextOrder.h"
#include "dbf/DbfRecord.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace {

bool isUsed(std::uint64_t used, int field)
{
    return (used >> std::min(field, 63)) & 1;
}

}  // namespace

DbfSortedRows::DbfSortedRows(const DbfFields& fields, std::uint64_t used, int keyField, bool descending,
                             TextCodec codec)
    : m_fields(fields), m_key(keyField), m_descending(descending), m_codec(codec)
{
    // Byte 0 of a packed row stands where a record keeps its deletion mark,
    // so that every field has bytes before it, as in a record.
    for (int f = 0; f < int(fields.size()); ++f) {
        if (f != keyField && !isUsed(used, f))
            continue;
        m_kept.push_back(f);
        m_sources.push_back(fields[std::size_t(f)].offset);
        m_fields[std::size_t(f)].offset = int(m_width);
        m_width += std::size_t(fields[std::size_t(f)].length);
    }
}

std::int64_t DbfSortedRows::bytesFor(const DbfFields& fields, std::uint64_t used, int keyField, std::int64_t records)
{
    std::int64_t width = 1 + std::int64_t(sizeof(std::int64_t) + sizeof(std::uint32_t));
    for (int f = 0; f < int(fields.size()); ++f) {
        if (f == keyField || isUsed(used, f))
            width += fields[std::size_t(f)].length;
    }
    return width * records;
}

void DbfSortedRows::add(const char* record, std::int64_t number)
{
    const std::size_t at = m_rows.size();
    m_rows.resize(at + m_width);
    char* row = m_rows.data() + at;
    row[0] = ' ';
    for (std::size_t k = 0; k < m_kept.size(); ++k) {
        const DbfField& f = m_fields[std::size_t(m_kept[k])];
        std::memcpy(row + f.offset, record + m_sources[k], std::size_t(f.length));
    }
    m_numbers.push_back(number);
}

void DbfSortedRows::finish()
{
    // Equal bytes (without trailing blanks) are equal text, and text that
    // differs has bytes that differ: the groups are the distinct bytes.
    const DbfField& key = m_fields[std::size_t(m_key)];
    const std::size_t count = m_numbers.size();
    std::unordered_map<std::string_view, std::uint32_t> groupOf;
    std::vector<std::string_view> values;
    std::vector<std::uint32_t> group(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view value = dbfvalue::rawTrimmed(key, m_rows.data() + i * m_width);
        const auto [it, added] = groupOf.emplace(value, std::uint32_t(values.size()));
        if (added)
            values.push_back(value);
        group[i] = it->second;
    }

    // Only the distinct values are sorted.
    std::vector<QString> texts;
    texts.reserve(values.size());
    for (const std::string_view v : values)
        texts.push_back(codepage::decode(m_codec, v.data(), v.size()));
    std::vector<std::uint32_t> sorted(values.size());
    for (std::uint32_t g = 0; g < sorted.size(); ++g)
        sorted[g] = g;
    std::sort(sorted.begin(), sorted.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int c = textorder::compare(texts[a], texts[b]);
        return m_descending ? c > 0 : c < 0;
    });

    // Each group's first place, then the rows in file order.
    std::vector<std::uint32_t> start(values.size() + 1, 0);
    for (std::size_t i = 0; i < count; ++i)
        ++start[group[i] + 1];
    std::vector<std::uint32_t> firstOf(values.size());
    std::uint32_t next = 0;
    for (const std::uint32_t g : sorted) {
        firstOf[g] = next;
        next += start[g + 1];
    }
    m_order.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        m_order[firstOf[group[i]]++] = std::uint32_t(i);
}
