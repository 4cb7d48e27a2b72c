#pragma once

#include "dbf/DbfField.h"

#include <QString>

// Field lists as the program writes them for new tables: one line per field,
// "NAME;T;LEN;DEC;" (the trailing ";" optional), lines separated by CR LF.
namespace fieldlist {

// Throws DbfError on a line it cannot read.
DbfFieldDefs parse(const QString& text);
QString format(const DbfFieldDefs& defs);

}  // namespace fieldlist
