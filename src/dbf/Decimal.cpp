#include "dbf/Decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace decimal {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// What a text may hold besides blanks around, one sign, digits and one point.
enum class Form {
    Typed,   // also a comma for the point, an exponent, tabs among the blanks
    Stored,  // nothing else: what dBase writes into a number field
};

bool parseForm(std::string_view text, int scale, std::int64_t& units, Form form)
{
    const bool typed = form == Form::Typed;
    const auto blank = [typed](char c) { return c == ' ' || c == '\0' || (typed && c == '\t'); };
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && blank(text[b]))
        ++b;
    while (e > b && blank(text[e - 1]))
        --e;
    if (b == e) {
        units = 0;
        return true;
    }
    const std::size_t numberStart = b;
    bool negative = false;
    if (text[b] == '-' || text[b] == '+') {
        negative = text[b] == '-';
        ++b;
    }
    // Digits of the whole number first, then of the fraction; at most
    // `scale` fraction digits are kept, the next one decides the rounding.
    std::int64_t value = 0;
    int fractionDigits = 0;
    bool seenPoint = false;
    bool anyDigit = false;
    int roundDigit = -1;
    for (std::size_t i = b; i < e; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            anyDigit = true;
            if (seenPoint && fractionDigits >= scale) {
                if (roundDigit < 0)
                    roundDigit = c - '0';
                continue;
            }
            if (value > (kMax - (c - '0')) / 10)
                return false;
            value = value * 10 + (c - '0');
            if (seenPoint)
                ++fractionDigits;
        } else if ((c == '.' || (typed && c == ',')) && !seenPoint) {
            seenPoint = true;
        } else if (typed && (c == 'e' || c == 'E') && anyDigit) {
            // Exponent notation of a typed or handed-over text: through double.
            double d = 0;
            const std::string s(text.substr(numberStart, e - numberStart));
            const char* first = s.data() + (s[0] == '+' ? 1 : 0);
            auto [ptr, ec] = std::from_chars(first, s.data() + s.size(), d);
            if (ec != std::errc() || ptr != s.data() + s.size())
                return false;
            return fromDouble(d, scale, units);
        } else {
            return false;
        }
    }
    if (!anyDigit)
        return false;
    for (; fractionDigits < scale; ++fractionDigits) {
        if (value > kMax / 10)
            return false;
        value *= 10;
    }
    if (roundDigit >= 5) {
        if (value == kMax)
            return false;
        ++value;
    }
    units = negative ? -value : value;
    return true;
}

}  // namespace

std::int64_t pow10(int scale)
{
    std::int64_t p = 1;
    for (int i = 0; i < scale; ++i)
        p *= 10;
    return p;
}

bool parse(std::string_view text, int scale, std::int64_t& units)
{
    return parseForm(text, scale, units, Form::Typed);
}

bool parseStored(std::string_view text, int scale, std::int64_t& units)
{
    return parseForm(text, scale, units, Form::Stored);
}

bool fromDouble(double value, int scale, std::int64_t& units)
{
    if (!std::isfinite(value))
        return false;
    // A value well clear of half a unit is scaled and rounded at once: the
    // shortest form lies within far less than a thousandth of a unit of the
    // scaled value there, so its rounding is the same. One near a half
    // (0.285 is 28.4999... kopecks) or too large to scale exactly goes
    // through its shortest decimal form.
    if (scale >= 0 && scale <= 9) {
        const double scaled = std::fabs(value) * double(pow10(scale));
        if (scaled < 0x1p40) {
            const double whole = std::floor(scaled);
            const double fraction = scaled - whole;
            if (std::fabs(fraction - 0.5) > 1e-3) {
                const std::int64_t magnitude = std::int64_t(whole) + (fraction > 0.5 ? 1 : 0);
                units = value < 0 ? -magnitude : magnitude;
                return true;
            }
        }
    }
    char buf[400];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (ec != std::errc())
        return false;
    return parse(std::string_view(buf, std::size_t(ptr - buf)), scale, units);
}

bool rescale(std::int64_t units, int fromScale, int toScale, std::int64_t& out)
{
    if (fromScale == toScale) {
        out = units;
        return true;
    }
    if (toScale > fromScale) {
        const std::int64_t f = pow10(toScale - fromScale);
        if (units > kMax / f || units < -kMax / f)
            return false;
        out = units * f;
        return true;
    }
    const std::int64_t f = pow10(fromScale - toScale);
    const std::int64_t q = units / f;
    const std::int64_t r = units % f;
    out = q;
    if (r * 2 >= f)
        ++out;
    else if (r * 2 <= -f)
        --out;
    return true;
}

std::size_t formatInto(std::int64_t units, int scale, char* end, char separator)
{
    const bool negative = units < 0;
    // Work on the magnitude as unsigned so the smallest value has one too.
    std::uint64_t magnitude = negative ? std::uint64_t(0) - std::uint64_t(units) : std::uint64_t(units);
    char* p = end;
    // The digits from the last, the separator after `scale` of them, and at
    // least one digit before it.
    for (int written = 0; magnitude > 0 || written <= scale; ++written) {
        if (scale > 0 && written == scale)
            *--p = separator;
        *--p = char('0' + magnitude % 10);
        magnitude /= 10;
    }
    if (negative)
        *--p = '-';
    return std::size_t(end - p);
}

std::string format(std::int64_t units, int scale, char separator)
{
    std::string text(kFormattedChars + std::size_t(std::max(0, scale)), '\0');
    const std::size_t size = formatInto(units, scale, text.data() + text.size(), separator);
    return text.substr(text.size() - size);
}

}  // namespace decimal
