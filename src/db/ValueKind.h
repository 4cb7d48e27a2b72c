#pragma once

#include <QVariant>

// What a value of a memory table, a statement's parameter or a query's
// result holds, by its Qt type: every whole-number type and bool are
// Integer, double, float and ExactNumber Real, QDate and QDateTime Date, QByteArray
// Bytes, anything else Text; an invalid or null value is Null. The memory
// tables, the bound parameters of statements and the parameter types of
// local SQL all read a QVariant through here.
enum class ValueKind { Null, Integer, Real, Date, Bytes, Text };

ValueKind ValueKindOf(const QVariant& value);

inline bool IsNumberKind(ValueKind kind)
{
    return kind == ValueKind::Integer || kind == ValueKind::Real;
}
