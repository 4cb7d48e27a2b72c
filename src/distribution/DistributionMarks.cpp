/*
 * Switches the Kvkd mark between 0 and 4 in the buffer: toggle for the current line, the other two
 * through one shared pass that turns one mark into the other and skips lines with a different
 * code.
 */
#include "distribution/DistributionMarks.h"

#include "db/MemTable.h"
#include "distribution/DistributionChecks.h"

namespace DistributionMarks {
namespace {

constexpr int kOrdinary = 0;
constexpr int kMarked = 4;

int markOf(const MemTable& lines, int row, int field)
{
    return int(CodeValue(lines.value(row, field)));
}

void replaceMarks(MemTable& lines, int from, int to)
{
    const int field = lines.fieldIndex(u"Kvkd");
    if (field < 0)
        return;
    for (int row = 0; row < lines.rowCount(); ++row) {
        if (markOf(lines, row, field) == from)
            lines.setValue(row, field, to);
    }
    // Reached even when no line changed; only a missing Kvkd column leaves the current line where
    // it was.
    lines.first();
}

}  // namespace

void toggle(MemTable& lines)
{
    const int row = lines.currentRow();
    const int field = lines.fieldIndex(u"Kvkd");
    if (row < 0 || field < 0)
        return;
    const int mark = markOf(lines, row, field);
    if (mark == kOrdinary)
        lines.setValue(row, field, kMarked);
    else if (mark == kMarked)
        lines.setValue(row, field, kOrdinary);
}

void markAll(MemTable& lines)
{
    replaceMarks(lines, kOrdinary, kMarked);
}

void clearAll(MemTable& lines)
{
    replaceMarks(lines, kMarked, kOrdinary);
}

}  // namespace DistributionMarks
