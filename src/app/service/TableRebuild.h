#pragma once

#include "dbf/DbfField.h"

#include <QString>

#include <cstdint>

// Rebuilds a dBase table without its deleted rows (packing):
//
//   1. an empty copy is made beside the table where no name shows it (or,
//      where a statement fills it, under a name of the program's own beside
//      it), from the table's empty template file or from a field list (or,
//      with neither, from the table's own structure);
//   2. every live row of the table goes into it, in order; when the copy has
//      the table's very fields the records are copied as they stand, byte for
//      byte, otherwise one INSERT ... SELECT * fills the copy through a
//      connection of its own, column by column;
//   3. the copy is made durable and read back: it must hold exactly the live
//      rows of the table, and the table must not have changed meanwhile;
//   4. only then one rename puts the copy in the table's place, and the old
//      file takes the backup name.
//
// The table's lock is held through all four (TableLock): another program's
// statement waits for it as for any writer and then writes into the packed
// table, and one that keeps it longer than a statement waits makes the
// rebuild fail with TableBusy before anything is made.
//
// A failure at any step throws DbfError with a message for the user and
// leaves the table as it was; nothing but the copy (removed) can be half
// written, and what a killed run leaves beside the table under a name of
// the program's own the next pack clears away. Nothing else beside the
// table is written or removed, whatever its name. A link, a folder or
// anything else but a file of the program's own at the table's name or the
// backup's is refused before anything is made, and left as it is
// (safefiles::requireReplaceable), and so is a table kept with another
// program's index, whose records would move under it (refuseIndexBeside).
// Whoever holds the table open lets go of it before the rebuild (see
// TableHolders.h).
namespace service {

struct RebuildStep {
    QString folder;  // where the table, its copy and its backup lie
    QString table;   // "PM.dbf", found without regard to letter case
    QString backup;  // "PM.Bak"
    // The empty copy is a copy of this template (in `templateFolder`, or in
    // `folder` when that is empty) ...
    QString templateName;
    QString templateFolder;
    // ... or, without a template, a new table of these fields; with neither,
    // the table's own structure.
    DbfFieldDefs fields;
    // Rows whose numeric field holds this value are dropped as well.
    QString dropField;
    std::int64_t dropValue = 0;
};

struct RebuildResult {
    std::int64_t rowsBefore = 0;  // records of the old file, deleted ones included
    std::int64_t rowsKept = 0;    // rows of the new table
    bool copiedAsStored = false;  // records copied byte for byte (same fields)
};

RebuildResult rebuildTable(const RebuildStep& step);

}  // namespace service
