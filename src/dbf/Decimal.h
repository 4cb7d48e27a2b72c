#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Exact decimal numbers as an integer count of units at a fixed scale
// (scale 2: kopecks). Every sum the program stores or compares passes
// through here, never through a comparison of doubles.
namespace decimal {

// 10^scale for 0 <= scale <= 18.
std::int64_t pow10(int scale);

// Parses a typed or handed-over "  -123.45" (blanks around, a point or a
// comma, an optional exponent) into units at `scale`; surplus digits round
// half away from zero. An empty or blank text is 0. False for anything else
// or on overflow.
bool parse(std::string_view text, int scale, std::int64_t& units);

// The same for the bytes of a number field, which hold only what dBase
// writes there: blanks (or NULs) around, one sign, digits and one point.
// "1e5", "1,5" or "1 000" are no number: read as one, a value another
// program wrote that way would pass for one the program never wrote.
bool parseStored(std::string_view text, int scale, std::int64_t& units);

// The units of a double at `scale`, rounded half away from zero on the
// shortest decimal form of the double (so 0.285 gives 29 kopecks, not 28).
bool fromDouble(double value, int scale, std::int64_t& units);

// Changes the scale, rounding half away from zero when it shrinks.
bool rescale(std::int64_t units, int fromScale, int toScale, std::int64_t& out);

// "-123.45" with exactly `scale` decimals and the given separator.
std::string format(std::int64_t units, int scale, char separator = '.');

// Room enough for format()'s text at a scale of at most 18: a sign, 19
// digits and the separator.
constexpr std::size_t kFormattedChars = 24;
// The same text written so that it ends at `end`, with room for
// kFormattedChars plus `scale` characters before it; its length.
std::size_t formatInto(std::int64_t units, int scale, char* end, char separator = '.');

}  // namespace decimal
