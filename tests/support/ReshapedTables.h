#pragma once

#include "dbf/DbfField.h"

#include <QString>
#include <QVariantMap>

#include <functional>

// A table as another program leaves it after it changed the table's
// structure: fields added, dropped, put in another order, made wider or
// narrower, given other decimals or another type, their names written in
// lower case or with bytes after the name's terminating zero, their values
// written in forms of its own.
namespace testsupport {

struct Reshape {
    // The new fields, made from the old ones.
    std::function<void(DbfFieldDefs& fields)> fields = [](DbfFieldDefs&) {};
    // Values of fields the table did not have, given to every live record.
    QVariantMap added{};
    // Whether the descriptors name their fields in lower case.
    bool lowerCaseNames = false;
    // Whether the bytes after each name's terminating zero hold left-overs
    // of another writer instead of zeros.
    bool bytesAfterNames = false;
    // Rewrites a field's bytes in every live record, as such a program
    // writes its values: a comma for the point, zeros before a number, NULs
    // after a text; given the field and its bytes in the record.
    std::function<void(const DbfField& field, char* bytes)> bytes = [](const DbfField&, char*) {};
};

// Rewrites the table at `path` in the new structure, in its code page, its
// records kept with their values by field name, as such a program writes
// them: a text cut to its new width, a number rounded to its new decimals,
// a value the new type cannot hold left blank.
void reshapeTable(const QString& path, const Reshape& reshape);

}  // namespace testsupport
