#pragma once

#include "reference/GridDictionaryRules.h"
#include "reference/ItemDialogRules.h"

// The rules of each maintained dictionary: its dialog (fields, checks,
// messages, statements) or its in-grid columns (checks, statements). The
// windows that show them are described in ui/Dictionaries.h.

// Dialog-style dictionaries.
const ItemDialogDefinition& FunctionalCodeDialog();   // Klvid.dbf, TfrmItemsAddKfk
const ItemDialogDefinition& StateProgrammeDialog();   // Pklvid.dbf, TfrmItemsAddKpk
const ItemDialogDefinition& LocalProgrammeDialog();   // PklvidMb.dbf, TfrmItemsAddKpkMb
const ItemDialogDefinition& EconomicCodeDialog();     // Klstt.dbf, TfrmItemsAddkekv
const ItemDialogDefinition& LocalDepartmentDialog();  // Kvk_mb.dbf, TfrmItemsAddKvkMb
const ItemDialogDefinition& BankDialog();             // Bnk.dbf, TfrmItemsAddBnk (adds only)

// Dictionaries edited in the grid.
const GridDictionaryDefinition& FundCodesGrid();  // Rsk.dbf
const GridDictionaryDefinition& BanksGrid();      // Bnk.dbf: changes only, no row state

// The deletion of a local programme (maintenance only): the current row of
// the copy leaves the copy and the table at once, without a question; a row
// whose code is 0 or empty is left alone. A row the table no longer holds
// as the copy loaded it (changed, renumbered or deleted by another program)
// is refused with DictionaryRowGone's message and stays in the copy. False
// when nothing was deleted.
bool DeleteLocalProgramme(MemTable& copy, SqlConnection& connection);
