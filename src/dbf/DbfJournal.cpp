#include "dbf/DbfJournal.h"

#include "dbf/DbfError.h"
#include "dbf/DbfHeader.h"
#include "dbf/FileDescriptor.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The journal file, numbers little-endian:
//
//     "DBFJRNL1", or "DBFJRNL2" for a table of a commit across tables   8 bytes
//     "DBFJRNL2" only: the commit (its number, record and journals, as below)
//     file size to cut back to        8
//     number of runs                  4
//     per run: offset 8, length 4, the bytes
//     FNV-1a hash of all the above    8
//
// A file cut short anywhere, or with any byte changed, fails the hash.
//
// The commit part of a journal:
//
//     the commit's number             8
//     its record's name               length 4, the bytes
//     number of journals              4
//     per journal: its name           length 4, the bytes
//
// Every name is a file name in the folder of the journal's table: a folder
// renamed or copied after a crash still finds its files.
//
// The commit record holds "DBFCMIT1" and the commit part, for whoever looks
// at one left behind; the program reads nothing of it, as its standing
// there is all that counts.

namespace dbfjournal {
namespace {

constexpr char kMagic[8] = {'D', 'B', 'F', 'J', 'R', 'N', 'L', '1'};
constexpr char kCommitMagic[8] = {'D', 'B', 'F', 'J', 'R', 'N', 'L', '2'};
constexpr char kRecordMagic[8] = {'D', 'B', 'F', 'C', 'M', 'I', 'T', '1'};
constexpr std::size_t kHashSize = 8;
const QString kJournalSuffix = QStringLiteral("-journal");
const QString kRecordInfix = QStringLiteral("-commit-");

// The largest commit record the program writes, and the room a journal's
// commit part may take: the names of a few thousand tables.
constexpr std::int64_t kRecordLimit = std::int64_t(1) << 20;

// The largest journal a table of `tableSize` bytes can have: its bytes,
// each run (at least a record of two bytes) with twelve of its own, and a
// commit's names.
std::int64_t journalLimit(std::int64_t tableSize)
{
    return 8 * tableSize + kRecordLimit;
}

StepWatch stepWatch = nullptr;

std::uint64_t hashOf(const char* data, std::size_t size)
{
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (std::size_t i = 0; i < size; ++i) {
        h ^= static_cast<unsigned char>(data[i]);
        h *= 0x100000001b3ULL;
    }
    return h;
}

void putNumber(QByteArray& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// Reads numbers from the journal's bytes; any read past the end fails it.
class Reader {
public:
    Reader(const char* data, std::size_t size) : m_data(data), m_size(size) {}
    bool number(std::uint64_t& value, int bytes)
    {
        if (m_size - m_at < std::size_t(bytes))
            return false;
        value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= std::uint64_t(static_cast<unsigned char>(m_data[m_at + std::size_t(i)])) << (8 * i);
        m_at += std::size_t(bytes);
        return true;
    }
    bool bytes(QByteArray& out, std::uint64_t length)
    {
        if (m_size - m_at < length)
            return false;
        out = QByteArray(m_data + m_at, qsizetype(length));
        m_at += std::size_t(length);
        return true;
    }
    bool atEnd() const { return m_at == m_size; }

private:
    const char* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

QString folderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

QString nameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

// A name of a file in a folder: no way into another folder.
bool isNameInFolder(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

void putName(QByteArray& out, const QString& path)
{
    const QByteArray bytes = native(nameOf(path));
    putNumber(out, std::uint64_t(bytes.size()), 4);
    out.append(bytes);
}

void putHash(QByteArray& out)
{
    putNumber(out, hashOf(out.constData(), std::size_t(out.size())), 8);
}

void putCommit(QByteArray& out, const Commit& commit)
{
    putNumber(out, commit.id, 8);
    putName(out, commit.record);
    putNumber(out, commit.journals.size(), 4);
    for (const QString& journal : commit.journals)
        putName(out, journal);
}

QByteArray serialize(const OldImage& image, const Commit* commit)
{
    QByteArray out(commit ? kCommitMagic : kMagic, sizeof kMagic);
    if (commit)
        putCommit(out, *commit);
    putNumber(out, std::uint64_t(image.fileSize), 8);
    putNumber(out, image.runs.size(), 4);
    for (const Run& run : image.runs) {
        putNumber(out, std::uint64_t(run.offset), 8);
        putNumber(out, std::uint64_t(run.bytes.size()), 4);
        out.append(run.bytes);
    }
    putHash(out);
    return out;
}

// The body of a file that begins with `magic` and ends with the hash of all
// before it: a reader of what lies between, or nothing when it is not whole.
std::optional<Reader> bodyOf(const QByteArray& bytes, const char (&magic)[8])
{
    if (std::size_t(bytes.size()) < sizeof magic + kHashSize
        || std::memcmp(bytes.constData(), magic, sizeof magic) != 0)
        return std::nullopt;
    const std::size_t body = std::size_t(bytes.size()) - kHashSize;
    std::uint64_t stored = 0;
    Reader hash(bytes.constData() + body, kHashSize);
    if (!hash.number(stored, 8) || stored != hashOf(bytes.constData(), body))
        return std::nullopt;
    return Reader(bytes.constData() + sizeof magic, body - sizeof magic);
}

// A name in `folder`, as the full path of the file; false when the bytes
// end first or the name leads out of the folder.
bool readName(Reader& in, const QString& folder, QString& path)
{
    std::uint64_t length = 0;
    QByteArray bytes;
    if (!in.number(length, 4) || !in.bytes(bytes, length))
        return false;
    const QString name = QFile::decodeName(bytes);
    if (!isNameInFolder(name))
        return false;
    path = folder + QLatin1Char('/') + name;
    return true;
}

bool readCommit(Reader& in, const QString& folder, Commit& commit)
{
    std::uint64_t count = 0;
    if (!in.number(commit.id, 8) || !readName(in, folder, commit.record) || !in.number(count, 4))
        return false;
    commit.journals.clear();
    for (std::uint64_t i = 0; i < count; ++i) {
        QString journal;
        if (!readName(in, folder, journal))
            return false;
        commit.journals.push_back(journal);
    }
    return true;
}

QString recordNameFor(const QString& firstJournal, std::uint64_t id)
{
    return tableOf(firstJournal) + kRecordInfix + QStringLiteral("%1").arg(qulonglong(id), 16, 16, QLatin1Char('0'));
}

// Whether the commit is named as the program names its commits, with the
// journal `journal` among its tables.
bool isProgramsCommit(const Commit& commit, const QString& journal)
{
    if (commit.journals.empty() || commit.record != recordNameFor(commit.journals.front(), commit.id))
        return false;
    const QString self = folderOf(journal) + QLatin1Char('/') + nameOf(journal);
    for (const QString& j : commit.journals) {
        if (!j.endsWith(kJournalSuffix) || nameOf(j).size() == kJournalSuffix.size())
            return false;
    }
    return std::find(commit.journals.begin(), commit.journals.end(), self) != commit.journals.end();
}

[[noreturn]] void refuse(const QString& table, const QString& path, const QString& why)
{
    throw FileRefused(QStringLiteral("Файл %1 не використано: %2 не є журналом цієї програми (%3); його залишено як є.")
                          .arg(table, path, why));
}

[[noreturn]] void failRollBack(const QString& table, const QString& journal, int err)
{
    throw DbfError(QStringLiteral("Файл %1: не вдалося скасувати незавершену зміну з журналу %2 (%3)")
                       .arg(table, journal, systemError(err)));
}

struct Parsed {
    OldImage image;
    std::optional<Commit> commit;  // of a table of a commit across tables
};

// What the journal at `journal` holds, or nothing when it is not whole
// (its writer died while writing it). The first run must be a whole
// header. A whole one that names files elsewhere, or not as the program
// names them, is no journal of the program's and is refused.
std::optional<Parsed> parse(const QByteArray& bytes, const QString& journal, const QString& table)
{
    Parsed parsed;
    std::optional<Reader> body = bodyOf(bytes, kMagic);
    if (!body) {
        body = bodyOf(bytes, kCommitMagic);
        if (!body)
            return std::nullopt;
        Commit commit;
        if (!readCommit(*body, folderOf(journal), commit) || !isProgramsCommit(commit, journal))
            refuse(table, journal, QStringLiteral("у ньому названо файли, яких програма так не називає"));
        parsed.commit = commit;
    }
    Reader& in = *body;
    OldImage& image = parsed.image;
    std::uint64_t fileSize = 0;
    std::uint64_t runs = 0;
    if (!in.number(fileSize, 8) || !in.number(runs, 4) || runs == 0)
        return std::nullopt;
    image.fileSize = std::int64_t(fileSize);
    for (std::uint64_t i = 0; i < runs; ++i) {
        Run run;
        std::uint64_t offset = 0;
        std::uint64_t length = 0;
        if (!in.number(offset, 8) || !in.number(length, 4) || !in.bytes(run.bytes, length))
            return std::nullopt;
        run.offset = std::int64_t(offset);
        image.runs.push_back(std::move(run));
    }
    const Run& header = image.runs.front();
    if (!in.atEnd() || header.offset != 0 || header.bytes.size() < kDbfPrefixSize
        || DbfHeader::declaredHeaderLength(header.bytes.constData()) != header.bytes.size())
        return std::nullopt;
    return parsed;
}

// Refuses what stands at a name of the program's journals or records
// unless it is a regular file no larger than `limit`.
void requireOwn(const struct stat& st, const QString& path, const QString& table, std::int64_t limit)
{
    if (S_ISLNK(st.st_mode))
        refuse(table, path, QStringLiteral("це посилання"));
    if (!S_ISREG(st.st_mode))
        refuse(table, path, QStringLiteral("це не звичайний файл"));
    if (st.st_size > limit)
        refuse(table, path, QStringLiteral("завеликий"));
}

// Whether a file of the program's own stands at `path`: false when nothing
// does; a link, a pipe or a file too large is refused before anything
// opens it.
bool standsOwn(const QString& path, const QString& table, std::int64_t limit)
{
    struct stat st {};
    if (::lstat(native(path).constData(), &st) != 0) {
        if (errno == ENOENT)
            return false;
        failRollBack(table, path, errno);
    }
    requireOwn(st, path, table, limit);
    return true;
}

// Opens the file of the program's own at `path` for reading, never through
// a link nor waiting on a pipe; -1 (errno ENOENT) when nothing stands there.
FileDescriptor openOwn(const QString& path, const QString& table, std::int64_t limit, struct stat& st)
{
    if (!standsOwn(path, table, limit)) {
        errno = ENOENT;
        return FileDescriptor(-1);
    }
    FileDescriptor fd(::open(native(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return fd;
        if (errno == ELOOP)
            refuse(table, path, QStringLiteral("це посилання"));
        failRollBack(table, path, errno);
    }
    if (::fstat(fd.get(), &st) != 0)
        failRollBack(table, path, errno);
    // What was opened, should the name have changed since the look at it.
    requireOwn(st, path, table, limit);
    return fd;
}

// The bytes of the file of the program's own at `path` (at most `limit`);
// nothing when none stands there.
std::optional<QByteArray> readOwn(const QString& path, const QString& table, std::int64_t limit)
{
    struct stat st {};
    const FileDescriptor fd = openOwn(path, table, limit, st);
    if (fd.get() < 0)
        return std::nullopt;
    QByteArray bytes(qsizetype(st.st_size), '\0');
    std::size_t done = 0;
    while (done < std::size_t(bytes.size())) {
        const ssize_t n = ::pread(fd.get(), bytes.data() + done, std::size_t(bytes.size()) - done, off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            failRollBack(table, path, errno);
        if (n == 0)
            break;  // cut meanwhile: not whole
        done += std::size_t(n);
    }
    bytes.resize(qsizetype(done));
    return bytes;
}

std::int64_t sizeOf(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? std::int64_t(st.st_size) : 0;
}

// Reads the journal of the table open at `tableFd`: false when it is gone
// (its writer finished while we waited for the lock); `parsed` is left
// empty when it is not whole.
bool readJournal(const QString& journal, const QString& table, int tableFd, std::optional<Parsed>& parsed)
{
    const std::optional<QByteArray> bytes = readOwn(journal, table, journalLimit(sizeOf(tableFd)));
    if (!bytes)
        return false;
    parsed = parse(*bytes, journal, table);
    return true;
}

bool namesCommit(const std::optional<Parsed>& parsed, const Commit& commit)
{
    return parsed && parsed->commit && parsed->commit->id == commit.id && parsed->commit->record == commit.record;
}

// Whether the journal at `journal`, of a table of `commit` that the caller
// does not hold, may still belong to the commit: it names it (as far as
// its commit part tells, which is whole before the record is written), or
// it cannot be told. Nothing there, or no journal of the program's, is no
// table of the commit left.
bool mayName(const QString& journal, const Commit& commit)
{
    struct stat st {};
    if (::lstat(native(journal).constData(), &st) != 0)
        return errno != ENOENT;
    if (!S_ISREG(st.st_mode))
        return false;
    const FileDescriptor fd(::open(native(journal).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        return errno != ENOENT && errno != ELOOP;
    QByteArray bytes(qsizetype(sizeof kCommitMagic + kRecordLimit), '\0');
    const ssize_t n = ::pread(fd.get(), bytes.data(), std::size_t(bytes.size()), 0);
    if (n < 0)
        return true;
    bytes.resize(qsizetype(n));
    if (std::size_t(n) < sizeof kCommitMagic || std::memcmp(bytes.constData(), kCommitMagic, sizeof kCommitMagic) != 0)
        return false;
    Reader in(bytes.constData() + sizeof kCommitMagic, std::size_t(n) - sizeof kCommitMagic);
    Commit named;
    return readCommit(in, folderOf(journal), named) && named.id == commit.id && named.record == commit.record;
}

// True when the journal was written for this table: the same fields, no
// fewer records than it counted (a statement only ever adds records), the
// file holding them all, and its bytes within the file as it was. The file
// may be shorter than it was: an append cuts the padding it found after the
// records down to its own end mark.
bool belongsTo(int fd, const OldImage& image)
{
    const QByteArray& old = image.runs.front().bytes;
    const std::int64_t counted = old.size()
                                 + std::int64_t(DbfHeader::declaredRecordCount(old.constData()))
                                       * DbfHeader::declaredRecordLength(old.constData());
    if (sizeOf(fd) < counted)
        return false;
    for (const Run& run : image.runs) {
        if (run.offset < 0 || run.offset > image.fileSize || run.bytes.size() > image.fileSize - run.offset)
            return false;
    }
    QByteArray now(old.size(), '\0');
    if (!ReadAt(fd, now.data(), std::size_t(now.size()), 0))
        return false;
    return DbfHeader::declaredHeaderLength(now.constData()) == old.size()
           && DbfHeader::declaredRecordLength(now.constData()) == DbfHeader::declaredRecordLength(old.constData())
           && DbfHeader::declaredRecordCount(now.constData()) >= DbfHeader::declaredRecordCount(old.constData())
           && std::memcmp(now.constData() + kDbfPrefixSize, old.constData() + kDbfPrefixSize,
                          std::size_t(old.size() - kDbfPrefixSize))
                  == 0;
}

// Writes a new file whole, made at its name and never through whatever
// stands there, and waits until it and its folder entry are on the disk;
// false (errno set) with nothing left behind when it fails.
bool writeDurably(const QString& path, const QByteArray& bytes)
{
    FileDescriptor fd(::open(native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    const bool opened = fd.get() >= 0;
    const bool written = opened && WriteAt(fd.get(), bytes.constData(), std::size_t(bytes.size()), 0)
                         && ::fdatasync(fd.get()) == 0 && fd.close();
    if (!written) {
        const int err = errno;
        if (opened)
            ::unlink(native(path).constData());
        errno = err;
        return false;
    }
    SyncFolderOf(path);
    return true;
}

// Removes a journal or a commit record. Where the folder does not allow it
// the file is emptied, which voids it just as well: an empty journal puts
// nothing back. Only a regular file is emptied, never one a link leads to.
// False (errno set) when neither could be done.
bool removeOrVoid(const QString& path)
{
    if (::unlink(native(path).constData()) == 0 || errno == ENOENT)
        return true;
    const int err = errno;
    FileDescriptor fd(::open(native(path).constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (fd.get() >= 0 && ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd.get(), 0) == 0
        && ::fdatasync(fd.get()) == 0 && fd.close())
        return true;
    errno = err;
    return false;
}

// Puts the old image back into the table locked on `lockedFd` and waits
// for the disk. False when the journal was written for another table (one
// replaced meanwhile): nothing is put back. The journal stays for the
// caller to remove.
bool putBack(int lockedFd, const QString& table, const QString& journal, const OldImage& image)
{
    if (!belongsTo(lockedFd, image))
        return false;
    // The lock may be held through a descriptor open only for reading; the
    // one opened for writing must be of the same file.
    const bool readOnly = (::fcntl(lockedFd, F_GETFL) & O_ACCMODE) == O_RDONLY;
    const FileDescriptor writable(readOnly ? ::open(native(table).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC) : -1);
    if (readOnly) {
        struct stat locked {};
        struct stat opened {};
        if (writable.get() < 0)
            failRollBack(table, journal, errno);
        if (::fstat(lockedFd, &locked) != 0 || ::fstat(writable.get(), &opened) != 0 || locked.st_dev != opened.st_dev
            || locked.st_ino != opened.st_ino)
            failRollBack(table, journal, EBUSY);
    }
    const int fd = readOnly ? writable.get() : lockedFd;
    for (const Run& run : image.runs) {
        if (!WriteAt(fd, run.bytes.constData(), std::size_t(run.bytes.size()), run.offset))
            failRollBack(table, journal, errno);
    }
    if (::ftruncate(fd, image.fileSize) != 0 || ::fdatasync(fd) != 0)
        failRollBack(table, journal, errno);
    return true;
}

int placeOf(const Commit& commit, const QString& journal)
{
    return int(std::find(commit.journals.begin(), commit.journals.end(), journal) - commit.journals.begin());
}

// The tables whose journals are `settled` are back, their locks held: the
// record goes once no other journal of the commit is left, and then their
// journals, so that a recovery killed at any step leaves a journal whose
// next open finishes it. All under the record's own lock: of two that
// settle one commit at once from two of its tables, the later one sees the
// other's journal gone.
void finishRecord(const Commit& commit, const std::vector<QString>& settled, const QString& table)
{
    struct stat st {};
    const FileDescriptor fd = openOwn(commit.record, table, kRecordLimit, st);
    if (fd.get() >= 0 && LockExclusive(fd.get())) {
        const bool left = std::any_of(commit.journals.begin(), commit.journals.end(), [&](const QString& journal) {
            return std::find(settled.begin(), settled.end(), journal) == settled.end() && mayName(journal, commit);
        });
        if (!left) {
            stepDone("tables back", -1);
            if (removeOrVoid(commit.record))
                SyncFolderOf(commit.record);
        }
    }
    std::optional<DbfError> failure;
    for (const QString& journal : settled) {
        try {
            remove(journal, tableOf(journal));
        } catch (const DbfError& e) {
            // Its table is back: the journal puts back the same bytes again
            // at its next open, or goes with the record gone.
            if (!failure)
                failure = e;
        }
    }
    if (failure)
        throw *failure;
}

}  // namespace

QString pathOf(const QString& table)
{
    const QString real = QFileInfo(table).canonicalFilePath();
    return pathOfReal(real.isEmpty() ? table : real);
}

QString pathOfReal(const QString& realPath)
{
    return realPath + kJournalSuffix;
}

QString tableOf(const QString& journal)
{
    return journal.endsWith(kJournalSuffix) ? journal.chopped(kJournalSuffix.size()) : journal;
}

bool exists(const QString& journal)
{
    struct stat st {};
    return ::lstat(native(journal).constData(), &st) == 0;
}

void refuseUnfinished(const QString& table, const QString& journal)
{
    if (exists(journal)) {
        throw FileRefused(QStringLiteral("Файл %1 не відкрито: поруч лежить %2 - незавершений запис іншої програми.")
                              .arg(table, journal));
    }
}

void write(const QString& journal, const QString& table, const OldImage& image, const Commit* commit)
{
    if (!writeDurably(journal, serialize(image, commit))) {
        throw DbfError(QStringLiteral("Файл %1: не вдалося записати журнал змін %2 (%3); таблицю не змінено")
                           .arg(table, journal, systemError(errno)));
    }
}

void remove(const QString& journal, const QString& table)
{
    if (!removeOrVoid(journal)) {
        throw DbfError(
            QStringLiteral("Файл %1: не вдалося видалити журнал змін %2 (%3)").arg(table, journal, systemError(errno)));
    }
}

bool rollBack(int lockedFd, const QString& table, const QString& journal)
{
    std::optional<Parsed> parsed;
    if (!readJournal(journal, table, lockedFd, parsed))
        return false;  // its writer finished while we waited for the lock
    if (!parsed) {
        remove(journal, table);
        return false;
    }
    if (parsed->commit)
        return settleCommit(*parsed->commit, {{table, journal, lockedFd}});
    const bool back = putBack(lockedFd, table, journal, parsed->image);
    remove(journal, table);
    return back;
}

bool isLiveAppend(const QString& journal, const QString& table, int tableFd)
{
    std::optional<Parsed> parsed;
    if (!readJournal(journal, table, tableFd, parsed))
        return true;  // gone: its writer finished
    if (!parsed || parsed->commit)
        return false;
    const QByteArray& header = parsed->image.runs.front().bytes;
    const std::int64_t counted = header.size()
                                 + std::int64_t(DbfHeader::declaredRecordCount(header.constData()))
                                       * DbfHeader::declaredRecordLength(header.constData());
    return std::all_of(parsed->image.runs.begin() + 1, parsed->image.runs.end(),
                       [&](const Run& run) { return run.offset >= counted; });
}

bool recover(const QString& table)
{
    const QString journal = pathOf(table);
    if (!exists(journal))
        return false;
    if (!QFileInfo::exists(table))
        return false;
    const FileDescriptor fd = OpenRegularFile(table, O_RDONLY);
    if (!LockExclusive(fd.get()))
        failRollBack(table, journal, errno);
    return rollBack(fd.get(), table, journal);  // the lock goes with the descriptor
}

Commit newCommit(const std::vector<QString>& journals)
{
    // Every name a journal gives is one in its own folder: tables of one
    // commit lie together.
    for (const QString& journal : journals) {
        if (folderOf(journal) != folderOf(journals.front())) {
            throw DbfError(QStringLiteral("Таблиці %1 і %2 лежать у різних папках: їх не змінити однією транзакцією; "
                                          "таблиці не змінено")
                               .arg(tableOf(journals.front()), tableOf(journal)));
        }
    }
    std::random_device random;
    Commit commit;
    commit.id = (std::uint64_t(random()) << 32) ^ std::uint64_t(random());
    // A name of its own for every commit: a record left for a table that
    // someone else held is never written over by a later commit.
    commit.record = recordNameFor(journals.front(), commit.id);
    commit.journals = journals;
    return commit;
}

void writeRecord(const Commit& commit, const QString& table)
{
    QByteArray bytes(kRecordMagic, sizeof kRecordMagic);
    putCommit(bytes, commit);
    if (!writeDurably(commit.record, bytes)) {
        throw DbfError(QStringLiteral("Файл %1: не вдалося записати журнал спільної зміни таблиць %2 (%3); "
                                      "таблиці не змінено")
                           .arg(table, commit.record, systemError(errno)));
    }
}

void removeRecord(const Commit& commit, const QString& table)
{
    if (!removeOrVoid(commit.record)) {
        throw DbfError(QStringLiteral("Файл %1: не вдалося видалити журнал спільної зміни таблиць %2 (%3)")
                           .arg(table, commit.record, systemError(errno)));
    }
    SyncFolderOf(commit.record);
}

void dropCommit(const Commit& commit, std::size_t written)
{
    // No record was left, so whatever stays behind is void: a journal
    // whose record is gone puts nothing back.
    for (std::size_t i = 0; i < written && i < commit.journals.size(); ++i)
        removeOrVoid(commit.journals[i]);
}

bool settleCommit(const Commit& commit, const std::vector<LockedTable>& locked)
{
    // A record that stands was written after every journal was whole: the
    // tables go back whatever it holds. None: the commit happened, or never
    // touched its tables; they stay as they are and the journals go.
    const bool goBack = standsOwn(commit.record, locked.front().table, kRecordLimit);

    bool first = false;
    std::optional<DbfError> failure;
    std::vector<QString> settled;  // the held tables that are back, their journals still there
    for (const LockedTable& t : locked) {
        try {
            std::optional<Parsed> parsed;
            if (!readJournal(t.journal, t.table, t.fd, parsed) || !namesCommit(parsed, commit))
                continue;  // gone, or another statement's, which is settled on its own
            if (!goBack) {
                remove(t.journal, t.table);
                continue;
            }
            const bool back = putBack(t.fd, t.table, t.journal, parsed->image);
            stepDone("put back", placeOf(commit, t.journal));
            first = first || (&t == &locked.front() && back);
            settled.push_back(t.journal);
        } catch (const DbfError& e) {
            if (!failure)
                failure = e;
        }
    }
    for (const QString& journal : commit.journals) {
        const bool held =
            std::any_of(locked.begin(), locked.end(), [&](const LockedTable& t) { return t.journal == journal; });
        if (held || !exists(journal))
            continue;
        // Another table is taken only when its lock is free at once: one
        // whose lock someone holds (who may be settling this commit from
        // its side) is settled at its own next open, not waited for.
        const QString table = tableOf(journal);
        const FileDescriptor fd(::open(native(table).constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st {};
        if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || !TryLockExclusive(fd.get()))
            continue;
        try {
            std::optional<Parsed> parsed;
            if (!readJournal(journal, table, fd.get(), parsed) || !namesCommit(parsed, commit))
                continue;
            if (goBack) {
                putBack(fd.get(), table, journal, parsed->image);
                stepDone("put back", placeOf(commit, journal));
            }
            remove(journal, table);
        } catch (const DbfError&) {
            // Its journal stays: its own next open puts it back, or says
            // what stops it.
        }
    }
    if (goBack) {
        try {
            finishRecord(commit, settled, locked.front().table);
        } catch (const DbfError& e) {
            if (!failure)
                failure = e;
        }
    }
    if (failure)
        throw *failure;
    return first;
}

void watchSteps(StepWatch watch)
{
    stepWatch = watch;
}

void stepDone(const char* step, int table)
{
    if (stepWatch)
        stepWatch(step, table);
}

}  // namespace dbfjournal
