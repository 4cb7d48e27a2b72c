#pragma once

#include "dbf/CodePage.h"
#include "dbf/DbfField.h"

#include <QStringList>

#include <cstdint>
#include <vector>

// The rows of a scan of the dbf module handed over in the order of one or
// more columns, so that SQLite need not sort them: its sorter compares every
// pair of rows through the collation, where here only each text column's
// distinct values are sorted (by the program's text order, textorder) and a
// row's text is its value's place among them, equal bytes being equal text.
// Numbers compare by their units at the field's scale, which order as the
// engine's values do for fields of up to 15 characters. Rows equal in every
// key keep the order of the file.
//
// Only the fields the statement uses are kept, packed: the rows that pass a
// scan stay in memory until it ends, as they would in SQLite's sorter.
class DbfSortedRows {
public:
    struct Key {
        int field = 0;
        bool descending = false;
    };

    // Whether the rows can be put in the field's order here: a text field,
    // or a number field of up to 15 characters.
    static bool canOrderBy(const DbfField& field);

    // `used` has a bit per field the statement uses (SQLite's colUsed: the
    // last bit stands for every field from the 64th on); `blankAsNull` names
    // the number fields whose blanks the query reads as NULL; no more than
    // `capacity` rows are added.
    DbfSortedRows(const DbfFields& fields, std::uint64_t used, std::vector<Key> keys, TextCodec codec,
                  const QStringList& blankAsNull, std::int64_t capacity);
    ~DbfSortedRows();
    DbfSortedRows(const DbfSortedRows&) = delete;
    DbfSortedRows& operator=(const DbfSortedRows&) = delete;

    // Whether the rows of a table's `records` records of `recordLength`
    // bytes may be sorted here: at most, with their keys, twice the
    // records, or 64 MB for a small table. A larger sort is the engine's,
    // whose sorter spills to disk. A fixed bound alone had a small table
    // sorted here and a region's in the sorter, at half as much time again
    // a row.
    static bool fitsInMemory(const DbfFields& fields, std::uint64_t used, const std::vector<Key>& keys,
                             std::int64_t records, int recordLength);

    // A record that passed the scan, with its number in the file.
    void add(const char* record, std::int64_t number);
    // Puts the rows in order; no row may be added afterwards.
    void finish();

    std::size_t size() const { return m_sorted.size(); }
    // The i-th row in order, read through fields(), and its record number.
    const char* row(std::size_t i) const { return m_rows + std::size_t(m_sorted[i].row) * m_width; }
    std::int64_t number(std::size_t i) const { return m_numbers[m_sorted[i].row]; }
    // The i-th row's place among the rows as they were added.
    std::size_t place(std::size_t i) const { return m_sorted[i].row; }
    // Whether the i-th and j-th rows in order are equal in every key: the
    // same text bytes (trailing blanks aside), the same units, or both NULL.
    bool sameKeys(std::size_t i, std::size_t j) const;
    // The table's fields with their offsets in a packed row (those not kept
    // are never read).
    const DbfFields& fields() const { return m_fields; }

private:
    // Put each row's code for a key, from 0 in the order of its values, in
    // `codes`, and return the greatest.
    std::uint64_t textCodes(const DbfField& field, std::vector<std::uint64_t>& codes) const;
    std::uint64_t numberCodes(const DbfField& field, std::vector<std::uint64_t>& codes) const;

    DbfFields m_fields;
    std::vector<int> m_kept;     // the fields kept, by index
    std::vector<int> m_sources;  // their offsets in the record
    std::size_t m_width = 1;
    std::vector<Key> m_keys;
    TextCodec m_codec;
    QStringList m_blankAsNull;
    // The packed rows, in memory taken at once for all of them and written
    // only as they come (dbf/LargeBlocks.h).
    char* m_rows = nullptr;
    std::size_t m_capacity = 0;
    std::vector<std::int64_t> m_numbers;
    // The rows in order: each with the first word of its packed keys (those
    // of rows equal in every key are equal) and its place in m_rows.
    struct Sorted {
        std::uint64_t key;
        std::uint32_t row;
    };
    std::vector<Sorted> m_sorted;
    // The rest of each row's packed keys, in the same order, when the keys
    // fill more than a word.
    std::vector<std::uint64_t> m_lowerWords;
    std::size_t m_lowerPerRow = 0;
};
