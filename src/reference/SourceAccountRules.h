#pragma once

#include "reference/GridDictionaryRules.h"

// The source accounts of distributions (AccDistr.dbf in NDI, the data
// module's copy dxMemAccD, the window TfrmAccD): the institution's accounts of opened
// allocations with their fund and programme or functional codes, edited in
// the grid. Every failed test of a check is reported, each message on a line
// of its own, in one text that begins with a line break.

// The whole-row check of the copy's current row, as a new row is stored
// (programme codes looked up in the data module's code copies).
QString CheckSourceAccountRecord(const ReferenceSources& data, const MemTable& accounts);
// The check of a value typed into a cell of a stored row.
QString CheckSourceAccountField(const ReferenceSources& data, const MemTable& accounts, const QString& field,
                                const QVariant& value);

const GridDictionaryDefinition& SourceAccountsGrid();

// Loads dxMemAccD with every account of the table (with their record
// numbers); a table that cannot be read is reported. False on failure.
bool LoadSourceAccounts(const ReferenceSources& data);
