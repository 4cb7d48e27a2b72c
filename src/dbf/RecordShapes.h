#pragma once

#include "dbf/DbfField.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Whether every number, date and logical value of a record has the shape
// nearly every stored one has, told without a reading per value: the bytes
// of each number and date are sorted into digits and blanks sixteen at a
// time, and the field is then judged from those marks by a few bit
// operations. A table copy or a memory table checks millions of values, and
// the checks are a good part of their time.
//
// The shapes told here are a part of what the readers read (blanks, an
// optional minus, digits, and a point with exactly the field's decimals
// after it; a date of eight digits that is a day of the calendar, or the
// empty one; a logical byte of those a reader knows): a record they hold is
// surely readable. For any other record nothing is said, and the caller
// asks each value (dbfvalue::unreadable), which also names what it refuses.
//
// Numbers that lie near one another are judged together: the marks of the
// sixty-four bytes that hold them are taken once, and a few bit operations
// on them judge every number there. What they do not vouch for is judged
// again field by field, so the answer is the same either way.
class RecordShapes {
public:
    // The ways a record can be judged, each giving the same answer at a cost
    // of its own. The processor decides which one the program takes; a test
    // takes each on any machine and compares their answers.
    enum class Path {
        Wide,          // numbers near one another judged together, the marks of 64 bytes taken at once (AVX-512)
        Narrow,        // the same, the marks taken sixteen bytes at a time (SSE2)
        FieldByField,  // each number judged from the marks of its own bytes
        None,          // nothing vouched for: every value is asked (a processor without SSE2)
    };
    // Whether this processor can take the path.
    static bool canTake(Path path);
    // The path of shapes made without one: the quickest this processor
    // takes, unless another was set (setUsualPath).
    static Path usualPath();
    // Makes `path` the usual one for the shapes made from now on, or the
    // processor's own again with nothing: so that a test reads files on a
    // path this machine would not choose. A path the processor cannot take
    // is taken as the quickest it can below it.
    static void setUsualPath(std::optional<Path> path);

    RecordShapes() = default;
    RecordShapes(const DbfFields& fields, int recordLength, Path path = usualPath());

    // True when every checked value of the record has a readable shape.
    bool readable(const char* record) const;
    // How many of the `count` records of `length` bytes from `records` on
    // are readable(), up to the first that is not: a block of a table is
    // judged in one call, not a call a record.
    std::int64_t readableRun(const char* records, std::int64_t count, std::size_t length) const;

private:
    // Where a field's marks are taken from: the sixteen bytes at `at`, which
    // lie within the record, and for a field they cannot hold the sixteen
    // at `at + step` too; the field's first byte is `shift` marks in.
    struct Window {
        std::uint16_t at = 0;
        std::uint8_t shift = 0;
        std::uint8_t step = 0;  // 0: the first sixteen bytes hold the field
    };
    struct Number {
        Window window;
        std::uint16_t offset = 0;  // the field's first byte in the record
        std::uint8_t decimals = 0;
        bool countsDigits = false;  // may hold more digits than 64 bits surely carry
        std::uint32_t whole = 0;     // marks of the whole part's bytes, the field's first byte lowest
        std::uint32_t point = 0;     // ... of the point, when the field has decimals
        std::uint32_t fraction = 0;  // ... of the digits after it
    };
    struct Date {
        Window window;
        std::uint16_t offset = 0;
        std::uint8_t length = 0;
    };

    // Sixty-four bytes of the record at `at` and the numbers they hold, as
    // masks with a bit per byte, the first byte lowest.
    struct Stretch {
        std::uint16_t at = 0;
        std::uint8_t quarters = 0;    // the sixteen-byte quarters that hold a number's byte
        std::uint64_t whole = 0;      // the whole parts' bytes
        std::uint64_t first = 0;      // each number's first byte
        std::uint64_t lastWhole = 0;  // the last byte of a number without decimals
        std::uint64_t points = 0;
        std::uint64_t fractions = 0;
    };
    void placeInStretches(int recordLength);

    static bool numberReadable(const Number& f, const char* record, std::uint32_t digits, std::uint32_t blanks);
    template <bool kWide>
    static bool numbersJudged(const std::vector<Number>& numbers, const char* record);
    bool numbersReadable(const char* record) const;
    // Whether the stretches vouch for their numbers; Wide where the
    // processor marks sixty-four bytes at once (m_wideMarks).
    bool stretchesReadable(const char* record) const;
    bool stretchesReadableWide(const char* record) const;
    // The rest of readable(), once the stretches have told whether they
    // vouch for their numbers.
    bool readableBeyondStretches(bool vouched, const char* record) const;
    std::int64_t readableRunWide(const char* records, std::int64_t count, std::size_t length) const;

    // Each kind apart, so that the pass over one needs no choice per field.
    std::vector<Number> m_narrowNumbers;  // held by one window of sixteen bytes
    std::vector<Number> m_wideNumbers;
    std::vector<Date> m_days;           // dates of eight bytes, told from their marks
    std::vector<Date> m_otherDates;     // of another length, read as a reader reads them
    std::vector<std::uint16_t> m_logicals;
    // The numbers judged together, but for those of more digits than 64
    // bits carry, which are judged field by field.
    std::vector<Stretch> m_stretches;
    std::vector<Number> m_countedNumbers;
    bool m_together = false;
    bool m_wideMarks = false;
    bool m_quick = false;  // whether the record can be looked at in blocks at all
};
