#pragma once

#include "dbf/CodePage.h"
#include "dbf/DbfField.h"

#include <cstdint>
#include <vector>

// The rows of a scan of the dbf module handed over in the order of one text
// column, so that SQLite need not sort them: its sorter compares every pair
// of rows through the collation, where here only the column's distinct
// values are sorted (by the program's text order, textorder) and the rows are
// grouped by the column's bytes, equal bytes being equal text. Rows of one
// value keep the order of the file.
//
// Only the fields the statement uses are kept, packed: the rows that pass a
// scan stay in memory until it ends, as they would in SQLite's sorter.
class DbfSortedRows {
public:
    // `used` has a bit per field the statement uses (SQLite's colUsed: the
    // last bit stands for every field from the 64th on).
    DbfSortedRows(const DbfFields& fields, std::uint64_t used, int keyField, bool descending, TextCodec codec);

    // What the rows of `records` records would take at most, in bytes.
    static std::int64_t bytesFor(const DbfFields& fields, std::uint64_t used, int keyField, std::int64_t records);

    // A record that passed the scan, with its number in the file.
    void add(const char* record, std::int64_t number);
    // Puts the rows in order; no row may be added afterwards.
    void finish();

    std::size_t size() const { return m_order.size(); }
    // The i-th row in order, read through fields(), and its record number.
    const char* row(std::size_t i) const { return m_rows.data() + std::size_t(m_order[i]) * m_width; }
    std::int64_t number(std::size_t i) const { return m_numbers[m_order[i]]; }
    // The table's fields with their offsets in a packed row (those not kept
    // are never read).
    const DbfFields& fields() const { return m_fields; }

private:
    DbfFields m_fields;
    std::vector<int> m_kept;     // the fields kept, by index
    std::vector<int> m_sources;  // their offsets in the record
    std::size_t m_width = 1;
    int m_key;
    bool m_descending;
    TextCodec m_codec;
    std::vector<char> m_rows;
    std::vector<std::int64_t> m_numbers;
    std::vector<std::uint32_t> m_order;
};
