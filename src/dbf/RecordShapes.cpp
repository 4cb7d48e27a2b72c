#include "dbf/RecordShapes.h"

#include "dbf/FieldBytes.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// A number field judged from the marks: at most this many bytes, so that two
// windows of sixteen hold it.
constexpr int kWidestNumber = 32;
// Longer records are left to the readers.
constexpr int kLongestRecord = 4096;
// Eighteen digits always fit 64 bits, as the readers read them.
constexpr int kSafeDigits = 18;

constexpr std::uint32_t bitsBelow(int n)
{
    return n >= 32 ? ~std::uint32_t(0) : (std::uint32_t(1) << n) - 1;
}

// The logical bytes a reader reads: T, Y, F, N in either case, "?", a blank, a NUL.
struct LogicalBytes {
    bool known[256] = {};
    constexpr LogicalBytes()
    {
        for (const char c : {'T', 't', 'Y', 'y', 'F', 'f', 'N', 'n', '?', ' ', '\0'})
            known[static_cast<unsigned char>(c)] = true;
    }
};
constexpr LogicalBytes kLogical;

}  // namespace

RecordShapes::RecordShapes(const DbfFields& fields, int recordLength)
{
#if defined(__SSE2__)
    m_quick = recordLength >= 16 && recordLength <= kLongestRecord;
#endif
    // The sixteen bytes that start with the field, or, near the record's
    // end, those that end with the record; a field longer than they hold
    // takes the next sixteen within the record as well.
    const auto windowOf = [recordLength](int offset, int length) {
        Window w;
        w.at = std::uint16_t(std::max(0, std::min(offset, recordLength - 16)));
        w.shift = std::uint8_t(offset - w.at);
        if (w.shift + length > 16)
            w.step = std::uint8_t(std::min(w.at + 16, recordLength - 16) - w.at);
        return w;
    };
    for (const DbfField& f : fields) {
        switch (f.type) {
        case DbfType::Numeric:
        case DbfType::Float: {
            if (f.length < 1 || f.length > kWidestNumber || f.decimals < 0
                || (f.decimals > 0 && f.decimals > f.length - 2) || f.offset < 0
                || f.offset + f.length > recordLength) {
                m_quick = false;  // a field the marks cannot judge: every record goes the long way
                break;
            }
            const int whole = f.decimals > 0 ? f.length - f.decimals - 1 : f.length;
            Number number;
            number.window = windowOf(f.offset, f.length);
            number.offset = std::uint16_t(f.offset);
            number.decimals = std::uint8_t(f.decimals);
            number.countsDigits = whole + f.decimals > kSafeDigits;
            number.whole = bitsBelow(whole);
            if (f.decimals > 0) {
                number.point = std::uint32_t(1) << whole;
                number.fraction = bitsBelow(f.length) & ~bitsBelow(whole + 1);
            }
            (number.window.step == 0 ? m_narrowNumbers : m_wideNumbers).push_back(number);
            break;
        }
        case DbfType::Date: {
            Date date;
            date.offset = std::uint16_t(f.offset);
            date.length = std::uint8_t(std::min(f.length, 255));
            if (f.length == 8 && f.offset >= 0 && f.offset + 8 <= recordLength) {
                date.window = windowOf(f.offset, 8);
                m_days.push_back(date);
            } else {
                m_otherDates.push_back(date);
            }
            break;
        }
        case DbfType::Logical:
            m_logicals.push_back(std::uint16_t(f.offset));
            break;
        case DbfType::Character:
        case DbfType::Memo:
            break;
        }
    }
}

// Inline: a call of its own costs about as much as the judging.
[[gnu::always_inline]] inline bool RecordShapes::numberReadable(const Number& f, const char* record, std::uint32_t d,
                                                                std::uint32_t b)
{
    const char* p = record + f.offset;
    const std::uint32_t others = f.whole & ~b;  // the whole part's non-blanks
    // The point and every decimal, when the field has them.
    const bool fraction = f.decimals > 0 && p[std::countr_zero(f.point)] == '.' && (d & f.fraction) == f.fraction;
    if (others == 0) {
        // No whole part: a blank field (0), or a point and all the decimals.
        return f.decimals == 0 || fraction || (b & (f.point | f.fraction)) == (f.point | f.fraction);
    }
    // From the first non-blank to the point: an optional minus, then digits.
    const std::uint32_t first = others & (0 - others);
    if (others != (f.whole & ~(first - 1)))
        return false;
    const std::uint32_t wholeDigits = d & f.whole;
    if (wholeDigits != others && (wholeDigits != (others ^ first) || p[std::countr_zero(first)] != '-'))
        return false;
    if (f.decimals == 0 ? wholeDigits == 0 : !fraction)
        return false;
    // The whole part's digits run to its end, and every decimal is there.
    return !f.countsDigits || wholeDigits == 0
           || std::bit_width(f.whole) - std::countr_zero(wholeDigits) + f.decimals <= kSafeDigits;
}

bool RecordShapes::readable(const char* record) const
{
#if defined(__SSE2__)
    if (!m_quick)
        return false;
    const __m128i zero = _mm_set1_epi8('0');
    const __m128i nine = _mm_set1_epi8(9);
    const __m128i blank = _mm_set1_epi8(' ');
    // A mark per byte of the window, the field's first byte lowest: digit, blank.
    const auto sixteen = [&](int at, unsigned& digits, unsigned& blanks) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(record + at));
        const __m128i t = _mm_sub_epi8(v, zero);
        digits = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(t, nine), t)));
        blanks = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, blank)));
    };
    const auto marks = [&]<bool kWide>(const Window& w, std::uint32_t& digits, std::uint32_t& blanks) {
        unsigned d = 0;
        unsigned b = 0;
        sixteen(w.at, d, b);
        if constexpr (kWide) {
            unsigned d2 = 0;
            unsigned b2 = 0;
            sixteen(w.at + w.step, d2, b2);
            d |= d2 << w.step;
            b |= b2 << w.step;
        }
        digits = d >> w.shift;
        blanks = b >> w.shift;
    };
    std::uint32_t d = 0;
    std::uint32_t b = 0;
    for (const Number& f : m_narrowNumbers) {
        marks.operator()<false>(f.window, d, b);
        if (!numberReadable(f, record, d, b))
            return false;
    }
    for (const Number& f : m_wideNumbers) {
        marks.operator()<true>(f.window, d, b);
        if (!numberReadable(f, record, d, b))
            return false;
    }
    for (const Date& f : m_days) {
        marks.operator()<false>(f.window, d, b);
        // The empty date, as it is mostly stored: blanks, or eight zeros.
        if ((b & 0xFF) == 0xFF)
            continue;
        if ((d & 0xFF) != 0xFF)
            return false;
        const std::uint64_t digits = fieldbytes::word(record + f.offset);
        int day = 0;
        if (digits != fieldbytes::kZeroDigits && !fieldbytes::dayOfDigits(digits, day))
            return false;
    }
    for (const Date& f : m_otherDates) {
        const char* p = record + f.offset;
        int day = 0;
        if (fieldbytes::readDay(p, f.length, day))
            continue;
        if (f.length == 8
            && (fieldbytes::word(p) == 0x2020202020202020ULL || fieldbytes::word(p) == fieldbytes::kZeroDigits))
            continue;
        return false;
    }
    for (const std::uint16_t offset : m_logicals) {
        if (!kLogical.known[static_cast<unsigned char>(record[offset])])
            return false;
    }
    return true;
#else
    (void)record;
    return false;
#endif
}
