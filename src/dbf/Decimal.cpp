#include "dbf/Decimal.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace decimal {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\0';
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
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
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
        } else if ((c == '.' || c == ',') && !seenPoint) {
            seenPoint = true;
        } else if ((c == 'e' || c == 'E') && anyDigit) {
            // Exponent notation (F fields of other writers): go through double.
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

bool fromDouble(double value, int scale, std::int64_t& units)
{
    if (!std::isfinite(value))
        return false;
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

std::string format(std::int64_t units, int scale, char separator)
{
    const bool negative = units < 0;
    // Work on the magnitude as unsigned so the smallest value has one too.
    std::uint64_t magnitude = negative ? std::uint64_t(0) - std::uint64_t(units) : std::uint64_t(units);
    std::string digits = std::to_string(magnitude);
    if (scale > 0) {
        if (int(digits.size()) <= scale)
            digits.insert(0, std::size_t(scale + 1 - int(digits.size())), '0');
        digits.insert(digits.size() - std::size_t(scale), 1, separator);
    }
    if (negative)
        digits.insert(0, 1, '-');
    return digits;
}

}  // namespace decimal
