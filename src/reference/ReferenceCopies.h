#pragma once

#include <QString>
#include <QVariantMap>

class MemTable;
class SqlQuery;
struct ReferenceSources;

// The loads of reference copies that the dictionaries do themselves, and
// the key a picker returns.

// Closes and reopens a reference query whose rows are read in place; a
// table that cannot be read is reported under the file name the caller
// spells ("Файл <name> не знайдено!" with the hint about the NDI
// folder), and the result is false.
bool ReopenReferenceQuery(SqlQuery& query, const QString& fileName);

// A maintenance entry's reload: the query is reopened (ReopenReferenceQuery)
// and the copy takes its fields and rows, on its first row. When the table
// cannot be read the copy keeps its rows and the result is false.
// `closeAfter` closes the query once the copy holds its rows.
bool ReloadReferenceCopy(SqlQuery& query, MemTable& copy, const QString& fileName, bool closeAfter = false);

// The condition that narrows a change or a deletion of the copy's row to
// the one record the row was loaded from or stored as ("rowid = :RECNO",
// the copy's RECNO bound in `parameters`), so that a row another program
// wrote again with the same values and key stays; empty where the copy
// knows no record (loaded without it, a row not yet stored).
QString RecordCondition(const MemTable& copy, int row, QVariantMap& parameters);

// The key column of the copy's current row as a picker returns it: an
// integer code in plain digits (no leading zeros), a text as stored; the
// `nullText` for an empty value, an empty text when the copy has no rows
// or no such column.
QString CurrentKeyText(const MemTable& copy, const QString& keyField, const QString& nullText = QString());

// The region of the finance ministry's budget list: the last two characters
// of "00" followed by the code (7 gives "07", 123 gives "23").
QString BudgetMfRegion(const QString& regionCode);
// Loads the data module's tbBudMF with the budgets of the region that have a
// budget code and filters it to that region (the filter stays until the next
// call). The query qrBudMF is left selecting every region's budgets
// afterwards, also when the load fails (the failure is shown).
bool LoadBudgetsOfRegion(const ReferenceSources& data, const QString& region);
