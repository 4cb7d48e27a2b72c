#pragma once

#include "core/MemTable.h"

#include <QString>

#include <exception>

// The commitment dialogs write one row of a data module buffer (dxMemR_ZU,
// dxMemR_ZF) and hand it to the register's save routine.

// One row written for a save. When the save fails, rollback() takes the row
// back to what it was: an appended row is removed, an edited row gets its
// old values (and its old OP) again, so the buffer never holds a row that
// its table does not, and saving again starts from where the first save did.
class BufferRowSave {
public:
    explicit BufferRowSave(MemTable& buffer) : m_buffer(buffer) {}

    void append();
    void edit();
    void post();
    void rollback();

private:
    MemTable& m_buffer;
    bool m_appending = false;
    int m_row = -1;
    MemRow m_before;
};

// The text of a failure for a message box.
QString FailureText(const std::exception& error);
