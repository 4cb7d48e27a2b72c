#include "dbf/RecordShapes.h"

#include "dbf/FieldBytes.h"

#include <algorithm>
#include <atomic>
#include <bit>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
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

#if defined(__SSE2__)
// A mark per byte of the sixteen at `at`, the first lowest, for each kind
// of byte a number is made of (those not asked for cost nothing).
struct SixteenMarks {
    unsigned digits = 0;
    unsigned blanks = 0;
    unsigned minuses = 0;
    unsigned points = 0;
};

inline SixteenMarks sixteen(const char* at)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i t = _mm_sub_epi8(v, _mm_set1_epi8('0'));
    const auto mark = [](__m128i equal) { return unsigned(_mm_movemask_epi8(equal)); };
    return {mark(_mm_cmpeq_epi8(_mm_min_epu8(t, _mm_set1_epi8(9)), t)), mark(_mm_cmpeq_epi8(v, _mm_set1_epi8(' '))),
            mark(_mm_cmpeq_epi8(v, _mm_set1_epi8('-'))), mark(_mm_cmpeq_epi8(v, _mm_set1_epi8('.')))};
}

// The marks of a field's window, its first byte lowest; a wide window
// takes its second sixteen bytes as well.
template <bool kWide, typename Window>
inline void marksOf(const char* record, const Window& w, std::uint32_t& digits, std::uint32_t& blanks)
{
    const SixteenMarks low = sixteen(record + w.at);
    unsigned d = low.digits;
    unsigned b = low.blanks;
    if constexpr (kWide) {
        const SixteenMarks high = sixteen(record + w.at + w.step);
        d |= high.digits << w.step;
        b |= high.blanks << w.step;
    }
    digits = d >> w.shift;
    blanks = b >> w.shift;
}

// The marks of a stretch's sixty-four bytes, for the quarters of sixteen
// that hold a number.
struct StretchMarks {
    std::uint64_t digits = 0;
    std::uint64_t blanks = 0;
    std::uint64_t minuses = 0;
    std::uint64_t points = 0;
};

inline StretchMarks marksOfStretch(const char* bytes, unsigned quarters)
{
    StretchMarks marks;
    for (int quarter = 0; quarter < 4; ++quarter) {
        if ((quarters & (1u << quarter)) == 0)
            continue;
        const SixteenMarks q = sixteen(bytes + 16 * quarter);
        const int shift = 16 * quarter;
        marks.digits |= std::uint64_t(q.digits) << shift;
        marks.blanks |= std::uint64_t(q.blanks) << shift;
        marks.minuses |= std::uint64_t(q.minuses) << shift;
        marks.points |= std::uint64_t(q.points) << shift;
    }
    return marks;
}

// numberReadable's judging, for every number of a stretch at once, each
// byte against the one before it: the bytes that break it. Of a whole
// part: no blank follows a non-blank, the first non-blank (the lead) is a
// digit or a minus, the others are digits, and a number without decimals
// is more than a minus. The point is a point, or a blank after a blank (the
// whole part empty); each decimal is a digit after a non-blank, or a blank
// after a blank: so the decimals are all there after a point, or the field
// is blank.
template <typename Stretch>
[[gnu::always_inline]] inline std::uint64_t misshapen(const Stretch& s, const StretchMarks& marks)
{
    const std::uint64_t d = marks.digits;
    const std::uint64_t b = marks.blanks;
    const std::uint64_t others = s.whole & ~b;
    const std::uint64_t lead = others & (s.first | ~(others << 1));
    const std::uint64_t blankBefore = b << 1;
    return ((others << 1) & ~others & s.whole & ~s.first) | (others & ~d & ~lead) | (lead & ~d & ~marks.minuses)
           | (lead & marks.minuses & s.lastWhole) | (s.points & ~(marks.points | (b & blankBefore)))
           | (s.fractions & ~((d & ~blankBefore) | (b & blankBefore)));
}
#endif

}  // namespace

namespace {

// The path set by setUsualPath, or -1 for the processor's own.
std::atomic<int> setPath{-1};

}  // namespace

bool RecordShapes::canTake(Path path)
{
    switch (path) {
    case Path::Wide:
#if defined(__x86_64__)
        return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("bmi");
#else
        return false;
#endif
    case Path::Narrow:
    case Path::FieldByField:
#if defined(__SSE2__)
        return true;
#else
        return false;
#endif
    case Path::None:
        break;
    }
    return true;
}

RecordShapes::Path RecordShapes::usualPath()
{
    const int set = setPath.load(std::memory_order_relaxed);
    if (set >= 0)
        return Path(set);
    static const Path quickest = canTake(Path::Wide) ? Path::Wide : canTake(Path::Narrow) ? Path::Narrow : Path::None;
    return quickest;
}

void RecordShapes::setUsualPath(std::optional<Path> path)
{
    setPath.store(path ? int(*path) : -1, std::memory_order_relaxed);
}

RecordShapes::RecordShapes(const DbfFields& fields, int recordLength, Path path)
{
    if (path == Path::Wide && !canTake(Path::Wide))
        path = Path::Narrow;
    if (!canTake(path))
        path = Path::None;
#if defined(__SSE2__)
    m_quick = path != Path::None && recordLength >= 16 && recordLength <= kLongestRecord;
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
    m_together = (path == Path::Wide || path == Path::Narrow) && m_quick && recordLength >= 64;
    if (m_together)
        placeInStretches(recordLength);
    m_wideMarks = m_together && path == Path::Wide;
}

// Inline: a call of its own costs about as much as the judging.
void RecordShapes::placeInStretches(int recordLength)
{
    std::vector<Number> numbers = m_narrowNumbers;
    numbers.insert(numbers.end(), m_wideNumbers.begin(), m_wideNumbers.end());
    std::sort(numbers.begin(), numbers.end(), [](const Number& a, const Number& b) { return a.offset < b.offset; });
    int end = 0;  // of the last number placed, within its stretch
    for (const Number& f : numbers) {
        if (f.countsDigits) {
            m_countedNumbers.push_back(f);
            continue;
        }
        const int length = std::popcount(f.whole) + (f.decimals > 0 ? f.decimals + 1 : 0);
        // A number overlapping the one before (a damaged header) begins a
        // stretch of its own: the masks tell each byte's part of one number.
        if (m_stretches.empty() || f.offset + length > m_stretches.back().at + 64
            || f.offset - m_stretches.back().at < end) {
            Stretch stretch;
            stretch.at = std::uint16_t(std::min(int(f.offset), recordLength - 64));
            m_stretches.push_back(stretch);
        }
        Stretch& s = m_stretches.back();
        const int at = f.offset - s.at;
        const std::uint64_t bytes = (length >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << length) - 1) << at;
        s.whole |= std::uint64_t(f.whole) << at;
        s.first |= std::uint64_t(1) << at;
        s.points |= std::uint64_t(f.point) << at;
        s.fractions |= std::uint64_t(f.fraction) << at;
        if (f.decimals == 0)
            s.lastWhole |= std::uint64_t(1) << (at + length - 1);
        for (int quarter = 0; quarter < 4; ++quarter) {
            if ((bytes >> (16 * quarter)) & 0xFFFF)
                s.quarters |= std::uint8_t(1u << quarter);
        }
        end = at + length;
    }
}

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

#if defined(__SSE2__)
// The judging of the marks, where the processor takes sixteen bytes at once;
// elsewhere readable() vouches for nothing and these are not asked.
template <bool kWide>
bool RecordShapes::numbersJudged(const std::vector<Number>& numbers, const char* record)
{
    std::uint32_t d = 0;
    std::uint32_t b = 0;
    for (const Number& f : numbers) {
        marksOf<kWide>(record, f.window, d, b);
        if (!numberReadable(f, record, d, b))
            return false;
    }
    return true;
}

bool RecordShapes::numbersReadable(const char* record) const
{
    return numbersJudged<false>(m_narrowNumbers, record) && numbersJudged<true>(m_wideNumbers, record);
}

[[gnu::always_inline]] inline bool RecordShapes::readableBeyondStretches(bool vouched, const char* record) const
{
    // A record the stretches do not vouch for is judged again field by
    // field: it may still be readable in a way they do not tell.
    if (!(vouched ? numbersJudged<true>(m_countedNumbers, record) : numbersReadable(record)))
        return false;
    std::uint32_t d = 0;
    std::uint32_t b = 0;
    for (const Date& f : m_days) {
        marksOf<false>(record, f.window, d, b);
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
}

bool RecordShapes::stretchesReadable(const char* record) const
{
    for (const Stretch& s : m_stretches) {
        if (misshapen(s, marksOfStretch(record + s.at, s.quarters)) != 0)
            return false;
    }
    return true;
}

#if defined(__x86_64__)
// The same judging with the marks of all sixty-four bytes taken at once,
// where the processor has the instructions for it: a quarter of the work.
// The bytes of the quarters that hold no number are marked too; the
// judging looks at no mark outside the numbers and their points. Every
// such processor has the bit instructions that keep the judging's masks
// in ordinary registers (BMI): without them each "and not" of two masks
// goes through the mask registers and back.
[[gnu::target("avx512bw,bmi"), gnu::always_inline]] inline bool RecordShapes::stretchesReadableWide(
    const char* record) const
{
    for (const Stretch& s : m_stretches) {
        const __m512i v = _mm512_loadu_si512(record + s.at);
        const __m512i t = _mm512_sub_epi8(v, _mm512_set1_epi8('0'));
        const StretchMarks marks{_mm512_cmplt_epu8_mask(t, _mm512_set1_epi8(10)),
                                 _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(' ')),
                                 _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('-')),
                                 _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('.'))};
        if (misshapen(s, marks) != 0)
            return false;
    }
    return true;
}

[[gnu::target("avx512bw,bmi")]] std::int64_t RecordShapes::readableRunWide(const char* records, std::int64_t count,
                                                                             std::size_t length) const
{
    for (std::int64_t r = 0; r < count; ++r) {
        const char* record = records + std::size_t(r) * length;
        if (!readableBeyondStretches(stretchesReadableWide(record), record))
            return r;
    }
    return count;
}
#endif
#endif

bool RecordShapes::readable(const char* record) const
{
    return readableRun(record, 1, 0) == 1;
}

std::int64_t RecordShapes::readableRun(const char* records, std::int64_t count, std::size_t length) const
{
#if defined(__SSE2__)
    if (!m_quick)
        return 0;
#if defined(__x86_64__)
    if (m_wideMarks)
        return readableRunWide(records, count, length);
#endif
    for (std::int64_t r = 0; r < count; ++r) {
        const char* record = records + std::size_t(r) * length;
        if (!readableBeyondStretches(m_together && stretchesReadable(record), record))
            return r;
    }
    return count;
#else
    (void)records;
    (void)count;
    (void)length;
    return 0;
#endif
}
