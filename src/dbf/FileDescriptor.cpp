#include "dbf/FileDescriptor.h"

#include "dbf/DbfError.h"

#include <QFile>
#include <QFileInfo>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <dirent.h>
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

namespace {

std::atomic<int> unnamedFileAnswer{0};

}  // namespace

void SetUnnamedFileAnswer(int err)
{
    unnamedFileAnswer = err;
}

FileDescriptor CreateUnnamedFile(const QString& folder, mode_t mode)
{
    if (const int err = unnamedFileAnswer.load()) {
        errno = err;
        return FileDescriptor(-1);
    }
    return FileDescriptor(::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
}

bool NoUnnamedFiles(int err)
{
    return err == EOPNOTSUPP || err == EISDIR;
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

namespace {

constexpr qsizetype kMarkHalf = 8;

QString hex32(quint32 value)
{
    return QStringLiteral("%1").arg(value, kMarkHalf, 16, QLatin1Char('0'));
}

// The check half of a mark: of its random half and of the target's name in
// any letter case, so that it holds whichever spelling finds the table.
QString markCheck(QStringView random, const QString& targetName)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayLiteral("own stage\n"));
    hash.addData(random.toLatin1());
    hash.addData(targetName.toLower().toUtf8());
    const QByteArray sum = hash.result();
    return hex32(qFromBigEndian<quint32>(sum.constData()));
}

bool isLowerHex(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit() || (c >= u'a' && c <= u'f'); });
}

}  // namespace

QString MarkedStagePathOf(const QString& target, QStringView ending, bool fresh)
{
    static const QString processRandom = hex32(QRandomGenerator::system()->generate());
    const QString random = fresh ? hex32(QRandomGenerator::system()->generate()) : processRandom;
    return target + QLatin1Char('.') + random + markCheck(random, QFileInfo(target).fileName()) + ending.toString();
}

bool IsMarkedStageOf(const QString& entry, const QString& target, QStringView ending)
{
    const QString name = QFileInfo(target).fileName();
    const qsizetype length = name.size() + 1 + 2 * kMarkHalf + ending.size();
    if (entry.size() != length || !entry.startsWith(name, Qt::CaseInsensitive)
        || entry.at(name.size()) != QLatin1Char('.') || !QStringView(entry).endsWith(ending))
        return false;
    const QStringView random = QStringView(entry).mid(name.size() + 1, kMarkHalf);
    const QStringView check = QStringView(entry).mid(name.size() + 1 + kMarkHalf, kMarkHalf);
    return isLowerHex(random) && check == markCheck(random, name);
}

void RemoveOwnStagesOf(const QString& target, QStringView ending)
{
    const QString folder = QFileInfo(target).absolutePath();
    DIR* listing = ::opendir(QFile::encodeName(folder).constData());
    if (!listing)
        return;
    std::vector<QByteArray> left;
    while (const dirent* e = ::readdir(listing)) {
        if (IsMarkedStageOf(QFile::decodeName(e->d_name), target, ending))
            left.push_back(QFile::encodeName(folder) + '/' + e->d_name);
    }
    ::closedir(listing);
    for (const QByteArray& path : left) {
        struct stat st {};
        if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(path.constData());
    }
}

NewFileInPlace::NewFileInPlace(const QString& target, const QString& toldAs, mode_t mode)
    : m_target(target), m_toldAs(toldAs.isEmpty() ? target : toldAs), m_file(-1)
{
    RemoveOwnStagesOf(target);
    m_file = CreateUnnamedFile(QFileInfo(target).absolutePath(), mode);
    if (m_file.get() >= 0)
        return;
    int err = errno;
    if (!NoUnnamedFiles(err))
        throw DbfError(QStringLiteral("Файл %1: не вдалося створити (%2)").arg(m_toldAs, systemError(err)));
    // A name of the program's own from the start; one that something took
    // already is passed by for another.
    for (const bool fresh : {false, true, true}) {
        const QString stage = MarkedStagePathOf(target, u".new", fresh);
        m_file = FileDescriptor(::open(QFile::encodeName(stage).constData(),
                                       O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (m_file.get() >= 0) {
            m_stage = stage;
            return;
        }
        err = errno;
        if (err != EEXIST)
            break;
    }
    throw DbfError(QStringLiteral("Файл %1: не вдалося створити (%2)").arg(m_toldAs, systemError(err)));
}

NewFileInPlace::NewFileInPlace(NewFileInPlace&& other) noexcept
    : m_target(std::move(other.m_target)),
      m_toldAs(std::move(other.m_toldAs)),
      m_stage(std::exchange(other.m_stage, QString())),
      m_file(std::move(other.m_file))
{
}

NewFileInPlace::~NewFileInPlace()
{
    if (!m_stage.isEmpty())
        ::unlink(QFile::encodeName(m_stage).constData());
}

int NewFileInPlace::giveName()
{
    if (!m_stage.isEmpty())
        return 0;
    int err = EEXIST;
    for (const bool fresh : {false, true, true}) {
        const QString stage = MarkedStagePathOf(m_target, u".new", fresh);
        err = NameUnnamedFile(m_file.get(), stage);
        if (err == 0) {
            m_stage = stage;
            return 0;
        }
        if (err != EEXIST)
            break;
    }
    return err;
}

QString NewFileInPlace::name()
{
    if (const int err = giveName())
        throw DbfError(QStringLiteral("Файл %1: не вдалося створити (%2)").arg(m_toldAs, systemError(err)));
    return m_stage;
}

int NewFileInPlace::putInPlace(Durability durability)
{
    const bool durable = durability == Durability::Durable;
    if (durable && ::fsync(m_file.get()) != 0)
        return errno;
    if (const int err = giveName())
        return err;
    if (!m_file.close())
        return errno;
    const QString stage = std::exchange(m_stage, QString());
    if (durable)
        return RenameInPlace(stage, m_target);  // removes the stage on a failure
    const QByteArray from = QFile::encodeName(stage);
    if (::rename(from.constData(), QFile::encodeName(m_target).constData()) != 0) {
        const int err = errno;
        ::unlink(from.constData());
        return err;
    }
    return 0;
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
