#pragma once

#include <sys/stat.h>

#include <QString>

#include <chrono>
#include <cstddef>
#include <cstdint>

// A descriptor of an open file (from ::open or ::openat), closed on every
// way out; a negative one stands for a failed open.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }
    // Hands the descriptor over to the caller, who closes it.
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    // Closes now and tells whether the close reported no error (a write the
    // kernel could not finish shows here).
    bool close();

private:
    int m_fd;
};

// Opens a table or an exchange file (`flags` as for ::open, without
// O_CREAT): only a regular file, or a link to one, is opened. A pipe, a
// device or a folder under a table's name is refused before anything waits
// on it (a pipe would hold the open until a writer came). Throws DbfError
// naming the file: "Файл <path> не знайдено!" when it is missing. The open
// file's status goes to `status` when given.
FileDescriptor OpenRegularFile(const QString& path, int flags, struct stat* status = nullptr);

// The real path of the file open at `fd` as `path`, links resolved: what
// the system tells of the descriptor, in one call, where a resolution of the
// path takes a call for each folder on the way; the path's own resolution
// where the system tells nothing usable (no /proc, a file removed since).
QString RealPathOf(int fd, const QString& path);

// Takes the exclusive lock of an open file, waiting while another holder
// has it, for half a minute at most (SetLockWait): false when that holder
// kept it all the while. The lock is two, taken together or not at all: the
// advisory lock (flock) the program's own writers keep to, and a record
// lock over the whole file (fcntl, held by the open file as flock's is),
// which other programs on the system take and which never meets a flock.
// A file system that keeps no such locks has nothing to wait for, and
// counts as taken.
bool LockExclusive(int fd);
// One try at it, without waiting: false (errno EWOULDBLOCK) while another
// holds either lock, and then neither is held.
bool TryLockExclusive(int fd);
// Lets go of both, before the file is closed (closing it lets go of them too).
void UnlockExclusive(int fd);
// How long LockExclusive waits for another holder, from now on, in this
// process: a test that holds a table's lock on purpose need not wait the
// half minute out.
void SetLockWait(std::chrono::milliseconds wait);
// Called, from the thread that waits, each time LockExclusive begins to
// wait for another holder (null: nothing is called): so that a test that
// holds a lock on purpose learns that the action it started now waits for
// it, and lets go only then.
using LockWaitNotice = void (*)();
void SetLockWaitNotice(LockWaitNotice notice);

// Reads `size` bytes at `offset`, again after a signal; false on an error or
// when the file ends first.
bool ReadAt(int fd, char* data, std::size_t size, std::int64_t offset);
// Writes `size` bytes at `offset`, again after a signal; false on an error
// (errno tells which).
bool WriteAt(int fd, const char* data, std::size_t size, std::int64_t offset);

// Why what stands at `path` is not a file of the program's own, which it may
// write over, replace by a rename or remove: a link (a symbolic one, or a
// second name of a file: a hard link, whose other name lies elsewhere), a
// folder, a pipe, a device or a socket. Empty when nothing stands there or
// a regular file of one name does. The text names the path and says that
// it is left as it is: whatever the program meant to write there, it does
// not write through another's name.
// With SecondNames::Passed a file of more than one name passes: for a look
// before the table's lock is taken, under which the program's own second
// name of a table (a killed backup's) is cleared away first.
enum class SecondNames { Refused, Passed };
QString ForeignEntryAt(const QString& path, SecondNames secondNames = SecondNames::Refused);
// The same as a refusal: throws DbfError with that text.
void RequireOwnName(const QString& path);

// A new file in `folder` that no name shows (O_TMPFILE), open for reading
// and writing: nothing of it is left when the process ends before it is
// named. Invalid, errno set, where none is made (a file system without such
// files, a folder that refuses it).
FileDescriptor CreateUnnamedFile(const QString& folder, mode_t mode = 0666);
// Whether the failure of CreateUnnamedFile says that the file system (or,
// with EISDIR, the kernel) makes no file without a name, rather than that
// the folder takes no new file.
bool NoUnnamedFiles(int err);
// How CreateUnnamedFile asks for such a file: from the system with 0, or
// answered with that number as a file system that makes none answers
// (EOPNOTSUPP), so that a test takes the way of such a file system.
void SetUnnamedFileAnswer(int err);
// Gives the unnamed file open at `fd` the name `target` unless anything
// stands there: 0 when it did, else why not (EEXIST: the name was taken).
int NameUnnamedFile(int fd, const QString& target);

// Beside `target`, a name no other call picks: its name, a random number
// and ".new". For a file no lock guards, so that nothing ever takes such a
// name for one of the program's own.
QString OwnStagePathOf(const QString& target);

// Beside `target`, the name a file of the program's own takes before it is
// put in the target's place, while the lock that guards the target is held
// (TableLock: the table's, or the table's whose copy or backup it is): the
// target's name, a mark of 16 hex digits and `ending` (".new"; ".old" for an
// earlier backup stepping aside). Half of the mark is random, made up once
// by the process (or, `fresh`, for this call alone, where the process's name
// is taken), the other half a check of it and of the target's name, so that
// a later run knows a file that a killed one left there as the program's own
// (RemoveOwnStagesOf), and takes no file put there by anyone else, whatever
// its name, for one. One name for all of a process's stages of a table keeps
// a connection whose statements fill them build after build at one table of
// that name, not one more each time.
QString MarkedStagePathOf(const QString& target, QStringView ending = u".new", bool fresh = false);
// Whether the entry `entry` of the target's folder bears such a name for
// `target` (its name in any letter case).
bool IsMarkedStageOf(const QString& entry, const QString& target, QStringView ending = u".new");
// Removes what killed runs of the program left beside `target` under such
// names: regular files only, and of a file of two names (a table's second
// name) only that name. Called with the lock that guards the target held,
// so that no live stage is among them. Nothing else is touched, and a
// failure is left for the next run.
void RemoveOwnStagesOf(const QString& target, QStringView ending = u".new");

// Whether a new file is made to outlive a crash: waited for on the disk, and
// its new name in the folder too; a work table, made anew before every use,
// spares both waits.
enum class Durability { Durable, Scratch };

// A new file to be put whole in the place of `target` (a table made before
// it takes its name, a copy that replaces one), open for reading and
// writing at fd() with the permissions `mode` less the creation mask. It
// is made where no name shows it, so that a run killed before it is named
// leaves nothing; where the file system makes no such file
// (NoUnnamedFiles), it is created exclusively under MarkedStagePathOf(target)
// from the start. It never takes a name anything stands at, so whatever the
// user or another program keeps beside the target stays as it is. Making one
// first clears away what killed runs left at such names (RemoveOwnStagesOf):
// whoever makes one holds the lock that guards the target, where the target
// has one. Failures are told under `toldAs` when it is given (the table a
// file beside it is written for). What is not put in place is removed.
class NewFileInPlace {
public:
    explicit NewFileInPlace(const QString& target, const QString& toldAs = {}, mode_t mode = 0666);
    ~NewFileInPlace();
    NewFileInPlace(NewFileInPlace&& other) noexcept;
    NewFileInPlace& operator=(NewFileInPlace&&) = delete;
    NewFileInPlace(const NewFileInPlace&) = delete;
    NewFileInPlace& operator=(const NewFileInPlace&) = delete;

    int fd() const { return m_file.get(); }
    // Gives the file its name beside the target now, if it has none yet,
    // and returns it: for statements that fill the file by its name, and
    // for a rename of the caller's own. Throws DbfError.
    QString name();
    // Puts the file in the target's place by one rename (RenameInPlace),
    // made durable first unless it is Scratch: 0 when it is there, else the
    // errno, nothing of the new file left.
    int putInPlace(Durability durability = Durability::Durable);
    // Tells that a rename of the caller's own (a replacement that keeps a
    // backup) put the named file in its place: nothing is removed at its end.
    void tookItsPlace() { m_stage.clear(); }

private:
    // name() without the throw: 0, else the errno.
    int giveName();

    QString m_target;
    QString m_toldAs;
    QString m_stage;  // the name it has before it is in place, if any
    FileDescriptor m_file;
};

// Puts the whole and durable file `replacement` in the place of `target` by
// one rename and waits until the folder holds the new name: the one step by
// which every file written beside its target takes its place. On a failure
// `replacement` is removed and the errno returned; 0 when it is in place.
int RenameInPlace(const QString& replacement, const QString& target);

// Waits until the folder entries of the file at `path` (a new name, a
// rename) are on the disk. A file system that cannot sync a folder has still
// made the change, so a failure here is not reported.
void SyncFolderOf(const QString& path);
