#pragma once

class MemTable;

// Marks of the register's rows (OP 4), kept in the buffers only. A stored
// row (OP 0 or empty) takes a mark; a marked row gives it back; new, changed
// and deleted rows are left alone.
namespace RegisterMarks {

// Toggles the mark of the current row.
void toggle(MemTable& buffer);
// Marks every stored row and makes the first row current.
void markAll(MemTable& buffer);
// Clears every mark and makes the first row current.
void clearAll(MemTable& buffer);
// The first marked row from the top, or -1.
int firstMarked(const MemTable& buffer);
int countMarked(const MemTable& buffer);

}  // namespace RegisterMarks
