#include "dbf/RecordShapes.h"

#include "dbf/FieldBytes.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// A number field judged from the marks: at most this many bytes, so that its
// marks, from any place within a block, lie in three blocks.
constexpr int kWidestNumber = 32;
// Records up to this length keep their marks on the stack.
constexpr int kLongestRecord = 4096;
constexpr int kMostBlocks = kLongestRecord / 16 + 3;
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

RecordShapes::RecordShapes(const DbfFields& fields, int recordLength) : m_recordLength(recordLength)
{
#if defined(__SSE2__)
    m_quick = recordLength >= 16 && recordLength <= kLongestRecord;
#endif
    const int lastBlock = (recordLength - 1) / 16;
    for (const DbfField& f : fields) {
        Field field;
        field.offset = std::uint16_t(f.offset);
        field.length = std::uint8_t(std::min(f.length, 255));
        switch (f.type) {
        case DbfType::Numeric:
        case DbfType::Float: {
            if (f.length < 1 || f.length > kWidestNumber || f.decimals < 0
                || (f.decimals > 0 && f.decimals > f.length - 2) || f.offset + f.length > recordLength) {
                m_quick = false;  // a field the marks cannot judge: every record goes the long way
                break;
            }
            const int whole = f.decimals > 0 ? f.length - f.decimals - 1 : f.length;
            field.kind = Kind::Number;
            field.decimals = std::uint8_t(f.decimals);
            field.countsDigits = whole + f.decimals > kSafeDigits;
            field.whole = bitsBelow(whole);
            if (f.decimals > 0) {
                field.point = std::uint32_t(1) << whole;
                field.fraction = bitsBelow(f.length) & ~bitsBelow(whole + 1);
            }
            for (int b = f.offset / 16; b <= std::min(f.offset / 16 + 2, lastBlock); ++b)
                m_blocks.push_back(std::uint16_t(b));
            break;
        }
        case DbfType::Date:
            field.kind = Kind::Date;
            break;
        case DbfType::Logical:
            field.kind = Kind::Logical;
            break;
        case DbfType::Character:
        case DbfType::Memo:
            continue;
        }
        m_fields.push_back(field);
    }
    std::sort(m_blocks.begin(), m_blocks.end());
    m_blocks.erase(std::unique(m_blocks.begin(), m_blocks.end()), m_blocks.end());
}

bool RecordShapes::readable(const char* record) const
{
#if defined(__SSE2__)
    if (!m_quick)
        return false;
    // Per block of sixteen bytes, a mark per byte: digit, blank. Blocks
    // past the record's end (read for a field near it) mark nothing.
    std::uint16_t digits[kMostBlocks];
    std::uint16_t blanks[kMostBlocks];
    const int end = (m_recordLength - 1) / 16 + 1;
    for (int b = end; b < end + 2; ++b)
        digits[b] = blanks[b] = 0;
    const __m128i zero = _mm_set1_epi8('0');
    const __m128i nine = _mm_set1_epi8(9);
    const __m128i blank = _mm_set1_epi8(' ');
    for (const std::uint16_t b : m_blocks) {
        // The last block may reach past the record: the sixteen bytes that
        // end with it are read instead, and the marks moved into place.
        const int at = std::min(int(b) * 16, m_recordLength - 16);
        const int shift = int(b) * 16 - at;
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(record + at));
        const __m128i t = _mm_sub_epi8(v, zero);
        digits[b] = std::uint16_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(t, nine), t))) >> shift);
        blanks[b] = std::uint16_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, blank))) >> shift);
    }
    const auto marks = [](const std::uint16_t* of, int offset) {
        const int b = offset / 16;
        const std::uint64_t three =
            std::uint64_t(of[b]) | std::uint64_t(of[b + 1]) << 16 | std::uint64_t(of[b + 2]) << 32;
        return std::uint32_t(three >> (offset % 16));
    };
    for (const Field& f : m_fields) {
        const char* p = record + f.offset;
        switch (f.kind) {
        case Kind::Number: {
            const std::uint32_t d = marks(digits, f.offset);
            const std::uint32_t b = marks(blanks, f.offset);
            const std::uint32_t others = f.whole & ~b;  // the whole part's non-blanks
            // The point and every decimal, when the field has them.
            const bool fraction =
                f.decimals > 0 && p[std::countr_zero(f.point)] == '.' && (d & f.fraction) == f.fraction;
            if (others == 0) {
                // No whole part: a blank field (0), or a point and all the decimals.
                if (f.decimals == 0 || fraction || (b & (f.point | f.fraction)) == (f.point | f.fraction))
                    break;
                return false;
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
            if (f.countsDigits && wholeDigits != 0
                && std::bit_width(f.whole) - std::countr_zero(wholeDigits) + f.decimals > kSafeDigits)
                return false;
            break;
        }
        case Kind::Date: {
            int day = 0;
            if (fieldbytes::readDay(p, f.length, day))
                break;
            // The empty date, as it is mostly stored.
            if (f.length == 8
                && (fieldbytes::word(p) == 0x2020202020202020ULL || fieldbytes::word(p) == 0x3030303030303030ULL))
                break;
            return false;
        }
        case Kind::Logical:
            if (!kLogical.known[static_cast<unsigned char>(*p)])
                return false;
            break;
        }
    }
    return true;
#else
    (void)record;
    return false;
#endif
}
