#pragma once

#include "dbf/DbfField.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Whether every number, date and logical value of a record has the shape
// nearly every stored one has, told without a reading per value: the bytes
// of the numbers are sorted into digits, blanks and signs many at a time,
// and the fields are then judged from those marks by a few bit operations;
// the dates of a record are judged side by side where the processor can. A
// table copy, a memory table or a register's first load checks millions of
// values, and the checks are a good part of their time.
//
// The shapes told here are a part of what the readers read (blanks, an
// optional minus, digits, and a point with exactly the field's decimals
// after it; a date of eight digits that is a day of the calendar, or the
// empty one; a logical byte of those a reader knows): a record they hold is
// surely readable. For any other record nothing is said, and the caller
// asks each value (dbfvalue::unreadable), which also names what it refuses.
//
// Numbers are judged together: the pieces of the record that hold them are
// put side by side in stretches of sixty-four bytes, the marks of a stretch
// are taken once, and a few bit operations on them judge every number
// there. What they do not vouch for is judged again field by field, so the
// answer is the same either way.
class RecordShapes {
public:
    // The ways a record can be judged, each giving the same answer at a cost
    // of its own. The processor decides which one the program takes; a test
    // takes each on any machine and compares their answers.
    enum class Path {
        Wide512,       // numbers near one another judged together, the marks of 64 bytes taken at once (AVX-512)
        Wide256,       // the same, the marks taken thirty-two bytes at a time (AVX2)
        Narrow,        // the same, the marks taken sixteen bytes at a time (SSE2)
        FieldByField,  // each number judged from the marks of its own bytes
        None,          // nothing vouched for: every value is asked (a processor without SSE2)
    };
    // How the numbers judged together get their marks: from the
    // processor's instructions, or from a plain model of what the marks
    // mean, byte by byte, which every processor runs. Through the model a
    // test takes a path this processor has not, all of it but the
    // instructions that take the marks.
    enum class Marks { Instructions, Model };
    // The instructions a processor has, of those the wider paths are
    // compiled for (each has SSE2, the narrow path's, or the program was
    // not built for it), as it tells them: a virtual machine may hide any of
    // them, whatever the processor beneath it has.
    struct Processor {
        bool avx = false;
        bool avx2 = false;
        bool avx512f = false;
        bool avx512bw = false;
        bool bmi = false;
    };
    // What this processor has (and its system keeps: the wide registers
    // saved when a thread is switched).
    static Processor thisProcessor();
    // Whether the processor can take the path: it has every instruction the
    // path's code may hold.
    static bool canTake(Path path, const Processor& processor = thisProcessor());
    // The path the processor takes when `wanted` is asked for: that one, or
    // the quickest it can take below it.
    static Path takenOn(Path wanted, const Processor& processor = thisProcessor());
    // The path of shapes made without one: the quickest this processor
    // takes, unless another was set (setUsualPath).
    static Path usualPath();
    // How the shapes made without a word about it take their marks.
    static Marks usualMarks();
    // Makes `path` the usual one for the shapes made from now on, its marks
    // taken by `marks`, or the processor's own again with nothing: so that
    // a test reads files on a path this machine would not choose, and a
    // benchmark times a path of another processor. A path the processor
    // cannot take by its instructions is taken as the quickest it can below
    // it.
    static void setUsualPath(std::optional<Path> path, Marks marks = Marks::Instructions);

    RecordShapes() = default;
    RecordShapes(const DbfFields& fields, int recordLength, Path path = usualPath(), Marks marks = usualMarks());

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
        bool countsDigits = false;   // may hold more digits than 64 bits surely carry
        std::uint32_t whole = 0;     // marks of the whole part's bytes, the field's first byte lowest
        std::uint32_t point = 0;     // ... of the point, when the field has decimals
        std::uint32_t fraction = 0;  // ... of the digits after it
    };
    struct Date {
        Window window;
        std::uint16_t offset = 0;
        std::uint8_t length = 0;
    };

    // Sixty-four bytes taken from the record in eight pieces of eight, each
    // where numbers lie (a number longer than a piece in pieces that follow
    // one another in the record too), and the numbers they hold, as masks
    // with a bit per byte of the sixty-four, the first byte lowest: the
    // numbers scattered over a record are judged in as few stretches as
    // their bytes fill.
    struct Stretch {
        std::array<std::uint16_t, 8> pieces{};  // where each piece begins in the record
        std::uint8_t used = 0;                  // the pieces that hold a number
        std::uint8_t way = 0;                   // which loop of a wide path judges it (wayOf)
        std::uint64_t whole = 0;                // the whole parts' bytes
        std::uint64_t wholeButFirst = 0;        // the whole parts' bytes but each number's first
        std::uint64_t lastWhole = 0;            // the last byte of a number without decimals
        std::uint64_t points = 0;
        std::uint64_t fractions = 0;
        // '.' where a point belongs, '-' elsewhere: one comparison with the
        // bytes marks the minuses and the points the judging looks at.
        std::array<char, 64> signs{};
    };
    // How the stretches' marks are taken.
    enum class Taking : std::uint8_t { Apart, Sixteen, ThirtyTwo, SixtyFour, Model };
    void placeInStretches(int recordLength);

    static bool numberReadable(const Number& f, const char* record, std::uint32_t digits, std::uint32_t blanks);
    template <bool kWide>
    static bool numbersJudged(const std::vector<Number>& numbers, const char* record);
    bool numbersReadable(const char* record) const;
    // The rest of readable(), once the stretches have told whether they
    // vouch for their numbers, and, with kDaysJudged, the dates of eight
    // bytes have been judged in fours.
    template <bool kDaysJudged>
    bool readableBeyondStretches(bool vouched, const char* record) const;
    // readableRun() on a wide path (with kSixtyFour the 512-bit one, else
    // the 256-bit one), over a span of records: the dates, each stretch by
    // the path's loop for its way, then the rest.
    template <bool kSixtyFour>
    std::int64_t readableRunWide(const char* records, std::int64_t count, std::size_t length) const;
    // How many of the records, up to the first that is not, have every date
    // of m_days readable, judged in fours.
    std::int64_t daysReadableRun(const char* records, std::int64_t count, std::size_t length) const;
    // How many of the records, their stretches and dates judged, have the
    // rest readable too: the numbers of many digits, dates of another
    // length, the logicals. Most layouts have none, and pass no record again.
    std::int64_t restReadableRun(const char* records, std::int64_t count, std::size_t length) const;
    // The records of a stretch vouched for, each way of taking its halves a
    // loop of its own on each wide path.
    using StretchRun = std::int64_t (RecordShapes::*)(const Stretch&, const char*, std::int64_t, std::size_t) const;
    template <bool kLowWhole, bool kHighWhole, bool kDecimals>
    std::int64_t stretchRun(const Stretch& s, const char* records, std::int64_t count, std::size_t length) const;
    template <bool kLowWhole, bool kHighWhole, bool kDecimals>
    std::int64_t stretchRunSixtyFour(const Stretch& s, const char* records, std::int64_t count,
                                     std::size_t length) const;
    template <bool kDaysJudged, class Vouched>
    std::int64_t readableRunOf(const char* records, std::int64_t count, std::size_t length, Vouched vouched) const;

    // Each kind apart, so that the pass over one needs no choice per field.
    std::vector<Number> m_narrowNumbers;  // held by one window of sixteen bytes
    std::vector<Number> m_wideNumbers;
    std::vector<Date> m_days;        // dates of eight bytes, told from their marks
    std::vector<Date> m_otherDates;  // of another length, read as a reader reads them
    // The offsets of m_days in fours, as the wider paths judge them.
    using DayGroup = std::array<std::uint16_t, 4>;
    std::vector<DayGroup> m_dayGroups;
    std::vector<std::uint16_t> m_logicals;
    // The numbers judged together, but for those of more digits than 64
    // bits carry, which are judged field by field.
    std::vector<Stretch> m_stretches;
    std::vector<Number> m_countedNumbers;
    Taking m_taking = Taking::Apart;
    bool m_quick = false;  // whether the record can be looked at in blocks at all
};
