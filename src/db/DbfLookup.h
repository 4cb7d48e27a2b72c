#pragma once

#include "db/ValueNumbers.h"
#include "dbf/DbfField.h"
#include "dbf/LargeBlocks.h"

#include <cstdint>
#include <cstring>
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
    // when they take no more than `recordBytes`, else the values of
    // `heldFields` (those a statement tests; see HeldField); nothing for a
    // file of more records than a position counts. Each block read is shown
    // to `seen`, when given, as it was read: the statement that has the
    // look-up made takes its rows there, where the records it needs are
    // at hand, instead of reading them again one by one. Throws DbfError.
    using Reader = std::function<void(std::int64_t first, std::int64_t count, char* buffer)>;
    // What a statement is shown of each block: the block's records, and
    // which of them (their places in the block, in order) are the live ones
    // whose key field may hold its value, whose key is `key`: those
    // candidates() would give for it. The others cannot pass its equality,
    // and are not tested one by one: the look-up tells them apart by the
    // number it holds their value by, where the statement would compare
    // every record's bytes.
    struct Seen {
        std::uint64_t key;
        std::function<void(std::int64_t first, std::int64_t count, const char* records,
                           const std::vector<std::uint32_t>& candidates)>
            show;
    };
    static std::shared_ptr<DbfLookup> build(const DbfFile& file, int field, std::int64_t recordBytes,
                                            const std::vector<int>& heldFields, const Reader& read,
                                            const Seen& seen = {});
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
    // The look-up's arrays, made at a fresh program's first load: the
    // larger ones take large pages (largeRoom).
    template <class T>
    using Array = std::vector<T, LargeBlockAllocator<T>>;

    // Puts the bytes of the `count` records from `records` on, `length`
    // apart, or those of their held fields, in the places from `first` on;
    // `before` records held before the first of them. A field at a time,
    // for every record, so that each loop does one thing: a block of a
    // build holds each of a fresh program's many records.
    void hold(std::int64_t first, std::int64_t count, const char* records, std::size_t length, std::int64_t before);

    // A field whose bytes a record's place holds. Those of a text longer than
    // a word are held as a number into the values met: a register's tested
    // fields (an account, a fund) take few values, each far longer than its
    // number, and a look-up made at a fresh program's first load costs
    // mostly the memory it first touches. A value of a word or less (a day)
    // is held as it is: finding its number costs more than the bytes it
    // saves. Once the values outnumber what a number holds, or more than a
    // few are met and one record in eight brings a value of its own, the
    // bytes themselves are held.
    struct HeldField {
        std::size_t offset = 0;
        std::size_t length = 0;
        bool coded = false;
        ValueNumbers values;
        std::size_t heldLength() const { return coded ? sizeof(std::uint16_t) : length; }
    };
    // The number the field's bytes are held by, a new one for bytes not met
    // before; ValueNumbers::kNotMet when the numbers no longer pay,
    // `records` held so far.
    static constexpr std::size_t kFewValues = 1024;
    static int numberOf(HeldField& field, const char* bytes, std::int64_t records);
    // Holds the bytes of the coded field themselves from now on, in every
    // place.
    void holdBytesOf(std::size_t field);
    // Where in a place the key field's number lies, while it is held by
    // number.
    std::optional<std::size_t> keyNumberAt() const;
    // The number the key field's value is held by at `at` in the place of
    // record `position`.
    std::uint16_t heldNumber(std::int64_t position, std::size_t at) const
    {
        std::uint16_t number = 0;
        std::memcpy(&number, m_held.data() + std::size_t(position) * m_heldLength + at, sizeof number);
        return number;
    }
    // Whether the key field's value numbered `number` has the key `key`;
    // `answers` keeps the answer for each number as it is first asked.
    bool valueHasKey(std::uint16_t number, std::uint64_t key, std::vector<char>& answers) const;
    // Keys the records marked live (a bit each) by their held key fields.
    void keyMarked(const std::vector<std::uint64_t>& live);
    // Keys the records marked live by the numbers of their key field's
    // values, which lie at `at` in a place; `liveOfNumber`: how many of
    // them hold each number.
    void keyByNumbers(const std::vector<std::uint64_t>& live, std::size_t at,
                      const std::vector<std::uint32_t>& liveOfNumber);
    // Gives each position its key, where the groups' keys stood for them.
    void keyEveryPosition();

    DbfField m_field;
    std::size_t m_length = 0;
    bool m_holdsRecords = false;
    std::int64_t m_count = 0;  // the records it was made of, with those written since
    // Else the held fields, whose bytes (or numbers) follow one another in
    // a record's place.
    std::vector<HeldField> m_heldFields;
    std::size_t m_heldLength = 0;      // of a record's place: its length, or its held fields'
    Array<char> m_held;                // every record's place, by its number
    Array<std::uint32_t> m_keys;       // narrowed, sorted
    Array<std::uint32_t> m_positions;  // the record of each key, in step with m_keys
    // Or, for a look-up keyed by the numbers of its values, each key once
    // (sorted) and where its records end in m_positions; m_keys is then
    // empty until records written are taken in.
    std::vector<std::uint32_t> m_groupKeys;
    std::vector<std::uint32_t> m_groupEnds;
};
