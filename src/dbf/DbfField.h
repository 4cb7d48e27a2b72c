#pragma once

#include <QString>

#include <cstdint>
#include <vector>

enum class DbfType : char {
    Character = 'C',
    Numeric = 'N',
    Float = 'F',
    Date = 'D',
    Logical = 'L',
    Memo = 'M',
};

// One column of a dBase table as its descriptor states it.
struct DbfField {
    QString name;  // as stored: ASCII, at most 10 characters (11 from some writers)
    DbfType type = DbfType::Character;
    int length = 0;
    int decimals = 0;
    int offset = 0;  // position in the record; the deletion flag is byte 0

    bool isNumeric() const { return type == DbfType::Numeric || type == DbfType::Float; }
    bool operator==(const DbfField&) const = default;
};

using DbfFields = std::vector<DbfField>;

// A field as a caller defines it before a table exists.
struct DbfFieldDef {
    QString name;
    DbfType type = DbfType::Character;
    int length = 0;
    int decimals = 0;
};

using DbfFieldDefs = std::vector<DbfFieldDef>;

// Index of a field by name without regard to letter case, or -1.
int findField(const DbfFields& fields, QStringView name);
// Index of the first field whose name (letter case aside) an earlier field
// already has, or -1. Such a table cannot be one table of SQL.
int repeatedField(const DbfFields& fields);
