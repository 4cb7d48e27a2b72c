#include "documents/RegisterMarks.h"

#include "core/MemTable.h"
#include "documents/DocumentTypes.h"

namespace RegisterMarks {
namespace {

RowState stateOf(const MemTable& buffer, int row, int op)
{
    return RowStateOf(buffer.value(row, op));
}

// Every row of one state gets another; the first row becomes current.
void replaceState(MemTable& buffer, RowState from, RowState to)
{
    const int op = buffer.fieldIndex(u"OP");
    if (op < 0)
        return;
    for (int row = 0; row < buffer.rowCount(); ++row) {
        if (stateOf(buffer, row, op) == from)
            buffer.setValue(row, op, OpValue(to));
    }
    buffer.first();
}

}  // namespace

void toggle(MemTable& buffer)
{
    const int row = buffer.currentRow();
    const int op = buffer.fieldIndex(u"OP");
    if (row < 0 || op < 0)
        return;
    const RowState state = stateOf(buffer, row, op);
    if (state == RowState::Stored)
        buffer.setValue(row, op, OpValue(RowState::Marked));
    else if (state == RowState::Marked)
        buffer.setValue(row, op, OpValue(RowState::Stored));
}

void markAll(MemTable& buffer)
{
    replaceState(buffer, RowState::Stored, RowState::Marked);
}

void clearAll(MemTable& buffer)
{
    replaceState(buffer, RowState::Marked, RowState::Stored);
}

int firstMarked(const MemTable& buffer)
{
    const int op = buffer.fieldIndex(u"OP");
    for (int row = 0; op >= 0 && row < buffer.rowCount(); ++row) {
        if (stateOf(buffer, row, op) == RowState::Marked)
            return row;
    }
    return -1;
}

int countMarked(const MemTable& buffer)
{
    const int op = buffer.fieldIndex(u"OP");
    int count = 0;
    for (int row = 0; op >= 0 && row < buffer.rowCount(); ++row) {
        if (stateOf(buffer, row, op) == RowState::Marked)
            ++count;
    }
    return count;
}

}  // namespace RegisterMarks
