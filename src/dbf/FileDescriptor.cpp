#include "dbf/FileDescriptor.h"

#include "dbf/DbfError.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

FileDescriptor::~FileDescriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

bool FileDescriptor::close()
{
    const int fd = m_fd;
    m_fd = -1;
    return ::close(fd) == 0;
}

namespace {

[[noreturn]] void refuseIrregular(const QString& path)
{
    throw DbfError(
        QStringLiteral("Файл %1 не є звичайним файлом (це канал, пристрій або папка); його не відкрито").arg(path));
}

}  // namespace

QString RealPathOf(int fd, const QString& path)
{
    char link[4096];
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(self.c_str(), link, sizeof link);
    constexpr std::string_view kRemoved = " (deleted)";
    if (n > 0 && n < ssize_t(sizeof link) && link[0] == '/'
        && !std::string_view(link, std::size_t(n)).ends_with(kRemoved))
        return QFile::decodeName(QByteArray(link, n));
    return QFileInfo(path).canonicalFilePath();
}

FileDescriptor OpenRegularFile(const QString& path, int flags, struct stat* status)
{
    const QByteArray name = QFile::encodeName(path);
    // A look at the name first opens nothing, so a device is never touched;
    // the look at the open file then holds even if the name changed between.
    struct stat st {};
    if (::stat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        refuseIrregular(path);
    FileDescriptor fd(::open(name.constData(), flags | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        const int err = errno;
        if (err == ENOENT)
            throw DbfError(QStringLiteral("Файл %1 не знайдено!").arg(path));
        if (err == ENXIO)  // a pipe with no reader, opened for writing
            refuseIrregular(path);
        throw DbfError(QStringLiteral("Файл %1: не вдалося відкрити (%2)").arg(path, systemError(err)));
    }
    if (::fstat(fd.get(), &st) != 0)
        throw DbfError(QStringLiteral("Файл %1: не вдалося відкрити (%2)").arg(path, systemError(errno)));
    if (!S_ISREG(st.st_mode))
        refuseIrregular(path);
    // The O_NONBLOCK the open needed stays: on a regular file it changes
    // nothing a read, a write or a lock does.
    if (status)
        *status = st;
    return fd;
}

QString ForeignEntryAt(const QString& path, SecondNames secondNames)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};  // nothing there (or nothing that can be looked at, which a write then names)
    const QString left = QStringLiteral("; його залишено як є, нічого не записано");
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("Файл %1 є посиланням на інший файл").arg(path) + left;
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("На місці файлу %1 стоїть папка; її залишено як є, нічого не записано").arg(path);
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("На місці файлу %1 стоїть канал, пристрій або сокет").arg(path) + left;
    if (st.st_nlink > 1 && secondNames == SecondNames::Refused)
        return QStringLiteral("Файл %1 має ще одне ім'я (жорстке посилання)").arg(path) + left;
    return {};
}

void RequireOwnName(const QString& path)
{
    if (const QString refusal = ForeignEntryAt(path); !refusal.isEmpty())
        throw DbfError(refusal);
}

FileDescriptor CreateOwnFile(const QString& path, int flags, mode_t mode, const QString& toldAs)
{
    const QByteArray name = QFile::encodeName(path);
    const auto create = [&] {
        return FileDescriptor(::open(name.constData(), flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    };
    FileDescriptor fd = create();
    if (fd.get() < 0 && errno == EEXIST) {
        RequireOwnName(path);
        // A leftover of a killed run: once it is gone the name is free,
        // unless something took it meanwhile, which the second try refuses.
        ::unlink(name.constData());
        fd = create();
        if (fd.get() < 0 && errno == EEXIST) {
            RequireOwnName(path);
            errno = EEXIST;
        }
    }
    if (fd.get() < 0)
        throw DbfError(QStringLiteral("Файл %1: не вдалося створити (%2)")
                           .arg(toldAs.isEmpty() ? path : toldAs, systemError(errno)));
    return fd;
}

namespace {

// Holders keep the lock for one statement, one transaction or one append,
// so half a minute means a holder that is stuck: better a message than a
// hang.
std::atomic<std::chrono::milliseconds::rep> lockWait{30000};

std::atomic<LockWaitNotice> lockWaitNotice{nullptr};

}  // namespace

void SetLockWait(std::chrono::milliseconds wait)
{
    lockWait = wait.count();
}

void SetLockWaitNotice(LockWaitNotice notice)
{
    lockWaitNotice = notice;
}

namespace {

// The record lock over the whole file, taken for the open file description
// as flock's lock is: the lock other programs on the system take (Samba for
// the Windows programs it serves, Wine, LibreOffice, sqlite-style tools),
// which never meets a flock. A write lock where the file is open for
// writing; a read lock where it is open only for reading, which keeps
// another's write lock out as well. False while another holds a lock that
// stands in the way; a file system that keeps no record locks has nothing
// to wait for, and counts as taken.
bool takeRecordLock(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    struct flock whole {};
    whole.l_type = flags >= 0 && (flags & O_ACCMODE) != O_RDONLY ? F_WRLCK : F_RDLCK;
    whole.l_whence = SEEK_SET;
    whole.l_start = 0;
    whole.l_len = 0;
    while (::fcntl(fd, F_OFD_SETLK, &whole) != 0) {
        if (errno == EINTR)
            continue;
        return errno != EAGAIN && errno != EACCES;
    }
    return true;
}

void dropRecordLock(int fd)
{
    struct flock whole {};
    whole.l_type = F_UNLCK;
    whole.l_whence = SEEK_SET;
    (void)::fcntl(fd, F_OFD_SETLK, &whole);
}

}  // namespace

bool TryLockExclusive(int fd)
{
    int rc;
    while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc != 0 && errno == EWOULDBLOCK)
        return false;
    if (takeRecordLock(fd))
        return true;
    if (rc == 0)
        ::flock(fd, LOCK_UN);
    errno = EWOULDBLOCK;
    return false;
}

void UnlockExclusive(int fd)
{
    dropRecordLock(fd);
    ::flock(fd, LOCK_UN);
}

bool LockExclusive(int fd)
{
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + milliseconds(lockWait.load());
    auto pause = milliseconds(1);
    bool waiting = false;
    while (!TryLockExclusive(fd)) {
        if (!waiting) {
            waiting = true;
            if (const LockWaitNotice notice = lockWaitNotice.load())
                notice();
        }
        if (steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, milliseconds(50));
    }
    return true;
}

bool ReadAt(int fd, char* data, std::size_t size, std::int64_t offset)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, data + done, size - done, offset + std::int64_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

bool WriteAt(int fd, const char* data, std::size_t size, std::int64_t offset)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, data + done, size - done, offset + std::int64_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

FileDescriptor CreateUnnamedFile(const QString& folder, mode_t mode)
{
    return FileDescriptor(::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
}

int NameUnnamedFile(int fd, const QString& target)
{
    // A link from the descriptor's entry in /proc is the one way to name it
    // that asks for no privilege.
    const QByteArray self = QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(fd);
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, QFile::encodeName(target).constData(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    return errno;
}

QString OwnStagePathOf(const QString& target)
{
    const QString mark = QStringLiteral("%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    return target + QLatin1Char('.') + mark + QStringLiteral(".new");
}

NewFileInPlace::NewFileInPlace(const QString& target, const QString& toldAs)
    : m_target(target), m_file(CreateUnnamedFile(QFileInfo(target).absolutePath()))
{
    if (m_file.get() >= 0)
        return;
    m_stage = target + QStringLiteral(".new");
    m_file = CreateOwnFile(m_stage, O_WRONLY, 0666, toldAs);
}

NewFileInPlace::~NewFileInPlace()
{
    if (!m_stage.isEmpty())
        ::unlink(QFile::encodeName(m_stage).constData());
}

int NewFileInPlace::putInPlace()
{
    if (::fsync(m_file.get()) != 0)
        return errno;
    if (m_stage.isEmpty()) {
        // A name of this call alone, which stands only until the rename.
        const QString stage = OwnStagePathOf(m_target);
        if (const int err = NameUnnamedFile(m_file.get(), stage))
            return err;
        m_stage = stage;
    }
    if (!m_file.close())
        return errno;
    const int err = RenameInPlace(m_stage, m_target);  // removes the stage on a failure
    m_stage.clear();
    return err;
}

int RenameInPlace(const QString& replacement, const QString& target)
{
    const QByteArray from = QFile::encodeName(replacement);
    if (::rename(from.constData(), QFile::encodeName(target).constData()) != 0) {
        const int err = errno;
        ::unlink(from.constData());
        return err;
    }
    SyncFolderOf(target);
    return 0;
}

void SyncFolderOf(const QString& path)
{
    const FileDescriptor folder(::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                                       O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0)
        ::fsync(folder.get());
}
