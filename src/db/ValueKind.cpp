/*
 * Sorts a QVariant into one ValueKind by its held type, with nullness settled before any type is
 * looked at.
 */
#include "db/ValueKind.h"

#include "dbf/ExactNumber.h"

ValueKind ValueKindOf(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return ValueKind::Null;
    // Has to come before the switch, which has no case for an exact number: one reaching it would
    // fall to the default and count as Text.
    if (exactnumber::holds(value))
        return ValueKind::Real;
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return ValueKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return ValueKind::Real;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return ValueKind::Date;
    case QMetaType::QByteArray:
        return ValueKind::Bytes;
    default:
        return ValueKind::Text;
    }
}
