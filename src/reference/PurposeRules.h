#pragma once

#include "reference/GridDictionaryRules.h"

// The purpose book (Bnp.dbf in NDI, the data module's copy dxMemR_BNP, the
// window TfrmBnp): numbered texts of payment purposes, edited in the grid, with
// the row state in `Nomg`. A new text takes the table's highest number plus
// one; neither numbers nor texts are tested for repeats, so two rows may
// share a number, and a change or deletion then reaches the chosen row alone
// where the copy knows its record.

const GridDictionaryDefinition& PurposesGrid();

// The number a new text gets: the highest number of the table plus 1 (1 for
// an empty table). Throws DbfError.
qlonglong NextPurposeNumber(SqlConnection& connection);

// Loads dxMemR_BNP with every text (with their record numbers). A table that
// cannot be read is reported ("Файл Bnp.dbf не знайдено!") and the result is
// false.
bool LoadPurposes(const ReferenceSources& data);
