#pragma once

#include "db/MemTable.h"

#include <QPointer>
#include <QString>

#include <functional>

struct sqlite3;

// The virtual-table module "memtable": a memory table as an SQL table for
// local SQL (see the comment at the top of MemTableModule.cpp).
namespace memtablemodule {

using TableLookup = std::function<QPointer<MemTable>(int id)>;

bool registerModule(sqlite3* db, TableLookup lookup);

// The SQL type a column of the field gets, matching the dBase columns:
// CHAR(n) with the DBFTEXT collation, NUMERIC(n), NUMERIC(n,d), DATE,
// BOOLEAN, or none.
QString columnType(const MemField& field);

}  // namespace memtablemodule
