#pragma once

#include "ResultRows.h"

#include <QString>

struct sqlite3;

// The statement journal's peer: the payment orders of a folder in a SQLite
// database file, which SQLite's own all-or-nothing UPDATEs change.
namespace bench {

// "PM.dbf" of `folder` copied into a new SQLite database file at `path` as
// the table pm, its columns declared as the program's engine declares them,
// each row numbered as the engine numbers its record, with the rollback
// journal and full syncs. Ends the process (status 2) when
// SQLite refuses.
sqlite3* copyToSqlite(const QString& folder, const QString& path);

// Every row of pm, in the order of its records.
ResultRows sqliteRows(sqlite3* db);

}  // namespace bench
