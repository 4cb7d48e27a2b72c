#include "dbf/CodePage.h"

#include <QRegularExpression>

#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace codepage {
namespace {

constexpr char16_t kCp866High[128] = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C,
    0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429,
    0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436,
    0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, 0x0401, 0x0451, 0x0404, 0x0454, 0x0407,
    0x0457, 0x040E, 0x045E, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

// 0x98 is unassigned in cp1251; it maps to U+0098 so every byte survives a round trip.
constexpr char16_t kCp1251High[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A,
    0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444,
    0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

constexpr const char16_t* highTable(TextCodec codec)
{
    return codec == TextCodec::Cp866 ? kCp866High : kCp1251High;
}

// All 256 bytes, so decoding needs no branch per byte; built by the compiler.
constexpr std::array<char16_t, 256> fullTableOf(const char16_t (&high)[128])
{
    std::array<char16_t, 256> chars{};
    for (int b = 0; b < 256; ++b)
        chars[std::size_t(b)] = b < 128 ? char16_t(b) : high[b - 128];
    return chars;
}

constexpr std::array<char16_t, 256> kCp866Full = fullTableOf(kCp866High);
constexpr std::array<char16_t, 256> kCp1251Full = fullTableOf(kCp1251High);

const char16_t* fullTable(TextCodec codec)
{
    return codec == TextCodec::Cp866 ? kCp866Full.data() : kCp1251Full.data();
}

// UTF-8 forms of every byte, built once per codec so decoding is a table copy.
struct Utf8Table {
    std::array<std::array<char, 3>, 256> bytes{};
    std::array<std::uint8_t, 256> length{};
    explicit Utf8Table(TextCodec codec)
    {
        for (int b = 0; b < 256; ++b) {
            const char16_t u = fullTable(codec)[b];
            if (u < 0x80) {
                bytes[b] = {char(u), 0, 0};
                length[b] = 1;
            } else if (u < 0x800) {
                bytes[b] = {char(0xC0 | (u >> 6)), char(0x80 | (u & 0x3F)), 0};
                length[b] = 2;
            } else {
                bytes[b] = {char(0xE0 | (u >> 12)), char(0x80 | ((u >> 6) & 0x3F)), char(0x80 | (u & 0x3F))};
                length[b] = 3;
            }
        }
    }
};

const Utf8Table& utf8Table(TextCodec codec)
{
    static const Utf8Table cp866(TextCodec::Cp866);
    static const Utf8Table cp1251(TextCodec::Cp1251);
    return codec == TextCodec::Cp866 ? cp866 : cp1251;
}

// Characters a code page may lack, each with what stands in for it there:
// typographic quotes, apostrophes and dashes as their plain forms (the acute
// accent too, typed for an apostrophe), and the blanks of other widths as
// the blank.
struct NearCharacter {
    char16_t ch;
    char16_t nearest;
};
constexpr NearCharacter kNearCharacters[] = {
    {0x00AB, u'"'},  {0x00BB, u'"'},  {0x201C, u'"'},  {0x201D, u'"'},  {0x201E, u'"'},  {0x201F, u'"'},
    {0x2018, u'\''}, {0x2019, u'\''}, {0x201A, u'\''}, {0x201B, u'\''}, {0x02BC, u'\''}, {0x00B4, u'\''},
    {0x2010, u'-'},  {0x2011, u'-'},  {0x2012, u'-'},  {0x2013, u'-'},  {0x2014, u'-'},  {0x2015, u'-'},
    {0x2212, u'-'},  {0x2000, u' '},  {0x2001, u' '},  {0x2002, u' '},  {0x2003, u' '},  {0x2004, u' '},
    {0x2005, u' '},  {0x2006, u' '},  {0x2007, u' '},  {0x2008, u' '},  {0x2009, u' '},  {0x200A, u' '},
    {0x202F, u' '},  {0x205F, u' '},  {0x3000, u' '},
};

// Characters whose nearest form is a text of several characters: the
// ellipsis as three points, the hryvnia sign as sums are written in words.
// Neither code page holds the hryvnia sign; cp1251 holds the ellipsis.
struct NearText {
    char16_t ch;
    const char16_t* text;
};
constexpr NearText kNearTexts[] = {
    {0x2026, u"..."},
    {0x20B4, u"грн."},
};

// Characters that show nothing and mean nothing in a one-line text: they
// are left out, in either code page, as they would otherwise be refused
// with nothing to see or stored as an invisible byte (the soft hyphen of
// cp1251). The zero-width spaces and joiners, the direction marks and
// embeddings, the word joiner and its kin, the variation selectors, the
// byte order mark and the rest of Unicode's default-ignorable characters.
struct CharacterRange {
    char32_t first;
    char32_t last;
};
constexpr CharacterRange kLeftOut[] = {
    {0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x061C, 0x061C},   {0x115F, 0x1160},   {0x17B4, 0x17B5},   {0x180B, 0x180F},
    {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x206F},   {0x3164, 0x3164},   {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},
    {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
};

bool isLeftOut(char32_t ch)
{
    for (const CharacterRange& range : kLeftOut) {
        if (ch >= range.first && ch <= range.last)
            return true;
    }
    return false;
}

// What each character of the basic multilingual plane is stored as: the
// byte (0..255), nothing (left out), one of kNearTexts, or refused.
constexpr std::uint16_t kLeftOutCode = 0x100;
constexpr std::uint16_t kNearTextCode = 0x101;  // + the index into kNearTexts
constexpr std::uint16_t kRefused = 0x200;

const char16_t* nearTextOf(std::uint16_t code)
{
    return code == kLeftOutCode ? u"" : kNearTexts[code - kNearTextCode].text;
}

// Built by the compiler: a table made at the first text a process encodes
// (a register's first load binds its account) would write 128 KB of fresh
// memory, page by page, where a lookup reads one page of it.
struct ReverseTable {
    std::array<std::uint16_t, 0x10000> codes{};
    constexpr explicit ReverseTable(TextCodec codec)
    {
        codes.fill(kRefused);
        for (int b = 0; b < 128; ++b)
            codes[std::size_t(b)] = std::uint16_t(b);
        const char16_t* high = highTable(codec);
        for (int b = 0; b < 128; ++b)
            codes[high[b]] = std::uint16_t(b + 128);
        // The controls are refused alike in both pages (dbfvalue::writeText
        // names them); cp1251 reads its unassigned byte 0x98 as one.
        if (codec == TextCodec::Cp1251)
            codes[0x0098] = kRefused;
        for (const CharacterRange& range : kLeftOut) {
            for (char32_t ch = range.first; ch <= range.last && ch <= 0xFFFF; ++ch)
                codes[ch] = kLeftOutCode;
        }
        // What the page lacks takes the nearest character it has.
        const auto standIn = [this](char32_t ch, std::uint16_t code) {
            if (codes[ch] == kRefused)
                codes[ch] = code;
        };
        if (codec == TextCodec::Cp866) {
            standIn(0x0406, 'I');  // І, і: the Latin letters, as the tables have always held them
            standIn(0x0456, 'i');
            standIn(0x0490, codes[0x0413]);  // Ґ -> Г
            standIn(0x0491, codes[0x0433]);  // ґ -> г
        }
        for (const NearCharacter& near : kNearCharacters)
            standIn(near.ch, codes[near.nearest]);
        for (std::size_t i = 0; i < std::size(kNearTexts); ++i)
            standIn(kNearTexts[i].ch, std::uint16_t(kNearTextCode + i));
    }
};

constexpr ReverseTable kCp866Reverse(TextCodec::Cp866);
constexpr ReverseTable kCp1251Reverse(TextCodec::Cp1251);

const ReverseTable& reverseTable(TextCodec codec)
{
    return codec == TextCodec::Cp866 ? kCp866Reverse : kCp1251Reverse;
}

}  // namespace

bool codecForMark(std::uint8_t mark, TextCodec& codec)
{
    switch (mark) {
    case kMarkCp866:
    case kMarkDos:
        codec = TextCodec::Cp866;
        return true;
    case kMarkCp1251:
    case kMarkWindows:
        codec = TextCodec::Cp1251;
        return true;
    default:
        return false;
    }
}

std::uint8_t markForCodec(TextCodec codec)
{
    return codec == TextCodec::Cp866 ? kMarkCp866 : kMarkCp1251;
}

void TextEvidence::add(const char* data, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        if (b < 0x80)
            continue;
        if (b < 0xE0 || b > 0xEF)
            m_telling = true;
        if (b <= 0xAF || (b >= 0xE0 && b <= 0xEF))
            ++m_dosLetters;
        if (b >= 0xC0)
            ++m_winLetters;
        if (b >= 0xB0 && b <= 0xDF) {
            ++m_graphic;
            ++m_perGraphic[b - 0xB0];
        }
    }
}

bool TextEvidence::looksDos() const
{
    if (m_winLetters < m_dosLetters)
        return true;
    if (m_graphic < m_winLetters)
        return false;
    for (const std::int64_t count : m_perGraphic) {
        if (count > m_graphic / 2)
            return true;
    }
    return false;
}

std::optional<TextCodec> TextEvidence::codec() const
{
    if (!m_telling)
        return std::nullopt;
    return looksDos() ? TextCodec::Cp866 : TextCodec::Cp1251;
}

bool detectOemText(const char* data, std::size_t length)
{
    TextEvidence evidence;
    evidence.add(data, length);
    return evidence.looksDos();
}

std::optional<TextCodec> codecOfCpg(QStringView text)
{
    // The language driver numbers of the dBase header, as "LDID/38".
    static const QRegularExpression ldid(QStringLiteral("^LDID/(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
    // A code page's number, bare or after the name of its family.
    static const QRegularExpression number(QStringLiteral("^(?:CP|ANSI|OEM|IBM|DOS|WINDOWS|WIN|MS)?[ _-]?(\\d+)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QString trimmed = text.trimmed().toString();
    if (const auto m = ldid.match(trimmed); m.hasMatch()) {
        // Only the drivers that name one page alone: 87 (0x57) is ISO 8859-1
        // to the programs that write it this way.
        const uint mark = m.captured(1).toUInt();
        if (mark == kMarkCp866 || mark == kMarkDos)
            return TextCodec::Cp866;
        if (mark == kMarkCp1251)
            return TextCodec::Cp1251;
        return std::nullopt;
    }
    if (const auto m = number.match(trimmed); m.hasMatch()) {
        const QString page = m.captured(1);
        if (page == QLatin1String("866"))
            return TextCodec::Cp866;
        if (page == QLatin1String("1251"))
            return TextCodec::Cp1251;
    }
    return std::nullopt;
}

char16_t toUnicode(TextCodec codec, unsigned char byte)
{
    return fullTable(codec)[byte];
}

#if defined(__SSE2__)
namespace {

// Sixteen bytes at once (or eight, the upper half unused). ASCII widens as
// it is. The runs of Cyrillic letters that both code pages keep in
// alphabetical order all land in U+0410..U+044F: the character's high byte
// is 4 and its low byte the code moved by a constant, modulo 256. The few
// other bytes (Ukrainian letters, signs, pseudo-graphics) are looked up one
// by one afterwards.
template <TextCodec codec>
inline void decodeSixteen(const __m128i bytes, char16_t* dst, unsigned used, const unsigned char* src,
                          const char16_t* table)
{
    const __m128i zero = _mm_setzero_si128();
    const unsigned high = unsigned(_mm_movemask_epi8(bytes)) & used;
    if (high == 0) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_unpacklo_epi8(bytes, zero));
        if (used > 0xFFu)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 8), _mm_unpackhi_epi8(bytes, zero));
        return;
    }
    // Signed bytes from here: 0x80..0xFF become 0..127, ASCII negative.
    const __m128i code = _mm_xor_si128(bytes, _mm_set1_epi8(char(0x80)));
    const auto within = [&code](int first, int last) {
        return _mm_and_si128(_mm_cmpgt_epi8(code, _mm_set1_epi8(char(first - 0x80 - 1))),
                             _mm_cmplt_epi8(code, _mm_set1_epi8(char(last - 0x80 + 1))));
    };
    __m128i letters;
    __m128i shift;
    if constexpr (codec == TextCodec::Cp1251) {
        letters = within(0xC0, 0xFF);  // А..я
        shift = _mm_and_si128(letters, _mm_set1_epi8(0x50));
    } else {
        const __m128i first = within(0x80, 0xAF);   // А..п
        const __m128i second = within(0xE0, 0xEF);  // р..я
        letters = _mm_or_si128(first, second);
        shift =
            _mm_or_si128(_mm_and_si128(first, _mm_set1_epi8(char(0x90))), _mm_and_si128(second, _mm_set1_epi8(0x60)));
    }
    const __m128i low = _mm_add_epi8(bytes, shift);
    const __m128i upper = _mm_and_si128(letters, _mm_set1_epi8(0x04));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_unpacklo_epi8(low, upper));
    if (used > 0xFFu)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 8), _mm_unpackhi_epi8(low, upper));
    unsigned others = high & ~unsigned(_mm_movemask_epi8(letters));
    while (others) {
        const int k = std::countr_zero(others);
        dst[k] = table[src[k]];
        others &= others - 1;
    }
}

// Whole runs of sixteen, then of eight, the last one overlapping the one
// before: decoding a byte twice gives the same character. Runs shorter than
// eight are left to the caller.
template <TextCodec codec>
std::size_t decodeBlocks(const unsigned char* src, std::size_t length, char16_t* dst, const char16_t* table)
{
    const auto sixteen = [&](std::size_t at) {
        decodeSixteen<codec>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + at)), dst + at, 0xFFFFu, src + at,
                             table);
    };
    const auto eight = [&](std::size_t at) {
        decodeSixteen<codec>(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + at)), dst + at, 0xFFu, src + at,
                             table);
    };
    if (length >= 16) {
        std::size_t i = 0;
        for (; i + 16 <= length; i += 16)
            sixteen(i);
        if (i < length)
            sixteen(length - 16);
        return length;
    }
    if (length >= 8) {
        eight(0);
        eight(length - 8);
        return length;
    }
    return 0;
}

}  // namespace
#endif

void decode(TextCodec codec, const char* data, std::size_t length, char16_t* dst)
{
    const char16_t* table = fullTable(codec);
    const auto* src = reinterpret_cast<const unsigned char*>(data);
    std::size_t i = 0;
#if defined(__SSE2__)
    i = codec == TextCodec::Cp866 ? decodeBlocks<TextCodec::Cp866>(src, length, dst, table)
                                  : decodeBlocks<TextCodec::Cp1251>(src, length, dst, table);
#else
    // Most of the text is ASCII: widen eight bytes at a time while it is.
    while (i + 8 <= length) {
        std::uint64_t word;
        std::memcpy(&word, src + i, 8);
        if (word & 0x8080808080808080ULL)
            break;
        for (int k = 0; k < 8; ++k)
            dst[i + std::size_t(k)] = char16_t(src[i + std::size_t(k)]);
        i += 8;
    }
#endif
    for (; i < length; ++i)
        dst[i] = table[src[i]];
}

void decode(TextCodec codec, const char* data, std::size_t length, QString& out)
{
    if (out.size() != qsizetype(length))
        out.resize(qsizetype(length));
    decode(codec, data, length, reinterpret_cast<char16_t*>(out.data()));
}

QString decode(TextCodec codec, const char* data, std::size_t length)
{
    // Made at its size at once: growing an empty string to it costs as much
    // again as the decoding. No bytes give the null string, as before.
    if (length == 0)
        return {};
    QString out(qsizetype(length), Qt::Uninitialized);
    decode(codec, data, length, reinterpret_cast<char16_t*>(out.data()));
    return out;
}

void decodeToUtf8(TextCodec codec, const char* data, std::size_t length, std::string& out)
{
    const Utf8Table& table = utf8Table(codec);
    const std::size_t start = out.size();
    out.resize(start + length * 3);
    char* dst = out.data() + start;
    for (std::size_t i = 0; i < length; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        if (b < 0x80) {
            *dst++ = char(b);
            continue;
        }
        const auto& bytes = table.bytes[b];
        for (int k = 0; k < table.length[b]; ++k)
            *dst++ = bytes[k];
    }
    out.resize(std::size_t(dst - out.data()));
}

unsigned char fromUnicode(TextCodec codec, char16_t ch)
{
    const std::uint16_t code = reverseTable(codec).codes[ch];
    return code <= 0xFF ? static_cast<unsigned char>(code) : '?';
}

namespace {

// A letter handed over as its base and a combining mark (й as и and the
// breve, ї as і and the diaeresis, as some systems and documents give it)
// is the one letter the code page holds: the canonical composition joins
// them. Only a text with a mark the page lacks needs it; any other text is
// mapped as it stands.
bool isComposable(char32_t refused)
{
    return refused != 0 && refused <= 0xFFFF && QChar::isMark(char16_t(refused));
}

QString composed(QStringView text)
{
    return text.toString().normalized(QString::NormalizationForm_C);
}

std::size_t encodeAsGiven(TextCodec codec, QStringView text, char* out, std::size_t capacity, char32_t* refused)
{
    const ReverseTable& table = reverseTable(codec);
    if (refused)
        *refused = 0;
    const auto refuse = [&](char32_t ch) {
        if (refused && *refused == 0)
            *refused = ch;
    };
    // Every byte of the whole text is counted; those past the room are not
    // written, and the caller that finds the count larger refuses the text.
    std::size_t n = 0;
    const auto put = [&](char byte) {
        if (n < capacity)
            out[n] = byte;
        ++n;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        if (QChar::isSurrogate(ch)) {
            // A character outside the plane has no single-byte form.
            if (QChar::isHighSurrogate(ch) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
                const char32_t whole = QChar::surrogateToUcs4(ch, text[i + 1].unicode());
                ++i;
                if (isLeftOut(whole))
                    continue;
                refuse(whole);
            } else {
                refuse(ch);
            }
            put('?');
            continue;
        }
        const std::uint16_t code = table.codes[ch];
        if (code <= 0xFF) {
            put(static_cast<char>(code));
        } else if (code < kRefused) {
            for (const char16_t* c = nearTextOf(code); *c; ++c)
                put(static_cast<char>(table.codes[*c]));
        } else {
            refuse(ch);
            put('?');
        }
    }
    return n;
}

// The nearest form of the text as it stands; `composable` says whether it
// holds a mark the page lacks.
QString nearestAsGiven(TextCodec codec, QStringView text, bool& composable)
{
    const ReverseTable& table = reverseTable(codec);
    const char16_t* chars = fullTable(codec);
    QString out;
    out.reserve(text.size());
    composable = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()
            && isLeftOut(QChar::surrogateToUcs4(c, text[i + 1]))) {
            ++i;
            continue;
        }
        const std::uint16_t code = table.codes[c.unicode()];
        if (code <= 0xFF) {
            out += QChar(chars[code]);
        } else if (code < kRefused) {
            out += QStringView(nearTextOf(code));
        } else {
            composable = composable || c.isMark();
            out += c;  // refused where it is written, and equal to nothing stored
        }
    }
    return out;
}

}  // namespace

std::size_t encode(TextCodec codec, QStringView text, char* out, std::size_t capacity, char32_t* refused)
{
    char32_t first = 0;
    const std::size_t n = encodeAsGiven(codec, text, out, capacity, &first);
    if (isComposable(first)) {
        const QString joined = composed(text);
        if (joined != text)
            return encodeAsGiven(codec, joined, out, capacity, refused);
    }
    if (refused)
        *refused = first;
    return n;
}

QString nearest(TextCodec codec, QStringView text)
{
    bool composable = false;
    QString out = nearestAsGiven(codec, text, composable);
    if (composable)
        out = nearestAsGiven(codec, composed(text), composable);
    return out;
}

QByteArray encode(TextCodec codec, QStringView text, char32_t* refused)
{
    // Four bytes at most for each character (the hryvnia sign's "грн.").
    QByteArray out(text.size() * 4, Qt::Uninitialized);
    out.resize(qsizetype(encode(codec, text, out.data(), std::size_t(out.size()), refused)));
    return out;
}

}  // namespace codepage
