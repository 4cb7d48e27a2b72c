#include "db/TextOrder.h"

#include <QChar>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace textorder {
namespace {

// Capital Cyrillic letters in the order of the merged alphabet.
constexpr char32_t kAlphabet[] = {
    0x410, 0x411, 0x412, 0x413, 0x490, 0x414, 0x415, 0x401, 0x404, 0x416, 0x417, 0x418, 0x406,
    0x407, 0x419, 0x41A, 0x41B, 0x41C, 0x41D, 0x41E, 0x41F, 0x420, 0x421, 0x422, 0x423, 0x40E,
    0x424, 0x425, 0x426, 0x427, 0x428, 0x429, 0x42A, 0x42B, 0x42C, 0x42D, 0x42E, 0x42F,
};

// Primary weights: blanks, digits and signs by their code, then the Latin
// letters, then the alphabet, then the other Cyrillic letters, then the rest
// of Unicode. Capital and small letters weigh the same.
constexpr std::uint32_t kLatinBase = 0x1000;
constexpr std::uint32_t kCyrillicBase = 0x2000;
constexpr std::uint32_t kOtherCyrillicBase = 0x2100;
constexpr std::uint32_t kOtherBase = 0x10000;

constexpr char32_t capitalCyrillic(char32_t c)
{
    if (c >= 0x430 && c <= 0x44F)
        return c - 0x20;
    if (c >= 0x450 && c <= 0x45F)
        return c - 0x50;
    if (c >= 0x460 && c <= 0x4FF && (c & 1))
        return c - 1;
    return c;
}

constexpr bool isCyrillic(char32_t c)
{
    return c >= 0x400 && c <= 0x4FF;
}

constexpr bool isLatinI(char32_t c)
{
    return c == 'I' || c == 'i';
}

struct Weights {
    std::array<std::uint32_t, 0x80> ascii{};
    std::array<std::uint32_t, 0x100> cyrillic{};
};

constexpr Weights makeWeights()
{
    Weights w;
    for (char32_t c = 0; c < 0x80; ++c) {
        if (c >= 'a' && c <= 'z')
            w.ascii[c] = kLatinBase + (c - 'a');
        else if (c >= 'A' && c <= 'Z')
            w.ascii[c] = kLatinBase + (c - 'A');
        else
            w.ascii[c] = c;
    }
    for (char32_t c = 0x400; c <= 0x4FF; ++c) {
        const char32_t cap = capitalCyrillic(c);
        std::uint32_t weight = kOtherCyrillicBase + (cap - 0x400);
        for (std::size_t i = 0; i < std::size(kAlphabet); ++i) {
            if (kAlphabet[i] == cap)
                weight = kCyrillicBase + std::uint32_t(i);
        }
        w.cyrillic[c - 0x400] = weight;
    }
    return w;
}

constexpr Weights kWeights = makeWeights();

// Ties of the primary weights are broken by case (small after capital) ...
int secondary(char32_t c)
{
    if (c < 0x80)
        return c >= 'a' && c <= 'z' ? 1 : 0;
    if (isCyrillic(c))
        return capitalCyrillic(c) != c ? 1 : 0;
    return 0;
}

// ... and the last ties by the characters' codes.

// UTF-8 read as the engine hands it over: a lead byte takes the continuation
// bytes that follow it (as many as it announces, fewer when they stop), and
// any byte that starts nothing is one replacement character.
struct Utf8Text {
    const unsigned char* p;
    std::size_t size;

    static bool follows(unsigned char b) { return (b & 0xC0) == 0x80; }

    std::pair<char32_t, std::size_t> at(std::size_t i) const
    {
        const unsigned char b = p[i];
        int extra = 0;
        char32_t c = b;
        if (b >= 0xF0 && b < 0xF8) {
            extra = 3;
            c = b & 0x07;
        } else if (b >= 0xE0) {
            extra = 2;
            c = b & 0x0F;
        } else if (b >= 0xC0) {
            extra = 1;
            c = b & 0x1F;
        } else if (b >= 0x80) {
            c = 0xFFFD;
        }
        ++i;
        for (int k = 0; k < extra && i < size && follows(p[i]); ++k, ++i)
            c = (c << 6) | (p[i] & 0x3F);
        return {c, i};
    }

    // Whether a character boundary lies at i (the end counts as one): only
    // a continuation byte can be part of the character before it.
    bool boundaryAt(std::size_t i) const { return i >= size || !follows(p[i]); }

    // The character that ends at the boundary i > 0, and where it starts: at
    // the last byte before i that is no continuation byte, unless the
    // character begun there ends earlier and leaves a stray continuation
    // byte (a replacement character of its own) just before i.
    std::pair<char32_t, std::size_t> before(std::size_t i) const
    {
        std::size_t m = i - 1;
        while (m > 0 && follows(p[m]))
            --m;
        if (!follows(p[m])) {
            const auto [c, end] = at(m);
            if (end == i)
                return {c, m};
        }
        return {0xFFFD, i - 1};
    }
};

// UTF-16: a high surrogate followed by a low one is one character; any
// other unit, an unpaired surrogate too, is a character of its own.
struct Utf16Text {
    const char16_t* p;
    std::size_t size;

    std::pair<char32_t, std::size_t> at(std::size_t i) const
    {
        const char16_t u = p[i];
        if (QChar::isHighSurrogate(u) && i + 1 < size && QChar::isLowSurrogate(p[i + 1]))
            return {QChar::surrogateToUcs4(u, p[i + 1]), i + 2};
        return {u, i + 1};
    }

    bool boundaryAt(std::size_t i) const
    {
        return i == 0 || i >= size || !(QChar::isLowSurrogate(p[i]) && QChar::isHighSurrogate(p[i - 1]));
    }

    std::pair<char32_t, std::size_t> before(std::size_t i) const
    {
        if (i >= 2 && QChar::isLowSurrogate(p[i - 1]) && QChar::isHighSurrogate(p[i - 2]))
            return {QChar::surrogateToUcs4(p[i - 2], p[i - 1]), i - 2};
        return {p[i - 1], i - 1};
    }
};

// The characters of a text from a boundary on, each with what its primary
// weight needs to know of its neighbours.
template <class Text>
class Cursor {
public:
    Cursor(const Text& text, std::size_t from, bool cyrillicBefore)
        : m_text(text), m_pos(from), m_cyrillicBefore(cyrillicBefore)
    {
        load();
    }

    bool atEnd() const { return m_pos >= m_text.size; }
    char32_t current() const { return m_current; }

    std::uint32_t primary() const
    {
        const char32_t c = m_current;
        if (c < 0x80) {
            if (isLatinI(c) && (m_cyrillicBefore || nextIsCyrillic()))
                return kWeights.cyrillic[0x406 - 0x400];
            return kWeights.ascii[c];
        }
        if (isCyrillic(c))
            return kWeights.cyrillic[c - 0x400];
        return kOtherBase + c;
    }

    void advance()
    {
        m_cyrillicBefore = isCyrillic(m_current);
        m_pos = m_next;
        load();
    }

private:
    void load()
    {
        if (m_pos < m_text.size)
            std::tie(m_current, m_next) = m_text.at(m_pos);
    }
    bool nextIsCyrillic() const { return m_next < m_text.size && isCyrillic(m_text.at(m_next).first); }

    const Text& m_text;
    std::size_t m_pos;
    std::size_t m_next = 0;
    char32_t m_current = 0;
    bool m_cyrillicBefore;
};

// The first position where the two runs of units differ (the shorter
// length when one begins the other), a word at a time.
template <class Unit>
std::size_t firstDifference(const Unit* a, const Unit* b, std::size_t n)
{
    constexpr std::size_t perWord = sizeof(std::uint64_t) / sizeof(Unit);
    std::size_t i = 0;
    for (; i + perWord <= n; i += perWord) {
        std::uint64_t x, y;
        std::memcpy(&x, a + i, sizeof x);
        std::memcpy(&y, b + i, sizeof y);
        if (x != y)
            return i + std::size_t(std::countr_zero(x ^ y)) / (8 * sizeof(Unit));
    }
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

// Compares two texts that are not the same: every character before the
// first difference is equal in both, with equal neighbours, so the weights
// are compared from the character that holds the difference, or from the one
// before it when that is a Latin I, whose weight depends on its neighbour.
template <class Text>
int compareTexts(const Text& a, const Text& b)
{
    std::size_t from = firstDifference(a.p, b.p, std::min(a.size, b.size));
    // Most often both texts go on in plain ASCII after a plain ASCII
    // character (account numbers, the numbers after a common name): the two
    // characters there decide unless one is a Latin I or they differ only
    // in case, and a text that ends there comes first.
    if (from == 0 || (a.p[from - 1] < 0x80 && !isLatinI(a.p[from - 1]))) {
        const bool endA = from == a.size;
        const bool endB = from == b.size;
        const char32_t ca = endA ? 0 : a.p[from];
        const char32_t cb = endB ? 0 : b.p[from];
        if (ca < 0x80 && cb < 0x80) {
            if (endA || endB)
                return endA ? -1 : 1;
            if (!isLatinI(ca) && !isLatinI(cb) && kWeights.ascii[ca] != kWeights.ascii[cb])
                return kWeights.ascii[ca] < kWeights.ascii[cb] ? -1 : 1;
        }
    }
    while (from > 0 && !(a.boundaryAt(from) && b.boundaryAt(from)))
        --from;
    if (from > 0) {
        const auto [c, start] = a.before(from);
        if (isLatinI(c))
            from = start;
    }
    const bool cyrillicBefore = from > 0 && isCyrillic(a.before(from).first);

    Cursor<Text> x(a, from, cyrillicBefore);
    Cursor<Text> y(b, from, cyrillicBefore);
    for (; !x.atEnd() && !y.atEnd(); x.advance(), y.advance()) {
        const std::uint32_t px = x.primary();
        const std::uint32_t py = y.primary();
        if (px != py)
            return px < py ? -1 : 1;
    }
    if (x.atEnd() != y.atEnd())
        return x.atEnd() ? -1 : 1;
    // Equal weights and lengths: case decides, then the codes.
    for (Cursor<Text> s(a, from, false), t(b, from, false); !s.atEnd(); s.advance(), t.advance()) {
        const int cs = secondary(s.current());
        const int ct = secondary(t.current());
        if (cs != ct)
            return cs < ct ? -1 : 1;
    }
    for (Cursor<Text> s(a, from, false), t(b, from, false); !s.atEnd(); s.advance(), t.advance()) {
        if (s.current() != t.current())
            return s.current() < t.current() ? -1 : 1;
    }
    return 0;
}

}  // namespace

int compare(QStringView a, QStringView b)
{
    while (!a.isEmpty() && a.back() == u' ')
        a.chop(1);
    while (!b.isEmpty() && b.back() == u' ')
        b.chop(1);
    if (a.size() == b.size() && std::memcmp(a.data(), b.data(), std::size_t(a.size()) * sizeof(char16_t)) == 0)
        return 0;
    return compareTexts(Utf16Text{a.utf16(), std::size_t(a.size())}, Utf16Text{b.utf16(), std::size_t(b.size())});
}

int compareUtf8(std::string_view a, std::string_view b)
{
    while (!a.empty() && a.back() == ' ')
        a.remove_suffix(1);
    while (!b.empty() && b.back() == ' ')
        b.remove_suffix(1);
    if (a == b)
        return 0;
    return compareTexts(Utf8Text{reinterpret_cast<const unsigned char*>(a.data()), a.size()},
                        Utf8Text{reinterpret_cast<const unsigned char*>(b.data()), b.size()});
}

QString comparedForm(TextCodec codec, QStringView text, bool ordered)
{
    if (!ordered || codec != TextCodec::Cp866)
        return codepage::nearest(codec, text);
    // Each І or і that no mark follows goes apart from the text around it,
    // so that the place of its stand-in in the form is known.
    QString out;
    std::vector<std::pair<qsizetype, QChar>> letters;  // each stand-in's place, and the letter typed
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if ((c != u'\u0406' && c != u'\u0456') || (i + 1 < text.size() && text[i + 1].isMark()))
            continue;
        out += codepage::nearest(TextCodec::Cp866, text.mid(from, i - from));
        letters.emplace_back(out.size(), text[i]);
        out += QChar(c == u'\u0406' ? u'I' : u'i');
        from = i + 1;
    }
    out += codepage::nearest(TextCodec::Cp866, text.mid(from));
    std::vector<std::pair<qsizetype, QChar>> alone;
    for (const auto& [at, letter] : letters) {
        const bool before = at > 0 && isCyrillic(out[at - 1].unicode());
        const bool after = at + 1 < out.size() && isCyrillic(out[at + 1].unicode());
        if (!before && !after)
            alone.emplace_back(at, letter);
    }
    for (const auto& [at, letter] : alone)
        out[at] = letter;
    return out;
}

}  // namespace textorder
