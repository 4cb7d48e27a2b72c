#pragma once

#include "dbf/DbfField.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class DbfFile;

// The live records of a table read once, with the records of each value of
// one field: how the dbf module answers an equality that a statement asks
// again and again (a correlated sub-query that looks an institution's name
// up for every printed row), where a scan per question would read the whole
// table each time.
//
// A value is found by a hash of what the scan compares: a text field's bytes
// without trailing blanks, a number's value, a date's 'yyyy-mm-dd'. Records
// whose value merely shares the hash are candidates too: the caller tests
// every candidate as its scan would, so the rows are exactly the scan's, in
// the order of the file.
class DbfLookup {
public:
    // Reads every live record of `file` and keys them by `field`; nothing
    // when the records take more than `maxBytes`. Throws DbfError.
    static std::shared_ptr<const DbfLookup> build(const DbfFile& file, int field, std::int64_t maxBytes);

    // The key of the field in a record; nothing for a value no comparison
    // finds (an empty date, a number field that holds no number).
    static std::optional<std::uint64_t> keyOf(const DbfField& field, const char* record);
    // The keys of the values a scan compares with.
    static std::uint64_t keyOfBytes(std::string_view bytes);
    static std::uint64_t keyOfNumber(double value);

    // The candidates for a key, as positions in file order.
    std::pair<const std::uint32_t*, const std::uint32_t*> candidates(std::uint64_t key) const;
    const char* record(std::uint32_t position) const { return m_records.data() + std::size_t(position) * m_length; }
    std::int64_t number(std::uint32_t position) const { return m_numbers[position]; }

private:
    std::size_t m_length = 0;
    std::vector<char> m_records;           // the live records, back to back
    std::vector<std::int64_t> m_numbers;   // their numbers in the file
    std::vector<std::uint64_t> m_keys;     // sorted
    std::vector<std::uint32_t> m_positions;  // the record of each key, in step with m_keys
};
