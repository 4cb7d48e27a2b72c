#pragma once

#include "dbf/DbfField.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class DbfFile;

// The live records of a table read once, with the records of each value of
// one field: how the dbf module answers an equality that a statement asks
// again and again (a correlated sub-query that looks an institution's name
// up for every printed row), where a scan per question would read the whole
// table each time, and how a register loaded again finds its rows. The
// records its own connection writes are taken in as they are written.
//
// A value is found by a hash of what the scan compares: a text field's bytes
// without trailing blanks, a number's value, a date's 'yyyy-mm-dd'. Records
// whose value merely shares the hash are candidates too: the caller tests
// every candidate as its scan would, so the rows are exactly the scan's, in
// the order of the file.
class DbfLookup {
public:
    // Reads every record of `file` through `read` (checked, as a scan reads
    // them) and keys the live ones by `field`, holding the records as well
    // when they take no more than `recordBytes`, else the bytes of
    // `heldFields` (those a statement tests); nothing for a file of more
    // records than a position counts. Throws DbfError.
    using Reader = std::function<void(std::int64_t first, std::int64_t count, char* buffer)>;
    static std::shared_ptr<DbfLookup> build(const DbfFile& file, int field, std::int64_t recordBytes,
                                            const std::vector<int>& heldFields, const Reader& read);
    // About the bytes the look-up build() makes of the file takes.
    static std::int64_t bytesFor(const DbfFile& file, std::int64_t recordBytes, const std::vector<int>& heldFields);

    // The key of the field in a record; nothing for a value no comparison
    // finds (an empty date, a number field that holds no number).
    static std::optional<std::uint64_t> keyOf(const DbfField& field, const char* record);
    // The keys of the values a scan compares with.
    static std::uint64_t keyOfBytes(std::string_view bytes);
    static std::uint64_t keyOfNumber(double value);

    // The candidates for a key, as positions (the records' numbers) in file
    // order.
    std::pair<const std::uint32_t*, const std::uint32_t*> candidates(std::uint64_t key) const;
    // Whether taking the candidates costs less than a scan of the file's
    // `recordCount` records: a record read at a time pays only when they
    // are few; many are read faster in blocks.
    bool answersFaster(std::ptrdiff_t candidates, std::int64_t recordCount) const
    {
        return m_holdsRecords || candidates <= recordCount / 8;
    }
    // Whether the records are held with their keys; if not, they are read
    // from the file by their numbers.
    bool holdsRecords() const { return m_holdsRecords; }
    // The record as it was read; null when the records are not held.
    const char* record(std::uint32_t position) const
    {
        return m_holdsRecords ? m_held.data() + std::size_t(position) * m_length : nullptr;
    }
    std::int64_t number(std::uint32_t position) const { return position; }
    // Whether the bytes of some fields are held, the records not: a
    // candidate is tested on them before its record is read.
    bool holdsFields() const { return !m_heldFields.empty(); }
    // Writes the held fields of a record into `record` where they lie.
    void copyHeldFields(std::uint32_t position, char* record) const;

    // A record the look-up's own connection wrote: its number and its bytes
    // as they now stand in the file, or none for a record that only got
    // the deletion mark.
    struct Written {
        std::int64_t number = 0;
        const char* bytes = nullptr;
    };
    // Takes in the records written, in the order of their numbers (the new
    // ones following the records it was made of), so that the look-up is
    // the file's as it now is, as if it were made anew.
    void takeWritten(const std::vector<Written>& written);

private:
    // Puts the record's bytes, or those of the held fields, in its place.
    void hold(std::int64_t number, const char* record);

    DbfField m_field;
    std::size_t m_length = 0;
    bool m_holdsRecords = false;
    std::int64_t m_count = 0;  // the records it was made of, with those written since
    // Else the held fields (offset, length), whose bytes follow one another
    // in a record's place.
    std::vector<std::pair<std::size_t, std::size_t>> m_heldFields;
    std::size_t m_heldLength = 0;  // of a record's place: its length, or its held fields'
    std::vector<char> m_held;      // every record's place, by its number
    std::vector<std::uint32_t> m_keys;     // narrowed, sorted
    std::vector<std::uint32_t> m_positions;  // the record of each key, in step with m_keys
};
