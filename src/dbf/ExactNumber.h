#pragma once

#include <QMetaType>
#include <QVariant>

#include <cstdint>

// A number held in a QVariant to its last digit. A double carries every
// number of up to 15 significant digits exactly (its shortest form gives the
// digits back), so the records' readers, the memory tables and the
// statements hold such numbers as doubles. The widest sums have more (N 17.2
// holds 99 999 999 999 999.99, 16 digits, which a double holds as
// ...999.98): they travel as an ExactNumber instead. toDouble() and
// toString() of its QVariant give what they give for a double, the record
// writer stores its digits, and a statement binds them as text.
struct ExactNumber {
    std::int64_t units = 0;  // at `scale`
    int scale = 0;
};
Q_DECLARE_METATYPE(ExactNumber)

namespace exactnumber {

// A number of fewer units than this (at most 15 digits) a double carries.
inline constexpr std::int64_t kInDouble = 1'000'000'000'000'000;

// The number as a QVariant: a double when a double carries it exactly, else
// an ExactNumber.
QVariant variant(std::int64_t units, int scale);

// Whether the QVariant holds an ExactNumber.
bool holds(const QVariant& value);

// The units at `scale` of a number held in a QVariant: an ExactNumber, a
// whole number, a double (by its shortest form) or the text of a number,
// rounded half away from zero to `scale`. False for any other value, a null
// one included, or when it does not fit 64 bits at that scale.
bool units(const QVariant& value, int scale, std::int64_t& out);

}  // namespace exactnumber
