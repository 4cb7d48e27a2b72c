#pragma once

#include <QString>

class MemTable;
class SqlConnection;

// Work tables of the checks, prints and balance windows, and year tables made
// from their templates: an empty template of the folder is copied over the
// table before every build, so nothing of an earlier build is left in it.
// Copies of reference tables that statements of the database folder join
// are kept holding what the reference folder's own hold.

// Whether a table is a work table (by its file name): made anew from its
// template before every use, so that it needs to outlive no crash. Its
// copies and writes do not wait for the disk.
bool IsWorkTable(const QString& fileName);

// Copies the template `templateName` of `folder` over `tableName` of the same
// folder (names found without regard to letter case). The new file replaces
// the old one whole (safefiles::copyFile; safefiles::copyScratchFile for a
// work table), so a connection that had the old table open reads the new
// one. The old table's lock is held meanwhile (TableLock): another
// program's statement that writes it is waited for. Throws DbfError naming
// the file, TableBusy when that program keeps the lock; a link or anything
// but a regular file of one name at the table's name is refused and left
// as it is (safefiles), and so is a table kept with another program's
// index (RefuseClearingIndexedTable).
void CopyTableFromTemplate(const QString& folder, const QString& templateName, const QString& tableName);

// Refuses (DbfError naming both files, as refuseIndexBeside words it) to
// put a template's empty table in the place of `table` while another
// program keeps its index beside it: that index would name rows the new
// table lacks, and the new header would no longer tell readers to open it.
// Only the header's flags are read, so a table too damaged to open is
// still cleared; nothing at `table`, or a work table (the program's own),
// refuses nothing.
void RefuseClearingIndexedTable(const QString& table);

// The same, with a failure shown and given as false: the command must stop
// rather than build on whatever the old table held. Without a folder, in the
// database folder.
bool RebuildWorkTable(const QString& folder, const QString& templateName, const QString& workName);
bool RebuildWorkTable(const QString& templateName, const QString& workName);

// Appends every row of `rows` to the table `fileName` of the connection's
// folder in one statement, the columns named by the fields of `rows`, in
// the order of the rows: the table takes all of them or none. Throws
// DataError (a missing table names its file).
void AppendRows(SqlConnection& connection, const QString& fileName, MemTable& rows);

// The dictionaries of NDI of which the database folder keeps copies for its
// statements to join: the economic codes (Klstt), the revenue codes (kldoh)
// and the financing codes (klfin). Their names there are the program's as
// much as its tables' are: nothing else may take them.
enum class ReferenceCopy { EconomicCodes, RevenueCodes, FinancingCodes };
inline constexpr ReferenceCopy kReferenceCopies[] = {ReferenceCopy::EconomicCodes, ReferenceCopy::RevenueCodes,
                                                     ReferenceCopy::FinancingCodes};
QString ReferenceCopyName(ReferenceCopy copy);

// Copies the reference folder's table (NDI under `folder`) over the database
// folder's copy whenever the copy does not hold the reference's bytes, or
// there is no copy yet, whatever the files' times say; the copy is replaced
// whole. A copy that holds them is left as it is: not written, its lock not
// waited for. Nothing happens when the reference folder lacks the table (a
// statement over the copy reports it). A link or anything but a regular
// file at the copy's name is refused (DbfError naming it) and left as it
// is. The copy's lock is held while it is written. Throws DbfError naming
// the file when the copy cannot be written, TableBusy when another program
// keeps it.
void RefreshReferenceCopy(const QString& folder, ReferenceCopy dictionary);
