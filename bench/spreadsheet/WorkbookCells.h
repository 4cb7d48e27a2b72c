#pragma once

#include "ResultRows.h"

#include <QString>

// The orders' cells of a payment register's workbook, whoever made it, to
// be set beside another's.
namespace bench {

// The cells of the orders in the sheet of payment orders of a workbook:
// the rows from the fifth on, up to the totals' row, each from its first
// field to its last (the row's number, which the kit counts by a formula,
// aside), numbers by value, texts by their characters, dates (as the kit may
// store them, by their day) as day numbers, empty cells as nulls. Columns
// named by their letters. Empty when the workbook cannot be read.
ResultRows workbookRows(const QString& path);

}  // namespace bench
