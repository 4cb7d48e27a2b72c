#pragma once

#include "dbf/DbfError.h"

#include <QString>

#include <memory>

// The lock every writer of a table keeps to: the table file's exclusive
// lock (LockExclusive: flock, and a record lock over the whole file that
// other programs' record locks meet), which a statement holds while it writes
// (DbfFile::lock) and an action that replaces, rewrites or packs the whole
// file holds from before it reads the table to after its new file took the
// table's name (TableLock). So no other writer's change falls between the
// reading and the rename and is lost: a writer that waited for the lock
// meanwhile finds the table replaced and writes into the new file
// (DbfSource::lock).

// Refused after the wait: another writer kept the table's lock all the while.
class TableBusy : public DbfError {
public:
    explicit TableBusy(const QString& path);
};

// Takes the table's lock on `fd`, an open descriptor of the table at
// `path`, waiting while another holder has it (LockExclusive: half a minute
// at most); throws TableBusy, "Файл <path> зайнято іншою програмою; спробуйте
// ще раз пізніше", when that holder kept it all the while.
void LockTableFile(int fd, const QString& path);

// Holds the lock of the table at `path` for its lifetime, for an action on
// the whole file. Taking it waits as a statement does and throws TableBusy
// after the wait; a table replaced while it waited is locked as the new
// file; a statement whose writer died is put back first, so that what the
// action reads holds whole statements only. A table with no file yet has
// nothing to lock: an action that makes it holds nothing.
//
// Holds of one process on one file share its lock, so that an action may
// call another that takes it too. A statement of this process that writes
// the table meanwhile writes under the action's hold (heldFor), as a part
// of the action: waiting for it would be waiting for itself, since the lock
// belongs to the descriptor the action took it on. Another program's
// statement still waits until the action and such a statement are done.
class TableLock {
public:
    // Throws TableBusy, or DbfError naming the file when it cannot be opened.
    explicit TableLock(const QString& path);
    ~TableLock();
    TableLock(TableLock&&) noexcept;
    TableLock& operator=(TableLock&&) noexcept;
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;

    const QString& path() const { return m_path; }

    // The hold an action of this process keeps on the file open at `fd`,
    // or null when there is none. Whoever keeps what this returns keeps the
    // lock held with it, past the end of the action's own TableLock.
    static std::shared_ptr<const void> heldFor(int fd);

private:
    struct Hold;
    QString m_path;
    std::shared_ptr<Hold> m_hold;
};
