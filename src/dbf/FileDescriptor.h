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

// Creates a new file at `path` (open with `flags`, O_WRONLY or O_RDWR, and
// the permissions `mode`) exclusively: never through a name that stands
// there already, so a link planted under the name leads nowhere. A regular
// file of one name there is what a killed run of the program left under a
// name of its own, and is removed first; anything else is refused as
// RequireOwnName refuses it and left as it is. Throws DbfError naming the
// file; a failure of the system is told under `toldAs` where one is given
// (the table a file beside it is written for).
FileDescriptor CreateOwnFile(const QString& path, int flags, mode_t mode, const QString& toldAs = {});

// A new file in `folder` that no name shows (O_TMPFILE): nothing of it is
// left when the process ends before it is named. Invalid, errno set, where
// none is made (a file system without such files, a folder that refuses it).
FileDescriptor CreateUnnamedFile(const QString& folder, mode_t mode = 0666);
// Gives the unnamed file open at `fd` the name `target` unless anything
// stands there: 0 when it did, else why not (EEXIST: the name was taken).
int NameUnnamedFile(int fd, const QString& target);

// Beside `target`, a name no other call picks: its name, a random number
// and ".new".
QString OwnStagePathOf(const QString& target);

// A new file to be put whole in the place of `target` (a table made before
// it takes its name): made where no name shows it, so that a run killed
// before it is in place leaves nothing; where the file system makes no such
// file, under "<target>.new" (CreateOwnFile, its refusals told under
// `toldAs`), which such a kill leaves. Open for writing at fd().
class NewFileInPlace {
public:
    explicit NewFileInPlace(const QString& target, const QString& toldAs = {});
    ~NewFileInPlace();
    NewFileInPlace(const NewFileInPlace&) = delete;
    NewFileInPlace& operator=(const NewFileInPlace&) = delete;

    int fd() const { return m_file.get(); }
    // Makes the file durable and puts it in the target's place by one
    // rename (RenameInPlace): 0 when it is there, else the errno, nothing
    // of the new file left.
    int putInPlace();

private:
    QString m_target;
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
