#pragma once

#include "core/MemTableModel.h"

// What the grids of the distribution and orders registers build their
// columns of: the lines' fields that are corrected in the grid, and names
// repaired for the screen (the tables keep І and і as Latin letters).
namespace linecolumns {

using Column = MemTableModel::Column;

// A field corrected cell by cell, its value right-aligned where asked.
Column Corrected(const char* field, const char* caption, Qt::Alignment alignment = {});
// The column shows its names with their Ukrainian letters repaired.
Column Named(Column column);

}  // namespace linecolumns
