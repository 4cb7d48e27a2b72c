#include "dbf/TableLock.h"

#include "dbf/DbfJournal.h"
#include "dbf/FileDescriptor.h"

#include <QFile>

#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

TableBusy::TableBusy(const QString& path)
    : DbfError(QStringLiteral("Файл %1 зайнято іншою програмою; спробуйте ще раз пізніше").arg(path))
{
}

void LockTableFile(int fd, const QString& path)
{
    if (!LockExclusive(fd))
        throw TableBusy(path);
}

namespace {

// A file as the system knows it, whatever the path to it.
using FileKey = std::pair<std::uint64_t, std::uint64_t>;

FileKey keyOf(const struct stat& st)
{
    return {std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)};
}

}  // namespace

// The lock of one file held by this process: released when its last holder
// lets it go, with the descriptor it was taken on. The holds of the process
// are found by their file.
struct TableLock::Hold {
    Hold(FileDescriptor descriptor, FileKey file) : fd(std::move(descriptor)), key(file) {}
    ~Hold()
    {
        const std::lock_guard guard(mutex);
        const auto it = held().find(key);
        if (it != held().end() && it->second.expired())
            held().erase(it);
    }

    static std::map<FileKey, std::weak_ptr<Hold>>& held()
    {
        static std::map<FileKey, std::weak_ptr<Hold>> holds;
        return holds;
    }
    static inline std::mutex mutex;

    FileDescriptor fd;
    FileKey key;
};

TableLock::TableLock(const QString& path) : m_path(path)
{
    const QByteArray name = QFile::encodeName(path);
    while (true) {
        struct stat named {};
        // No table there (or no folder for it): nothing to hold, and the
        // action that makes it names the cause itself.
        if (::stat(name.constData(), &named) != 0 && (errno == ENOENT || errno == ENOTDIR))
            return;
        struct stat st {};
        FileDescriptor fd = OpenRegularFile(path, O_RDONLY, &st);
        const FileKey key = keyOf(st);
        {
            const std::lock_guard guard(Hold::mutex);
            if (const auto it = Hold::held().find(key); it != Hold::held().end()) {
                if ((m_hold = it->second.lock()))
                    return;
            }
        }
        LockTableFile(fd.get(), path);
        // Replaced while we waited (another action put its new file in the
        // table's place): the lock to hold is the new file's.
        if (::stat(name.constData(), &named) != 0 || keyOf(named) != key)
            continue;
        // The journal lies beside the real file, which the name was just seen to be.
        const QString real = RealPathOf(fd.get(), path);
        const QString journal = dbfjournal::pathOfReal(real.isEmpty() ? path : real);
        if (dbfjournal::exists(journal))
            dbfjournal::rollBack(fd.get(), path, journal);
        m_hold = std::make_shared<Hold>(std::move(fd), key);
        const std::lock_guard guard(Hold::mutex);
        Hold::held()[key] = m_hold;
        return;
    }
}

std::shared_ptr<const void> TableLock::heldFor(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return nullptr;
    const std::lock_guard guard(Hold::mutex);
    const auto it = Hold::held().find(keyOf(st));
    return it == Hold::held().end() ? nullptr : it->second.lock();
}

TableLock::~TableLock() = default;
TableLock::TableLock(TableLock&&) noexcept = default;
TableLock& TableLock::operator=(TableLock&&) noexcept = default;
