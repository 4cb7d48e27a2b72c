#pragma once

#include "dbf/DbfField.h"

#include <cstdint>
#include <vector>

// Whether every number, date and logical value of a record has the shape
// nearly every stored one has, told in one pass over the record: its bytes
// are sorted into digits, blanks, minus signs and points sixteen at a time,
// and each field is then judged from those marks by a few bit operations
// instead of a reading of its own. A table copy or a memory table checks
// millions of values, and the checks are a good part of their time.
//
// The shapes told here are a part of what the readers read (blanks, an
// optional minus, digits, and a point with exactly the field's decimals
// after it; a date of eight digits that is a day of the calendar; a logical
// byte of those a reader knows): a record they hold is surely readable. For
// any other record nothing is said, and the caller asks each value
// (dbfvalue::unreadable), which also names what it refuses.
class RecordShapes {
public:
    RecordShapes() = default;
    RecordShapes(const DbfFields& fields, int recordLength);

    // True when every checked value of the record has a readable shape.
    bool readable(const char* record) const;

private:
    enum class Kind : std::uint8_t { Number, Date, Logical };
    struct Field {
        Kind kind = Kind::Number;
        std::uint16_t offset = 0;  // the field's first byte in the record
        std::uint8_t length = 0;
        std::uint8_t decimals = 0;
        bool countsDigits = false;  // may hold more digits than 64 bits surely carry
        std::uint32_t whole = 0;     // marks of the whole part's bytes, the field's first byte lowest
        std::uint32_t point = 0;     // ... of the point, when the field has decimals
        std::uint32_t fraction = 0;  // ... of the digits after it
    };

    std::vector<Field> m_fields;
    std::vector<std::uint16_t> m_blocks;  // the blocks of sixteen bytes that hold a checked number
    int m_recordLength = 0;
    bool m_quick = false;  // whether the record can be looked at in blocks at all
};
