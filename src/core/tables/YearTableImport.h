#pragma once

#include <QString>
#include <QStringList>

class MemTable;

// The one way an exchange file's rows go into a year table (the estimate
// and the change tables): worked out in file order, applied to a copy made
// beside the table under a name of the program's own (safefiles::copyToStage),
// and only when every row is in does one rename put the copy in the table's
// place, the table as it was becoming the backup. A file
// that fails half way leaves the table byte for byte as it was. The copy
// keeps every record of the table where it was, deletion-marked ones
// included, so a register's rows still name theirs after the import.
//
// A file row whose key matches live rows (KVK not 0) overwrites their sums,
// so the last such row of a key wins; any other row is added with every
// column, and when its KVK is not 0 the rows after it with its key overwrite
// its sums in turn.

struct YearTableImport {
    // Every column of the table, in table order.
    QStringList columns;
    // The columns a file row is matched by: numbers compared as whole
    // numbers, texts without their trailing blanks.
    QStringList key;
    // The columns a matched row takes from the file.
    QStringList sums;
    // Columns the file may lack: 0 where it does.
    QStringList optional;
    // Of those, the ones a row to be added must have.
    QStringList neededToAdd;
    // Whether file rows with KVK 0 (being deleted where they came from) are
    // left out.
    bool skipsDeletedRows = false;
};

// Reads every row of the exchange file at `path` into `rows`, where the file
// lies (on a connection of its own folder): nothing is copied over a table
// of the database folder, and the file, not the program's own, is left as
// it is (one with a journal beside it is refused). Throws DbfError.
void ReadExchangeFile(const QString& path, MemTable& rows);

// Whether the file has every column but the optional ones.
bool HasImportColumns(const YearTableImport& import, const MemTable& file);

// The rows of `file` into the table at `tablePath`, whose state before the
// import is kept at `backupPath`. The table's lock is held for the whole
// import (TableLock). Throws DbfError (the table untouched but for its
// backup), TableBusy when another writer keeps the lock. A table kept with
// another program's index (refuseIndexBeside), and one with bytes past its
// count that rows to be added would write over (another program's record
// whose count it had not written), are refused before anything is
// written, its backup included, naming the table.
void ImportIntoYearTable(const YearTableImport& import, const MemTable& file, const QString& tablePath,
                         const QString& backupPath);
