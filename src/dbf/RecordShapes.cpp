#include "dbf/RecordShapes.h"

#include "dbf/FieldBytes.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <utility>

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
// The bytes of a stretch's pieces.
constexpr int kStretchPiece = 8;
// Eight blanks, as a word.
constexpr std::uint64_t kBlankWord = 0x2020202020202020ULL;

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
// A mark per byte of sixteen, the first lowest, for each kind of byte a
// number is made of (those not asked for cost nothing).
struct SixteenMarks {
    unsigned digits = 0;
    unsigned blanks = 0;
    unsigned minuses = 0;
    unsigned points = 0;
};

inline SixteenMarks sixteen(__m128i v)
{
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
    const SixteenMarks low = sixteen(_mm_loadu_si128(reinterpret_cast<const __m128i*>(record + w.at)));
    unsigned d = low.digits;
    unsigned b = low.blanks;
    if constexpr (kWide) {
        const SixteenMarks high = sixteen(_mm_loadu_si128(reinterpret_cast<const __m128i*>(record + w.at + w.step)));
        d |= high.digits << w.step;
        b |= high.blanks << w.step;
    }
    digits = d >> w.shift;
    blanks = b >> w.shift;
}

// The marks of a stretch's sixty-four bytes.
struct StretchMarks {
    std::uint64_t digits = 0;
    std::uint64_t blanks = 0;
    std::uint64_t minuses = 0;
    std::uint64_t points = 0;
};

// Two pieces of eight bytes as the sixteen they stand for in a stretch.
template <typename Stretch>
[[gnu::always_inline]] inline __m128i sixteenOf(const char* record, const Stretch& s, int quarter)
{
    return _mm_set_epi64x(std::int64_t(fieldbytes::word(record + s.pieces[std::size_t(2 * quarter + 1)])),
                          std::int64_t(fieldbytes::word(record + s.pieces[std::size_t(2 * quarter)])));
}

// Sixteen bytes at a time, of the pieces that hold a number.
template <typename Stretch>
[[gnu::always_inline]] inline StretchMarks marksBySixteen(const char* record, const Stretch& s)
{
    StretchMarks marks;
    for (int quarter = 0; quarter < 4; ++quarter) {
        if ((s.used & (3u << (2 * quarter))) == 0)
            continue;
        const SixteenMarks q = sixteen(sixteenOf(record, s, quarter));
        const int shift = 16 * quarter;
        marks.digits |= std::uint64_t(q.digits) << shift;
        marks.blanks |= std::uint64_t(q.blanks) << shift;
        marks.minuses |= std::uint64_t(q.minuses) << shift;
        marks.points |= std::uint64_t(q.points) << shift;
    }
    return marks;
}

// The same marks, told byte by byte from what they mean: the model a test
// takes a wider path through where this processor has not its
// instructions. Every piece is marked, as the wider paths mark them.
template <typename Stretch>
inline StretchMarks marksByModel(const char* record, const Stretch& s)
{
    StretchMarks marks;
    for (int i = 0; i < 64; ++i) {
        const auto c = static_cast<unsigned char>(record[s.pieces[std::size_t(i / kStretchPiece)] + i % kStretchPiece]);
        const std::uint64_t bit = std::uint64_t(1) << i;
        marks.digits |= c >= '0' && c <= '9' ? bit : 0;
        marks.blanks |= c == ' ' ? bit : 0;
        marks.minuses |= c == '-' ? bit : 0;
        marks.points |= c == '.' ? bit : 0;
    }
    return marks;
}

#if defined(__x86_64__)
// The marks of a stretch's two halves of thirty-two bytes, where the
// processor has the instructions. Both halves are marked, whether they hold
// a number or not: a choice per half costs more than its marks. The signs
// are marked by one comparison with the bytes the stretch expects there
// (Stretch::signs): a minus where a number's lead may be one, a point where
// its point belongs; the judging looks at the minuses at the leads alone
// and at the points at the points alone.
[[gnu::target("avx2"), gnu::always_inline]] inline std::uint64_t halvesMarked(__m256i low, __m256i high)
{
    return std::uint64_t(std::uint32_t(_mm256_movemask_epi8(low)))
           | std::uint64_t(std::uint32_t(_mm256_movemask_epi8(high))) << 32;
}

[[gnu::target("avx2"), gnu::always_inline]] inline __m256i equalTo(__m256i bytes, char c)
{
    return _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(c));
}

// The digits among thirty-two bytes: moved so that '0'..'9' become the ten
// smallest signed bytes, they are those below the eleventh.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i digitsOf(__m256i bytes)
{
    const __m256i moved = _mm256_add_epi8(bytes, _mm256_set1_epi8(char(0x80 - '0')));
    return _mm256_cmpgt_epi8(_mm256_set1_epi8(char(0x80 + 10)), moved);
}

// Four pieces of eight bytes as one half of thirty-two.
template <typename Stretch>
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i halfOf(const char* record, const Stretch& s, int half)
{
    return _mm256_inserti128_si256(_mm256_castsi128_si256(sixteenOf(record, s, 2 * half)),
                                   sixteenOf(record, s, 2 * half + 1), 1);
}

// A stretch's two halves of thirty-two bytes, a half whose pieces follow one
// another in the record taken in one load. The high half is found from the
// low one's start, so that a loop over records steps one address.
struct Halves {
    __m256i low, high;
};

template <bool kLowWhole, bool kHighWhole, typename Stretch>
[[gnu::target("avx2"), gnu::always_inline]] inline Halves halvesOf(const char* record, const Stretch& s)
{
    const char* start = record + s.pieces[0];
    const std::ptrdiff_t apart = std::ptrdiff_t(s.pieces[4]) - std::ptrdiff_t(s.pieces[0]);
    return {kLowWhole ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(start)) : halfOf(record, s, 0),
            kHighWhole ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(start + apart)) : halfOf(record, s, 1)};
}

template <bool kLowWhole, bool kHighWhole, typename Stretch>
[[gnu::target("avx2"), gnu::always_inline]] inline StretchMarks marksByThirtyTwo(const char* record, const Stretch& s)
{
    const auto [low, high] = halvesOf<kLowWhole, kHighWhole>(record, s);
    const std::uint64_t signs = halvesMarked(
        _mm256_cmpeq_epi8(low, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s.signs.data()))),
        _mm256_cmpeq_epi8(high, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s.signs.data() + 32))));
    return {halvesMarked(digitsOf(low), digitsOf(high)), halvesMarked(equalTo(low, ' '), equalTo(high, ' ')), signs,
            signs};
}

// Four dates of eight bytes at once, each judged as the readers read it
// (dayOfDigits): eight blanks or eight zeros (the empty date), or eight
// digits that name a day of the calendar. The digits are taken in pairs
// (century, year, month, day), each pair in a lane of sixteen bits, and the
// lanes of each date are judged side by side: the month's days looked up
// from the month, the leap year told in the year's lane, both moved up to
// the day's lane, where the day is judged. The constants are made once,
// before the records of a block are judged.
class DaysInFours {
public:
    [[gnu::target("avx2"), gnu::always_inline]] DaysInFours()
        : m_blanks(_mm256_set1_epi64x(std::int64_t(kBlankWord))),
          m_zeros(_mm256_set1_epi64x(std::int64_t(fieldbytes::kZeroDigits))),
          m_digit(_mm256_set1_epi8('0')),
          m_nine(_mm256_set1_epi8(9)),
          m_tens(_mm256_set1_epi16(0x010A)),
          m_three(_mm256_set1_epi16(3)),
          m_two(_mm256_set1_epi16(2)),
          m_fifteen(_mm256_set1_epi8(15)),
          // The days of each month by its number, none for 0 and 13 to 15
          // (a month past 15 is looked up as 15); February's leap day is
          // added apart.
          m_monthDays(_mm256_setr_epi8(0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31, 0, 0, 0, 0, 31, 28, 31, 30,
                                       31, 30, 31, 31, 30, 31, 30, 31, 0, 0, 0))
    {
    }

    [[gnu::target("avx2"), gnu::always_inline]] bool operator()(const char* record, const std::uint16_t* at) const
    {
        const __m256i v = _mm256_set_epi64x(std::int64_t(fieldbytes::word(record + at[3])),
                                            std::int64_t(fieldbytes::word(record + at[2])),
                                            std::int64_t(fieldbytes::word(record + at[1])),
                                            std::int64_t(fieldbytes::word(record + at[0])));
        const __m256i zero = _mm256_setzero_si256();
        const __m256i empty = _mm256_or_si256(_mm256_cmpeq_epi64(v, m_blanks), _mm256_cmpeq_epi64(v, m_zeros));
        const __m256i t = _mm256_sub_epi8(v, m_digit);
        const __m256i digits = _mm256_cmpeq_epi8(_mm256_min_epu8(t, m_nine), t);
        // Each pair's value, the first digit times ten: the century, the
        // year of it, the month and the day, in the lanes of sixteen bits
        // from the lowest.
        const __m256i pairs = _mm256_maddubs_epi16(t, m_tens);
        const __m256i none = _mm256_cmpeq_epi16(pairs, zero);
        const __m256i fourth = _mm256_cmpeq_epi16(_mm256_and_si256(pairs, m_three), zero);
        // In the year's lane: a leap year is divisible by 4, and its century
        // too when the year of it is 00 (as 100 is divisible by 4, the last
        // two digits decide); the year 0000 is none.
        const __m256i leap = _mm256_andnot_si256(_mm256_andnot_si256(_mm256_slli_epi64(fourth, 16), none), fourth);
        const __m256i noYear = _mm256_and_si256(none, _mm256_slli_epi64(none, 16));
        // In the day's lane: the month, its days, one more for February of
        // a leap year.
        const __m256i month = _mm256_slli_epi64(pairs, 16);
        const __m256i days =
            _mm256_sub_epi16(_mm256_shuffle_epi8(m_monthDays, _mm256_min_epu8(month, m_fifteen)),
                             _mm256_and_si256(_mm256_cmpeq_epi16(month, m_two), _mm256_slli_epi64(leap, 32)));
        const __m256i wrong =
            _mm256_or_si256(_mm256_or_si256(none, _mm256_cmpgt_epi16(pairs, days)), _mm256_slli_epi64(noYear, 32));
        // A date is readable when empty, or when all its bytes are digits
        // and its day's lane (bytes 6 and 7) is not wrong.
        constexpr unsigned kDayLanes = 0xC0C0C0C0u;
        const unsigned emptyBytes = unsigned(_mm256_movemask_epi8(empty));
        const unsigned digitBytes = unsigned(_mm256_movemask_epi8(digits));
        const unsigned wrongBytes = unsigned(_mm256_movemask_epi8(wrong)) & kDayLanes;
        return (~emptyBytes & (~digitBytes | wrongBytes)) == 0;
    }

private:
    __m256i m_blanks, m_zeros, m_digit, m_nine, m_tens, m_three, m_two, m_fifteen, m_monthDays;
};

// All sixty-four at once, each half taken as the 256-bit path takes it. The
// bytes of the pieces that hold no number are marked too; the judging looks
// at no mark outside the numbers and their points. The signs are marked as
// the 256-bit path marks them.
template <bool kLowWhole, bool kHighWhole, typename Stretch>
[[gnu::target("avx512bw"), gnu::always_inline]] inline StretchMarks marksBySixtyFour(const char* record,
                                                                                     const Stretch& s)
{
    const auto [low, high] = halvesOf<kLowWhole, kHighWhole>(record, s);
    // The high half put over the upper four words (the form with a source
    // given, as the others leave some bits undefined).
    const __m512i v = _mm512_mask_broadcast_i64x4(_mm512_castsi256_si512(low), 0xF0, high);
    const __m512i t = _mm512_sub_epi8(v, _mm512_set1_epi8('0'));
    const std::uint64_t signs = _mm512_cmpeq_epi8_mask(v, _mm512_loadu_si512(s.signs.data()));
    return {_mm512_cmplt_epu8_mask(t, _mm512_set1_epi8(10)), _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(' ')), signs,
            signs};
}
#endif

// numberReadable's judging, for every number of a stretch at once, each
// byte against the one before it: the bytes that break it. Of a whole
// part: no blank follows a non-blank, the first non-blank (the lead) is a
// digit or a minus, the others are digits, and a number without decimals
// is more than a minus. The point is a point, or a blank after a blank (the
// whole part empty); each decimal is a digit after a non-blank, or a blank
// after a blank: so the decimals are all there after a point, or the field
// is blank. Without kDecimals the stretch holds no point nor decimal, and
// they are not looked at.
template <bool kDecimals = true, typename Stretch>
[[gnu::always_inline]] inline std::uint64_t misshapen(const Stretch& s, const StretchMarks& marks)
{
    const std::uint64_t d = marks.digits;
    const std::uint64_t b = marks.blanks;
    const std::uint64_t others = s.whole & ~b;
    // The bytes of a whole part with a non-blank of the same number before
    // them: where a lead cannot be, and where a blank breaks the number.
    const std::uint64_t afterOthers = (others << 1) & s.wholeButFirst;
    const std::uint64_t lead = others & ~afterOthers;
    // A minus leads (it is among the others that are not digits), but not
    // as the last byte of a number without decimals: taken from those
    // others, it breaks nothing.
    const std::uint64_t leadMinus = lead & marks.minuses & ~s.lastWhole;
    const std::uint64_t wholePart = (afterOthers & ~others) | ((others & ~d) ^ leadMinus);
    if constexpr (!kDecimals)
        return wholePart;
    const std::uint64_t blankBefore = b << 1;
    const std::uint64_t blankAfterBlank = b & blankBefore;
    return wholePart | (s.points & ~(marks.points | blankAfterBlank))
           | (s.fractions & ~((d & ~blankBefore) | blankAfterBlank));
}
#endif

}  // namespace

namespace {

// The path set by setUsualPath, or -1 for the processor's own, and how its
// marks are taken.
std::atomic<int> setPath{-1};
std::atomic<int> setMarks{int(RecordShapes::Marks::Instructions)};

}  // namespace

RecordShapes::Processor RecordShapes::thisProcessor()
{
    Processor has;
#if defined(__x86_64__)
    // AVX and AVX-512 are told only where the system saves their registers
    // when it switches threads.
    has.avx = __builtin_cpu_supports("avx");
    has.avx2 = __builtin_cpu_supports("avx2");
    has.avx512f = __builtin_cpu_supports("avx512f");
    has.avx512bw = __builtin_cpu_supports("avx512bw");
    has.bmi = __builtin_cpu_supports("bmi");
#endif
    return has;
}

bool RecordShapes::canTake(Path path, const Processor& processor)
{
    // Code compiled for AVX-512 BW may hold any instruction of AVX-512 F,
    // AVX2 and AVX as well (and the dates of this path are judged with
    // AVX2), code compiled for AVX2 any of AVX's: a processor that hides one
    // of them (a virtual machine may) cannot take the path.
    switch (path) {
    case Path::Wide512:
#if defined(__x86_64__)
        return processor.avx512bw && processor.avx512f && canTake(Path::Wide256, processor);
#else
        return false;
#endif
    case Path::Wide256:
#if defined(__x86_64__)
        return processor.avx2 && processor.avx && processor.bmi;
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

RecordShapes::Path RecordShapes::takenOn(Path wanted, const Processor& processor)
{
    Path path = wanted;
    while (!canTake(path, processor))
        path = path == Path::Wide512 ? Path::Wide256 : path == Path::Wide256 ? Path::Narrow : Path::None;
    return path;
}

RecordShapes::Path RecordShapes::usualPath()
{
    const int set = setPath.load(std::memory_order_relaxed);
    if (set >= 0)
        return Path(set);
    static const Path quickest = takenOn(Path::Wide512);
    return quickest;
}

RecordShapes::Marks RecordShapes::usualMarks()
{
    return Marks(setMarks.load(std::memory_order_relaxed));
}

void RecordShapes::setUsualPath(std::optional<Path> path, Marks marks)
{
    setMarks.store(int(path ? marks : Marks::Instructions), std::memory_order_relaxed);
    setPath.store(path ? int(*path) : -1, std::memory_order_relaxed);
}

RecordShapes::RecordShapes(const DbfFields& fields, int recordLength, Path path, Marks marks)
{
    // Through the model every path that judges numbers together is taken.
    const bool modelled = marks == Marks::Model && (path == Path::Wide512 || path == Path::Wide256);
    if (!modelled)
        path = takenOn(path);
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
    if (path == Path::FieldByField || path == Path::None || !m_quick || recordLength < 64)
        return;
    placeInStretches(recordLength);
    // The dates in fours, the last four filled up with its first date again.
    for (std::size_t k = 0; k < m_days.size(); k += 4) {
        DayGroup group;
        for (std::size_t i = 0; i < 4; ++i)
            group[i] = m_days[k + i < m_days.size() ? k + i : k].offset;
        m_dayGroups.push_back(group);
    }
    if (marks == Marks::Model)
        m_taking = Taking::Model;
    else
        m_taking = path == Path::Wide512   ? Taking::SixtyFour
                   : path == Path::Wide256 ? Taking::ThirtyTwo
                                           : Taking::Sixteen;
}

namespace {

template <typename Number>
int bytesOf(const Number& f)
{
    return std::popcount(f.whole) + (f.decimals > 0 ? f.decimals + 1 : 0);
}

// Marks the number in the stretch's masks, its first byte `at` bytes in.
template <typename Stretch, typename Number>
void markIn(Stretch& s, const Number& f, int at)
{
    s.whole |= std::uint64_t(f.whole) << at;
    s.wholeButFirst |= std::uint64_t(f.whole & ~std::uint32_t(1)) << at;
    s.points |= std::uint64_t(f.point) << at;
    s.fractions |= std::uint64_t(f.fraction) << at;
    if (f.decimals == 0)
        s.lastWhole |= std::uint64_t(1) << (at + bytesOf(f) - 1);
}

// How the wider paths judge a stretch, as the index of their loop for it:
// bit 0 when the low half's pieces follow one another in the record, bit 1
// when the high half's do, bit 2 when the stretch holds a point.
template <typename Stretch>
std::uint8_t wayOf(const Stretch& s)
{
    unsigned way = s.points != 0 ? 4u : 0u;
    for (int half = 0; half < 2; ++half) {
        bool follow = true;
        for (int k = 1; k < 4; ++k)
            follow =
                follow && s.pieces[std::size_t(4 * half + k)] == s.pieces[std::size_t(4 * half)] + kStretchPiece * k;
        way |= follow ? 1u << half : 0u;
    }
    return std::uint8_t(way);
}

}  // namespace

void RecordShapes::placeInStretches(int recordLength)
{
    std::vector<Number> numbers = m_narrowNumbers;
    numbers.insert(numbers.end(), m_wideNumbers.begin(), m_wideNumbers.end());
    std::sort(numbers.begin(), numbers.end(), [](const Number& a, const Number& b) { return a.offset < b.offset; });
    constexpr int kPiece = kStretchPiece;
    constexpr int kPieces = 64 / kPiece;
    // Numbers that fill most of sixty-four bytes of the record that follow
    // one another (the sums and codes of a payment side by side) make a
    // stretch of those bytes, taken in two loads; the rest are gathered
    // piece by piece into stretches of their own below.
    constexpr int kDenseBytes = 48;
    std::vector<Stretch> dense;
    std::vector<Number> scattered;
    for (std::size_t i = 0; i < numbers.size();) {
        if (numbers[i].countsDigits) {
            m_countedNumbers.push_back(numbers[i++]);
            continue;
        }
        const int from = numbers[i].offset;
        std::size_t next = i;
        int bytes = 0;
        for (int end = from; next < numbers.size() && from + 64 <= recordLength; ++next) {
            const Number& f = numbers[next];
            if (f.countsDigits || f.offset < end || f.offset + bytesOf(f) > from + 64)
                break;
            end = f.offset + bytesOf(f);
            bytes += bytesOf(f);
        }
        if (bytes < kDenseBytes) {
            scattered.push_back(numbers[i++]);
            continue;
        }
        Stretch s;
        for (int k = 0; k < kPieces; ++k)
            s.pieces[std::size_t(k)] = std::uint16_t(from + kPiece * k);
        s.used = 0xff;
        for (; i < next; ++i)
            markIn(s, numbers[i], numbers[i].offset - from);
        dense.push_back(s);
    }
    int used = kPieces;  // the pieces of the last stretch that hold numbers
    int end = 0;         // of the last number placed, in the last stretch's sixty-four bytes
    for (const Number& f : scattered) {
        const int length = bytesOf(f);
        // Where in the stretch the number's first byte comes: in the last
        // piece, with pieces that follow it in the record added as far as
        // the number reaches; else in pieces of its own, from its first byte
        // (or ending with the record); else in a stretch of its own. A
        // number overlapping the one before (a damaged header) takes pieces
        // of its own: the masks tell each byte's part of one number.
        int at = -1;
        if (!m_stretches.empty() && used > 0) {
            Stretch& s = m_stretches.back();
            const int last = s.pieces[std::size_t(used - 1)];
            const int within = kPiece * (used - 1) + f.offset - last;
            const int pieces = (within + length + kPiece - 1) / kPiece;
            if (f.offset >= last && f.offset < last + kPiece && within >= end && pieces <= kPieces
                && last + kPiece * (pieces - used + 1) <= recordLength) {
                for (; used < pieces; ++used)
                    s.pieces[std::size_t(used)] = std::uint16_t(s.pieces[std::size_t(used - 1)] + kPiece);
                at = within;
            }
        }
        if (at < 0) {
            const int pieces = (length + kPiece - 1) / kPiece;
            if (m_stretches.empty() || used + pieces > kPieces) {
                m_stretches.emplace_back();
                used = 0;
            }
            Stretch& s = m_stretches.back();
            const int from = std::min(int(f.offset), recordLength - kPiece * pieces);
            for (int k = 0; k < pieces; ++k)
                s.pieces[std::size_t(used + k)] = std::uint16_t(from + kPiece * k);
            at = kPiece * used + f.offset - from;
            used += pieces;
        }
        Stretch& s = m_stretches.back();
        markIn(s, f, at);
        s.used = std::uint8_t((1u << used) - 1);
        end = at + length;
    }
    m_stretches.insert(m_stretches.end(), dense.begin(), dense.end());
    for (Stretch& s : m_stretches) {
        // The pieces left over repeat one that is used: every piece lies in
        // the record, and no mark of theirs is looked at.
        const int pieces = std::popcount(unsigned(s.used));
        for (int k = pieces; k < kPieces; ++k)
            s.pieces[std::size_t(k)] = s.pieces[std::size_t(pieces - 1)];
        for (int i = 0; i < 64; ++i)
            s.signs[std::size_t(i)] = (s.points >> i) & 1 ? '.' : '-';
        s.way = wayOf(s);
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
[[gnu::always_inline]] inline bool RecordShapes::numbersJudged(const std::vector<Number>& numbers, const char* record)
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

template <bool kDaysJudged>
[[gnu::always_inline]] inline bool RecordShapes::readableBeyondStretches(bool vouched, const char* record) const
{
    // A record the stretches do not vouch for is judged again field by
    // field: it may still be readable in a way they do not tell.
    if (!(vouched ? numbersJudged<true>(m_countedNumbers, record) : numbersReadable(record)))
        return false;
    if constexpr (!kDaysJudged) {
        for (const Date& f : m_days) {
            // The empty date, as it is mostly stored: blanks, or eight zeros.
            const std::uint64_t bytes = fieldbytes::word(record + f.offset);
            if (bytes == kBlankWord || bytes == fieldbytes::kZeroDigits)
                continue;
            int day = 0;
            if (!fieldbytes::eightDigits(bytes) || !fieldbytes::dayOfDigits(bytes, day))
                return false;
        }
    }
    for (const Date& f : m_otherDates) {
        const char* p = record + f.offset;
        int day = 0;
        if (fieldbytes::readDay(p, f.length, day))
            continue;
        if (f.length == 8 && (fieldbytes::word(p) == kBlankWord || fieldbytes::word(p) == fieldbytes::kZeroDigits))
            continue;
        return false;
    }
    for (const std::uint16_t offset : m_logicals) {
        if (!kLogical.known[static_cast<unsigned char>(record[offset])])
            return false;
    }
    return true;
}

template <bool kDaysJudged, class Vouched>
[[gnu::always_inline]] inline std::int64_t RecordShapes::readableRunOf(const char* records, std::int64_t count,
                                                                       std::size_t length, Vouched vouched) const
{
    for (std::int64_t r = 0; r < count; ++r) {
        const char* record = records + std::size_t(r) * length;
        if (!readableBeyondStretches<kDaysJudged>(vouched(record), record))
            return r;
    }
    return count;
}

std::int64_t RecordShapes::restReadableRun(const char* records, std::int64_t count, std::size_t length) const
{
    if (m_countedNumbers.empty() && m_otherDates.empty() && m_logicals.empty())
        return count;
    return readableRunOf<true>(records, count, length, [](const char*) { return true; });
}

#if defined(__x86_64__)
// The wider paths judge a span of a block (inSpans) a part at a time, each
// over every record of it: the dates, each stretch, then the rest. A part's constants then stay in
// registers over the records, and the run ends at the first record any
// part refuses. A record a stretch does not vouch for is judged field by
// field at once: it may still be readable in a way the stretch does not
// tell.
[[gnu::target("avx2")]] std::int64_t RecordShapes::daysReadableRun(const char* records, std::int64_t count,
                                                                   std::size_t length) const
{
    const DaysInFours days;
    for (const DayGroup& group : m_dayGroups) {
        for (std::int64_t r = 0; r < count; ++r) {
            if (!days(records + std::size_t(r) * length, group.data())) {
                count = r;
                break;
            }
        }
    }
    return count;
}

// The records, up to `count`, up to the first the stretch refuses: one it
// does not vouch for that is not readable field by field either. Each way
// is a function of its own, chosen through a table.
template <bool kLowWhole, bool kHighWhole, bool kDecimals>
[[gnu::target("avx2,bmi")]] std::int64_t RecordShapes::stretchRun(const Stretch& s, const char* records,
                                                                  std::int64_t count, std::size_t length) const
{
    const char* record = records;
    for (std::int64_t r = 0; r < count; ++r, record += length) {
        if (misshapen<kDecimals>(s, marksByThirtyTwo<kLowWhole, kHighWhole>(record, s)) != 0
            && !numbersReadable(record))
            return r;
    }
    return count;
}

template <bool kLowWhole, bool kHighWhole, bool kDecimals>
[[gnu::target("avx512bw,bmi")]] std::int64_t
RecordShapes::stretchRunSixtyFour(const Stretch& s, const char* records, std::int64_t count, std::size_t length) const
{
    for (std::int64_t r = 0; r < count; ++r) {
        const char* record = records + std::size_t(r) * length;
        if (misshapen<kDecimals>(s, marksBySixtyFour<kLowWhole, kHighWhole>(record, s)) != 0
            && !numbersReadable(record))
            return r;
    }
    return count;
}

// The stretches' loops are each compiled for the instructions they take
// (the judging inlined, so that its masks stay in ordinary registers: the
// bit instructions of BMI, which every such processor has, do each "and
// not" there), and spelled out for each path: a body shared through a
// template would hold the instructions outside their target. A half whose
// pieces follow one another in the record is taken whole, in one load, and
// a stretch of whole numbers alone is judged without its points: a loop for
// each way, chosen by the stretch.
template <bool kSixtyFour>
std::int64_t RecordShapes::readableRunWide(const char* records, std::int64_t count, std::size_t length) const
{
    static constexpr auto kRuns = []<std::size_t... way>(std::index_sequence<way...>)
    {
        if constexpr (kSixtyFour)
            return std::array<StretchRun, sizeof...(way)>{
                &RecordShapes::stretchRunSixtyFour<(way & 1) != 0, (way & 2) != 0, (way & 4) != 0>...};
        else
            return std::array<StretchRun, sizeof...(way)>{
                &RecordShapes::stretchRun<(way & 1) != 0, (way & 2) != 0, (way & 4) != 0>...};
    }
    (std::make_index_sequence<8>());
    count = daysReadableRun(records, count, length);
    for (const Stretch& s : m_stretches)
        count = (this->*kRuns[s.way])(s, records, count, length);
    return restReadableRun(records, count, length);
}
#endif
#endif

bool RecordShapes::readable(const char* record) const
{
    return readableRun(record, 1, 0) == 1;
}

namespace {

// The bytes of records the wider paths judge at once. Each part of the
// judging passes over them in turn (the dates, each stretch, the rest): a
// block of a reader (half a megabyte) would come from the second cache
// again for every part, a span of this size comes from the first.
constexpr std::size_t kJudgedSpan = std::size_t(16) << 10;

// `run` (the records vouched for of those it is given, up to the first that
// is not) over the block a span at a time.
template <class Run>
[[gnu::always_inline]] inline std::int64_t inSpans(const char* records, std::int64_t count, std::size_t length, Run run)
{
    const auto span = std::int64_t(std::max<std::size_t>(1, kJudgedSpan / std::max<std::size_t>(1, length)));
    for (std::int64_t from = 0; from < count; from += span) {
        const std::int64_t n = std::min(span, count - from);
        const std::int64_t vouched = run(records + std::size_t(from) * length, n);
        if (vouched < n)
            return from + vouched;
    }
    return count;
}

}  // namespace

std::int64_t RecordShapes::readableRun(const char* records, std::int64_t count, std::size_t length) const
{
#if defined(__SSE2__)
    if (!m_quick)
        return 0;
    const auto together = [this](auto marksOf) {
        return [this, marksOf](const char* record) {
            for (const Stretch& s : m_stretches) {
                if (misshapen(s, marksOf(record, s)) != 0)
                    return false;
            }
            return true;
        };
    };
    switch (m_taking) {
    case Taking::Apart:
        return readableRunOf<false>(records, count, length, [](const char*) { return false; });
    case Taking::Sixteen:
        return readableRunOf<false>(records, count, length, together([](const char* record, const Stretch& s) {
                                        return marksBySixteen(record, s);
                                    }));
    case Taking::Model:
        return readableRunOf<false>(records, count, length, together([](const char* record, const Stretch& s) {
                                        return marksByModel(record, s);
                                    }));
#if defined(__x86_64__)
    case Taking::ThirtyTwo:
        return inSpans(records, count, length,
                       [&](const char* span, std::int64_t n) { return readableRunWide<false>(span, n, length); });
    case Taking::SixtyFour:
        return inSpans(records, count, length,
                       [&](const char* span, std::int64_t n) { return readableRunWide<true>(span, n, length); });
#else
    case Taking::ThirtyTwo:
    case Taking::SixtyFour:
        break;
#endif
    }
    return 0;
#else
    (void)records;
    (void)count;
    (void)length;
    return 0;
#endif
}
