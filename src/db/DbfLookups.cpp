#include "db/DbfLookups.h"

#include "db/DbfLookup.h"

void DbfLookups::keepWhileUnchanged(const DbfFile& file)
{
    const std::optional<DbfFile::State> now = file.settledState();
    if (!now || now != m_state) {
        m_equalityScans.clear();
        m_lookups.clear();
    }
    m_state = now;
}

void DbfLookups::clear()
{
    m_equalityScans.clear();
    m_lookups.clear();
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
    return m_lookups[std::move(key)] = DbfLookup::build(file, field, recordBytes, heldFields);
}
