#include "core/files/SafeFiles.h"

#include "dbf/DbfError.h"
#include "dbf/DbfHeader.h"
#include "dbf/DbfJournal.h"
#include "dbf/FileDescriptor.h"
#include "dbf/TableLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace safefiles {

QString causeOf(int err)
{
    return systemError(err);
}

namespace {

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// Copies the whole contents in the kernel where it can, else through a buffer.
bool copyContents(int in, int out)
{
    bool kernelCopy = true;
    std::vector<char> buffer;
    while (true) {
        if (kernelCopy) {
            const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, std::size_t(1) << 30, 0);
            if (n > 0)
                continue;
            if (n == 0)
                return true;
            if (errno == EINTR)
                continue;
            if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
                return false;
            kernelCopy = false;  // not between these files: copy through memory
            buffer.resize(std::size_t(1) << 20);
        }
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, buffer.data() + done, std::size_t(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                return false;
            done += put;
        }
    }
}

// Set in a process forked from one whose removals thread runs: the thread
// stayed behind, and its lock may have been held at the fork.
std::atomic<bool> forkedFromRemovals{false};

void markForked()
{
    forkedFromRemovals = true;
}

// Files being deleted in the background, one after another by a thread that
// is started with the first of them and kept for the ones that follow: a
// thread started for each would cost a pack of a small table more than the
// rest of its work outside the disk's. Whatever is left at exit is waited for.
// A forked process deletes its files at once instead.
class Removals {
public:
    ~Removals()
    {
        if (forkedFromRemovals)
            return;
        std::unique_lock lock(m_mutex);
        m_stopping = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return !m_running; });
    }
    void start(const QString& path)
    {
        QByteArray name = native(path);
        if (forkedFromRemovals) {
            ::unlink(name.constData());
            return;
        }
        const std::lock_guard lock(m_mutex);
        m_waiting.push_back(std::move(name));
        if (!m_running) {
            m_running = true;
            ::pthread_atfork(nullptr, nullptr, &markForked);
            std::thread([this] { run(); }).detach();
        }
        m_changed.notify_all();
    }
    void wait()
    {
        if (forkedFromRemovals)
            return;
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_waiting.empty() && !m_removing; });
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return !m_waiting.empty() || m_stopping; });
            if (m_waiting.empty())
                break;
            const QByteArray name = std::move(m_waiting.front());
            m_waiting.pop_front();
            m_removing = true;
            lock.unlock();
            ::unlink(name.constData());
            lock.lock();
            m_removing = false;
            m_changed.notify_all();
        }
        m_running = false;
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QByteArray> m_waiting;
    bool m_removing = false;
    bool m_running = false;  // the thread is started once, at the first removal
    bool m_stopping = false;
};

Removals& removals()
{
    static Removals instance;
    return instance;
}

}  // namespace

void removeInBackground(const QString& path)
{
    removals().start(path);
}

void waitForRemovals()
{
    removals().wait();
}

namespace {

// Before a copy of `source`: an unfinished statement of the program's put
// back, or, in a file the program was handed, refused.
void settleBeforeCopy(const QString& source, DbfFile::Ownership whose)
{
    if (whose == DbfFile::Ownership::Own)
        dbfjournal::recover(source);
    else
        dbfjournal::refuseUnfinished(source, dbfjournal::pathOf(source));
}

// The permissions a copy of a file whose status is `source` is made with,
// before the creation mask: who may read and write it as the source says,
// its user always, and nobody runs it (a table or an exchange file is no
// program, whatever a medium shows of its files: FAT, all of them as such).
mode_t copyModeOf(const struct stat& source)
{
    return (source.st_mode & 0666) | S_IRUSR | S_IWUSR;
}

// The file `source` open for a copy: an unfinished statement of its put
// back first (settleBeforeCopy), its status in `status`.
FileDescriptor openForCopy(const QString& source, DbfFile::Ownership whose, struct stat& status)
{
    settleBeforeCopy(source, whose);
    FileDescriptor in = OpenRegularFile(source, O_RDONLY);
    ::fstat(in.get(), &status);
    return in;
}

[[noreturn]] void failCopy(const QString& source, const QString& target, int err)
{
    throw DbfError(QStringLiteral("Файл %1: не вдалося скопіювати в %2 (%3)").arg(source, target, causeOf(err)));
}

// How link() is answered: 0 as the system answers it, else that errno.
std::atomic<int> hardLinkAnswer{0};

int makeSecondName(const QByteArray& from, const QByteArray& to)
{
    if (const int err = hardLinkAnswer.load()) {
        errno = err;
        return -1;
    }
    return ::link(from.constData(), to.constData());
}

// Gives the new file open at `fd`, which takes the place of the file whose
// status is `old`, that file's permissions and group: a table or a print
// the users of a folder share through its group stays shared so, and one
// kept from others stays kept. Where the group cannot be given (one the
// user is not in), the group's bits are only those both files grant, so
// that the group the new file has gains nothing the old one did not give.
void takePermissionsOf(int fd, const struct stat& old)
{
    mode_t mode = old.st_mode & 0777;
    struct stat made {};
    if (::fstat(fd, &made) == 0 && made.st_gid != old.st_gid && ::fchown(fd, uid_t(-1), old.st_gid) != 0)
        mode &= ~S_IRWXG | made.st_mode;
    ::fchmod(fd, mode);
}

}  // namespace

void setHardLinkAnswer(int err)
{
    hardLinkAnswer = err;
}

NewFileInPlace copyToStage(const QString& source, const QString& target, DbfFile::Ownership whose)
{
    struct stat st {};
    const FileDescriptor in = openForCopy(source, whose, st);
    NewFileInPlace stage(target, target, copyModeOf(st));
    if (!copyContents(in.get(), stage.fd()))
        failCopy(source, target, errno);
    return stage;
}

namespace {

// Copies `source` over `target` through a new file put in its place.
void copyOver(const QString& source, const QString& target, DbfFile::Ownership whose, Durability durability)
{
    requireOwnTarget(target);
    NewFileInPlace stage = copyToStage(source, target, whose);
    // Whatever took the target's name meanwhile is looked at again.
    requireOwnTarget(target);
    if (const int err = stage.putInPlace(durability))
        throw DbfError(QStringLiteral("Файл %1: не вдалося записати (%2)").arg(target, causeOf(err)));
}

}  // namespace

void copyScratchFile(const QString& source, const QString& target)
{
    // One rename, so that a connection that has the old table open reads
    // the new one; neither the file nor the folder is waited for.
    copyOver(source, target, DbfFile::Ownership::Own, Durability::Scratch);
}

void removeQuietly(const QString& path)
{
    const QByteArray name = native(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1)
        ::unlink(name.constData());
}

void syncFile(const QString& path)
{
    FileDescriptor fd(::open(native(path).constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0 || ::fsync(fd.get()) != 0)
        throw DbfError(QStringLiteral("Файл %1: помилка запису на диск (%2)").arg(path, causeOf(errno)));
}

void copyFile(const QString& source, const QString& target, DbfFile::Ownership whose)
{
    copyOver(source, target, whose, Durability::Durable);
}

bool IsStagedCopy(const QString& fileName)
{
    const QLatin1String staged(".new");
    if (!fileName.endsWith(staged))
        return false;
    QString copied = fileName.chopped(staged.size());
    // The mark of the stage's name, when there is one.
    constexpr qsizetype kMark = 16;
    if (copied.size() > kMark + 1 && copied.at(copied.size() - kMark - 1) == QLatin1Char('.')) {
        const QString mark = copied.right(kMark);
        if (std::all_of(mark.begin(), mark.end(), [](QChar c) { return c.isDigit() || (c >= u'a' && c <= u'f'); }))
            copied.chop(kMark + 1);
    }
    return copied.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive);
}

bool mayWriteOver(const QString& path)
{
    const QByteArray name = native(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return true;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && ::access(name.constData(), W_OK) == 0;
}

namespace {

// Gives `staged` the name `target` unless a file has that name: 0 when it
// did, else why not (EEXIST: the name was taken).
int renameWithoutReplacing(const QString& staged, const QString& target)
{
    const QByteArray from = native(staged);
    const QByteArray to = native(target);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
    // A file system that renames only over whatever is there: a second name
    // is never given over an existing one either.
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    ::unlink(from.constData());
    return 0;
}

std::atomic<NamingNotice> namingNotice{nullptr};

}  // namespace

void setUnnamedFileAnswer(int err)
{
    SetUnnamedFileAnswer(err);
}

void setNamingNotice(NamingNotice notice)
{
    namingNotice = notice;
}

namespace {

// Writes a new file's contents by `write` and makes them durable; on any
// failure the stage goes (`dropStaged`) and `failed` words what is thrown.
void writeDurably(int fd, const std::function<bool(int fd)>& write, const std::function<void()>& dropStaged,
                  const std::function<DbfError(int err)>& failed)
{
    bool written = false;
    try {
        written = write(fd);
    } catch (...) {
        dropStaged();
        throw;
    }
    if (!written || ::fsync(fd) != 0) {
        const int err = errno;
        dropStaged();
        throw failed(err);
    }
}

// Writes a new file for `target` that no lock guards, its contents by
// `write`, and puts it in the target's place. The contents go into a file
// no name shows until they are durable, so that a run killed meanwhile
// leaves nothing; it then takes a name of this call alone and at once the
// target's, so that the stage stands only between those two steps. Where
// no such file is made (a file system without them, a folder that refuses
// it), the file is made under that name from the start, and a kill leaves
// it there. The file is made with `mode` less the creation mask, or with
// the permissions and group of the file it replaces (`replaced`: its
// status) when there is one. `failed` words a failure of the contents.
void writeOver(const QString& target, mode_t mode, const struct stat* replaced,
               const std::function<bool(int fd)>& write, const std::function<DbfError(int err)>& failed)
{
    const QString staged = OwnStagePathOf(target);
    FileDescriptor out = CreateUnnamedFile(QFileInfo(target).absolutePath(), mode);
    const bool unnamed = out.get() >= 0;
    if (!unnamed) {
        out = FileDescriptor(::open(native(staged).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                    mode));
        if (out.get() < 0)
            throw failed(errno);
    }
    if (replaced)
        takePermissionsOf(out.get(), *replaced);
    const auto dropStaged = [&] {
        if (!unnamed)
            removeQuietly(staged);
    };
    writeDurably(out.get(), write, dropStaged, failed);
    if (unnamed) {
        if (const int err = NameUnnamedFile(out.get(), staged))
            throw failed(err);
    } else if (!out.close()) {
        const int err = errno;
        dropStaged();
        throw failed(err);
    }
    moveInPlace(staged, target);
}

}  // namespace

void copyFileUnlocked(const QString& source, const QString& target, DbfFile::Ownership whose)
{
    RequireOwnName(target);
    struct stat st {};
    const FileDescriptor in = openForCopy(source, whose, st);
    // An earlier file at the name (one handed over before) is replaced as
    // any file written over is: its permissions and group stay.
    struct stat earlier {};
    const bool existed = ::stat(native(target).constData(), &earlier) == 0;
    writeOver(
        target, copyModeOf(st), existed ? &earlier : nullptr, [&](int out) { return copyContents(in.get(), out); },
        [&](int err) {
            return DbfError(
                QStringLiteral("Файл %1: не вдалося скопіювати в %2 (%3)").arg(source, target, causeOf(err)));
        });
}

void writeWholeFile(const QString& target, const std::function<bool(int fd)>& write)
{
    RequireOwnName(target);
    // A rename in a folder open to writing would replace a file nobody may
    // write all the same.
    if (!mayWriteOver(target))
        throw DbfError(QStringLiteral("Файл %1 лише для читання; його залишено як є").arg(target));
    struct stat st {};
    // The old file's permissions whole, which the creation mask would cut,
    // and its group.
    const bool existed = ::stat(native(target).constData(), &st) == 0;
    writeOver(target, 0666, existed ? &st : nullptr, write, [&](int err) {
        return DbfError(QStringLiteral("Файл %1: помилка запису (%2)").arg(target, causeOf(err)));
    });
}

void writeWholeFile(const QString& target, const QByteArray& bytes)
{
    writeWholeFile(target, [&](int fd) { return WriteAt(fd, bytes.constData(), std::size_t(bytes.size()), 0); });
}

namespace {

// A new file whose contents are written and durable before it takes a name
// in one step that fails while anything stands there: a file no name shows,
// or, where the file system makes none, one under a name of its own beside
// the first name it is meant for (`staged`), removed on every way out but
// its naming.
struct UnnamedFile {
    FileDescriptor fd{-1};
    QString staged;

    void drop() const
    {
        if (!staged.isEmpty())
            removeQuietly(staged);
    }
};

// Writes the contents of a new file meant for `first` (and, by its folder,
// names beside it) by `write`, with the permissions `mode` less the
// creation mask. `failed` words what is thrown.
UnnamedFile writeUnnamed(const QString& first, mode_t mode, const std::function<bool(int fd)>& write,
                         const std::function<DbfError(int err)>& failed)
{
    UnnamedFile file;
    file.fd = CreateUnnamedFile(QFileInfo(first).absolutePath(), mode);
    if (file.fd.get() < 0) {
        if (!NoUnnamedFiles(errno))
            throw failed(errno);
        file.staged = OwnStagePathOf(first);
        file.fd = FileDescriptor(::open(native(file.staged).constData(),
                                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (file.fd.get() < 0)
            throw failed(errno);
    }
    writeDurably(
        file.fd.get(), write, [&] { file.drop(); }, failed);
    return file;
}

// Gives the written file the name `name` unless anything stands there,
// and waits until the folder holds it: 0 when it did, else why not
// (EEXIST: the name was taken, and the file is still to be named or
// dropped).
int nameWritten(const UnnamedFile& file, const QString& name)
{
    if (const NamingNotice notice = namingNotice.load())
        notice(name);
    const int err =
        file.staged.isEmpty() ? NameUnnamedFile(file.fd.get(), name) : renameWithoutReplacing(file.staged, name);
    if (err == 0)
        SyncFolderOf(name);
    return err;
}

}  // namespace

QString writeNewFile(const std::function<QString(int n)>& nameFor, const std::function<bool(int fd)>& write,
                     const QString& failure)
{
    const QString first = nameFor(1);
    const auto failed = [&](int err) { return DbfError(failure.arg(first, causeOf(err))); };
    const UnnamedFile file = writeUnnamed(first, 0666, write, failed);
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? first : nameFor(n);
        const int err = nameWritten(file, name);
        if (err == 0)
            return name;
        if (err != EEXIST) {
            file.drop();
            throw failed(err);
        }
    }
}

bool createExclusively(const QString& target, const std::function<bool(int fd)>& write, mode_t mode)
{
    const auto failed = [&](int err) {
        return DbfError(QStringLiteral("Файл %1: не вдалося створити (%2)").arg(target, causeOf(err)));
    };
    const UnnamedFile file = writeUnnamed(target, mode, write, failed);
    const int err = nameWritten(file, target);
    if (err == 0)
        return true;
    file.drop();
    // A table another program made first is used; a link or the like
    // planted under the name is no table of anyone's.
    if (err == EEXIST) {
        RequireOwnName(target);
        return false;
    }
    throw failed(err);
}

bool createCopyExclusively(const QString& source, const QString& target)
{
    struct stat st {};
    const FileDescriptor in = openForCopy(source, DbfFile::Ownership::Own, st);
    return createExclusively(
        target, [&](int out) { return copyContents(in.get(), out); }, copyModeOf(st));
}

namespace {

// The bytes of an empty table of `fields` meant for `target`, refused
// (DbfError naming it) for a field no table can hold.
QByteArray emptyTableBytes(const QString& target, const DbfFieldDefs& fields, std::uint8_t codePageMark)
{
    for (const DbfFieldDef& def : fields)
        checkFieldDef(def, target);
    QByteArray bytes = DbfHeader::build(fields, codePageMark, QDate::currentDate());
    bytes.append(kDbfEndOfFile);
    return bytes;
}

}  // namespace

bool createEmptyTableExclusively(const QString& target, const DbfFieldDefs& fields, std::uint8_t codePageMark)
{
    const QByteArray bytes = emptyTableBytes(target, fields, codePageMark);
    return createExclusively(target,
                             [&](int fd) { return WriteAt(fd, bytes.constData(), std::size_t(bytes.size()), 0); });
}

NewFileInPlace emptyTableStage(const QString& target, const DbfFieldDefs& fields, std::uint8_t codePageMark)
{
    const QByteArray bytes = emptyTableBytes(target, fields, codePageMark);
    NewFileInPlace stage(target);
    if (!WriteAt(stage.fd(), bytes.constData(), std::size_t(bytes.size()), 0))
        throw DbfError(QStringLiteral("Файл %1: помилка запису (%2)").arg(target, causeOf(errno)));
    return stage;
}

void moveInPlace(const QString& replacement, const QString& target)
{
    try {
        requireOwnTarget(target);
    } catch (const DbfError&) {
        removeQuietly(replacement);
        throw;
    }
    if (const int err = RenameInPlace(replacement, target))
        throw DbfError(QStringLiteral("Файл %1: не вдалося записати (%2)").arg(target, causeOf(err)));
}

void requireOwnTarget(const QString& target)
{
    // A replacement killed after the old table took its second name leaves
    // that name, "<table's name>.Bak" in any letter case (each action names
    // its backup so) with a mark of the program's own: the table's own file
    // under the backup's stage, cleared away, so that the table is one of
    // one name again.
    struct stat table {};
    if (::lstat(native(target).constData(), &table) == 0 && S_ISREG(table.st_mode) && table.st_nlink == 2) {
        const QFileInfo info(target);
        RemoveOwnStagesOf(info.dir().filePath(info.completeBaseName() + QStringLiteral(".bak")));
    }
    RequireOwnName(target);
}

void requireReplaceable(const QString& table, const QString& backup)
{
    requireOwnTarget(table);
    RequireOwnName(backup);
    // The old table's second name and the backup before it, as a killed
    // replacement left them.
    RemoveOwnStagesOf(backup, u".new");
    RemoveOwnStagesOf(backup, u".old");
}

namespace {

// Gives the file at `from` the name `to` unless anything stands there, as
// renameWithoutReplacing does, or, when something does, a name like it of
// this call alone (MarkedStagePathOf(`target`, `ending`)): returns the name
// it took, empty with errno set when it took none.
QString renameToStage(const QString& from, const QString& target, QStringView ending)
{
    for (const bool fresh : {false, true, true}) {
        const QString to = MarkedStagePathOf(target, ending, fresh);
        const int err = renameWithoutReplacing(from, to);
        if (err == 0)
            return to;
        errno = err;
        if (err != EEXIST)
            break;
    }
    return {};
}

// The backup's new file: a second name of the table's very file, beside the
// backup (a hard link costs nothing); where the file system has no links, a
// durable copy of it. Empty, errno set, when neither can be made.
QString secondNameOf(const QString& table, const QString& backup, std::optional<NewFileInPlace>& copy)
{
    for (const bool fresh : {false, true, true}) {
        const QString staged = MarkedStagePathOf(backup, u".new", fresh);
        if (makeSecondName(native(table), native(staged)) == 0)
            return staged;
        const int err = errno;
        if (err == EEXIST)
            continue;
        if (err != EPERM && err != EXDEV && err != EOPNOTSUPP && err != EMLINK && err != ENOSYS)
            return {};
        copy.emplace(copyToStage(table, backup));
        if (::fsync(copy->fd()) != 0)
            return {};
        return copy->name();
    }
    errno = EEXIST;
    return {};
}

}  // namespace

void replaceKeepingBackup(const TableLock& lock, NewFileInPlace& replacement, const QString& backup)
{
    // Under the lock no journal is left (TableLock put back a dead writer's
    // statement): the backup holds whole statements.
    const QString& table = lock.path();
    requireReplaceable(table, backup);
    // The new file shares and keeps from others what the table did, made
    // as it was by this user, from a template or a file on a medium.
    struct stat old {};
    if (::stat(native(table).constData(), &old) == 0)
        takePermissionsOf(replacement.fd(), old);
    if (::fsync(replacement.fd()) != 0)
        throw DbfError(QStringLiteral("Файл %1: помилка запису на диск (%2)").arg(table, causeOf(errno)));
    const QString incoming = replacement.name();
    // The old file gets a second name first, which keeps the very file that
    // was the table.
    std::optional<NewFileInPlace> copy;
    const QString staged = secondNameOf(table, backup, copy);
    if (staged.isEmpty())
        throw DbfError(QStringLiteral("Файл %1: не вдалося зберегти копію %2 (%3)").arg(table, backup, causeOf(errno)));
    if (copy)
        copy->tookItsPlace();  // removed below by its name on every way

    // The one step that changes the table: its name moves to the new file.
    // The folder is synced once, after the backup's names below: whichever
    // of these renames a crash before that keeps, the table's name holds
    // either the old file or the new one (synced before), and the backup's
    // names whole files, so a sync between them would only cost the wait.
    if (::rename(native(incoming).constData(), native(table).constData()) != 0) {
        const int err = errno;
        // The second name of the table, or its copy: the program's own.
        ::unlink(native(staged).constData());
        throw DbfError(QStringLiteral("Файл %1: не вдалося замінити (%2)").arg(table, causeOf(err)));
    }
    replacement.tookItsPlace();

    // The backup of the time before steps aside and is deleted in the
    // background: on a disk that discards freed blocks, deleting a big file
    // takes about as long as copying it.
    struct stat earlier {};
    const bool hadBackup = ::lstat(native(backup).constData(), &earlier) == 0;
    const QString previous = hadBackup ? renameToStage(backup, backup, u".old") : QString();
    if (::rename(native(staged).constData(), native(backup).constData()) != 0) {
        const int err = errno;
        if (!previous.isEmpty())
            ::rename(native(previous).constData(), native(backup).constData());
        SyncFolderOf(table);  // the table was replaced all the same
        throw DbfError(QStringLiteral("Файл %1 оновлено, але його попередню копію не вдалося назвати %2 (%3); "
                                      "вона лишилася у файлі %4")
                           .arg(table, backup, causeOf(err), staged));
    }
    SyncFolderOf(table);
    if (QFileInfo(backup).absolutePath() != QFileInfo(table).absolutePath())
        SyncFolderOf(backup);
    if (!previous.isEmpty())
        removeInBackground(previous);
}

void requireOwnFolder(const QString& folder)
{
    struct stat st {};
    if (::lstat(native(folder).constData(), &st) != 0)
        return;
    if (S_ISLNK(st.st_mode))
        throw DbfError(QStringLiteral("Папка %1 є посиланням на іншу папку; її залишено як є, нічого не записано")
                           .arg(QDir::toNativeSeparators(folder)));
    if (!S_ISDIR(st.st_mode))
        throw DbfError(QStringLiteral("На місці папки %1 стоїть файл; його залишено як є, нічого не записано")
                           .arg(QDir::toNativeSeparators(folder)));
}

}  // namespace safefiles
