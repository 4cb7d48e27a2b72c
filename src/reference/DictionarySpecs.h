#pragma once

#include "reference/GridDictionaryRules.h"
#include "reference/ItemDialogRules.h"

// The rules of each maintained dictionary: its dialog (fields, checks,
// messages, statements) or its in-grid columns (checks, statements). The
// windows that show them are described in ui/Dictionaries.h.

// Dialog-style dictionaries.
const ItemDialogSpec& FunctionalCodeDialog();   // Klvid.dbf, TfrmItemsAddKfk
const ItemDialogSpec& StateProgrammeDialog();   // Pklvid.dbf, TfrmItemsAddKpk
const ItemDialogSpec& LocalProgrammeDialog();   // PklvidMb.dbf, TfrmItemsAddKpkMb
const ItemDialogSpec& EconomicCodeDialog();     // Klstt.dbf, TfrmItemsAddkekv
const ItemDialogSpec& LocalDepartmentDialog();  // Kvk_mb.dbf, TfrmItemsAddKvkMb
const ItemDialogSpec& BankDialog();             // Bnk.dbf, TfrmItemsAddBnk (adds only)

// Dictionaries edited in the grid.
const GridDictionarySpec& FundCodesGrid();  // Rsk.dbf
const GridDictionarySpec& BanksGrid();      // Bnk.dbf: changes only, no row state

// The deletion of a local programme (maintenance only): the current row of
// the copy leaves the copy and the table at once, without a question; a row
// whose code is 0 or empty is left alone. False when nothing was deleted.
bool DeleteLocalProgramme(MemTable& copy, SqlConnection& connection);
