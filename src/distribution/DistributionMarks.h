#pragma once

class MemTable;

// Marks of the distribution lines for the exchange file (Kvkd 4), kept in
// the buffer only. An ordinary line (Kvkd 0 or empty) takes a mark, a
// marked line gives it back; a deleted line (3) is left alone. Nothing
// happens without a Kvkd column.
namespace DistributionMarks {

// Toggles the mark of the current line.
void toggle(MemTable& lines);
// Marks every ordinary line and makes the first line current.
void markAll(MemTable& lines);
// Clears every mark and makes the first line current.
void clearAll(MemTable& lines);

}  // namespace DistributionMarks
