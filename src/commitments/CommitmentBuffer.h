#pragma once

#include "core/MemTable.h"

#include <QDate>
#include <QString>

#include <exception>
#include <functional>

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

// One save of a dialog: a new row appended with OP 2, or the current row
// edited with OP 1, filled by `write`, posted and handed to `save` with the
// row's registration date before the change (null for a new row). A failure
// is shown; a row that was not saved is rolled back. True when saved.
bool SaveBufferRow(MemTable& buffer, bool adding, const std::function<void(MemTable&)>& write,
                   const std::function<bool(const QDate& oldDater)>& save);

// The text of a failure for a message box.
QString FailureText(const std::exception& error);
