#include "dbf/DbfFileHandle.h"

#include "dbf/DbfError.h"
#include "dbf/FieldRefusal.h"
#include "dbf/FileDescriptor.h"
#include "dbf/TableLock.h"

#include <QFile>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

DbfFileHandle::~DbfFileHandle()
{
    close();
}

DbfFileHandle::DbfFileHandle(DbfFileHandle&& other) noexcept
{
    *this = std::move(other);
}

DbfFileHandle& DbfFileHandle::operator=(DbfFileHandle&& other) noexcept
{
    if (this != &other) {
        close();
        m_path = std::move(other.m_path);
        m_fd = other.m_fd;
        m_lockDepth = other.m_lockDepth;
        m_actionHold = std::move(other.m_actionHold);
        m_access = other.m_access;
        m_ownership = other.m_ownership;
        other.m_fd = -1;
    }
    return *this;
}

DbfFileHandle DbfFileHandle::open(const QString& path, Access access, Ownership ownership, struct stat& status)
{
    DbfFileHandle handle;
    handle.m_path = path;
    handle.m_access = access;
    handle.m_ownership = ownership;
    handle.m_fd = OpenRegularFile(path, access == Access::ReadWrite ? O_RDWR : O_RDONLY, &status).release();
    return handle;
}

void DbfFileHandle::close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

void DbfFileHandle::fail(const QString& what) const
{
    throw DbfError(QStringLiteral("Файл %1: %2 (%3)").arg(m_path, what, systemError(errno)));
}

void DbfFileHandle::requireWritable() const
{
    if (m_access == Access::ReadWrite)
        return;
    // Told as the user can act on it: why the file takes no writes (an
    // immutable file, a read-only medium, no right), not how it was opened.
    // The read-only mark first: to a privileged user it is all that stops
    // the write, to another the system's answer would only say "no right".
    FieldRefusal refusal{m_path.section(QLatin1Char('/'), -1), FieldRefusal::Reason::Protected};
    const QByteArray path = QFile::encodeName(m_path);
    struct stat st {};
    const bool marked = ::stat(path.constData(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    refusal.cause = marked || ::access(path.constData(), W_OK) == 0 ? 0 : errno;
    throw DbfError(refusal);
}

void DbfFileHandle::writeAt(const char* data, std::size_t size, std::int64_t offset, const QString& what)
{
    if (!WriteAt(m_fd, data, size, offset))
        fail(what);
}

void DbfFileHandle::lock()
{
    if (m_lockDepth == 0) {
        // An action of this process that holds the table (TableLock) holds
        // the lock for this write as well.
        m_actionHold = TableLock::heldFor(m_fd);
        if (!m_actionHold)
            LockTableFile(m_fd, m_path);
    }
    ++m_lockDepth;
}

bool DbfFileHandle::unlock()
{
    if (--m_lockDepth > 0)
        return false;
    if (m_actionHold)
        m_actionHold.reset();
    else
        UnlockExclusive(m_fd);
    return true;
}

bool DbfFileHandle::replacedOnDisk(const std::optional<DbfFileState>& opened) const
{
    struct stat st {};
    if (::stat(QFile::encodeName(m_path).constData(), &st) != 0)
        return true;
    return !opened || std::uint64_t(st.st_ino) != opened->inode || std::uint64_t(st.st_dev) != opened->device;
}
