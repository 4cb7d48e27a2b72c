#pragma once

// The open descriptor of a table file and what belongs to the handle, not
// to the table's contents: the path it was opened by, how and whose file it
// is, and the table's lock as this handle holds it (LockExclusive, or an
// action's TableLock). DbfFile reads and writes through it.

#include "dbf/DbfFileState.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

class DbfFileHandle {
public:
    enum class Access { ReadOnly, ReadWrite };
    // Whose file it is (DbfFile::Ownership).
    enum class Ownership { Own, Foreign };

    DbfFileHandle() = default;
    ~DbfFileHandle();
    DbfFileHandle(DbfFileHandle&& other) noexcept;
    DbfFileHandle& operator=(DbfFileHandle&& other) noexcept;
    DbfFileHandle(const DbfFileHandle&) = delete;
    DbfFileHandle& operator=(const DbfFileHandle&) = delete;

    // Opens the regular file at `path` (OpenRegularFile) and gives its
    // status in `status`; throws DbfError naming it.
    static DbfFileHandle open(const QString& path, Access access, Ownership ownership, struct stat& status);

    bool isOpen() const { return m_fd >= 0; }
    void close();
    int fd() const { return m_fd; }
    const QString& path() const { return m_path; }
    Ownership ownership() const { return m_ownership; }

    // Throws DbfError naming the file, `what` went wrong and errno's text.
    [[noreturn]] void fail(const QString& what) const;
    // Refuses a write to a file opened only for reading, told as the user
    // can act on it.
    void requireWritable() const;
    // Writes all of `data` at `offset`; fail(what) when it cannot.
    void writeAt(const char* data, std::size_t size, std::int64_t offset, const QString& what);

    // The table's lock (DbfFile::lock): nested holds share it. unlock()
    // tells whether it let go of it, the last hold ended.
    void lock();
    bool unlock();
    bool isLocked() const { return m_lockDepth > 0; }

    std::optional<DbfFileState> state() const { return filestate::ofOpen(m_fd); }
    // The stamp of a write just made (filestate::stampWrite).
    std::optional<DbfFileState> stampWrite() { return filestate::stampWrite(m_fd); }
    // True when the path now names another file than the one `opened`
    // describes, or no file at all.
    bool replacedOnDisk(const std::optional<DbfFileState>& opened) const;

private:
    QString m_path;
    int m_fd = -1;
    int m_lockDepth = 0;
    std::shared_ptr<const void> m_actionHold;  // the lock held through an action's TableLock
    Access m_access = Access::ReadOnly;
    Ownership m_ownership = Ownership::Own;
};
