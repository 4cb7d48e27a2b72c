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
#include <sys/file.h>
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
// The commit record of a commit across tables:
//
//     "DBFCMIT1"                      8 bytes
//     the commit's number             8
//     its record's path               length 4, the bytes
//     number of journals              4
//     per journal: its path           length 4, the bytes
//     FNV-1a hash of all the above    8
//
// A file cut short anywhere, or with any byte changed, fails the hash.

namespace dbfjournal {
namespace {

constexpr char kMagic[8] = {'D', 'B', 'F', 'J', 'R', 'N', 'L', '1'};
constexpr char kCommitMagic[8] = {'D', 'B', 'F', 'J', 'R', 'N', 'L', '2'};
constexpr char kRecordMagic[8] = {'D', 'B', 'F', 'C', 'M', 'I', 'T', '1'};
constexpr std::size_t kHashSize = 8;
const QString kJournalSuffix = QStringLiteral("-journal");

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

void putPath(QByteArray& out, const QString& path)
{
    const QByteArray bytes = native(path);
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
    putPath(out, commit.record);
    putNumber(out, commit.journals.size(), 4);
    for (const QString& journal : commit.journals)
        putPath(out, journal);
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

bool readPath(Reader& in, QString& path)
{
    std::uint64_t length = 0;
    QByteArray bytes;
    if (!in.number(length, 4) || !in.bytes(bytes, length))
        return false;
    path = QFile::decodeName(bytes);
    return true;
}

bool readCommit(Reader& in, Commit& commit)
{
    std::uint64_t count = 0;
    if (!in.number(commit.id, 8) || !readPath(in, commit.record) || !in.number(count, 4))
        return false;
    commit.journals.clear();
    for (std::uint64_t i = 0; i < count; ++i) {
        QString journal;
        if (!readPath(in, journal))
            return false;
        commit.journals.push_back(journal);
    }
    return true;
}

struct Parsed {
    OldImage image;
    std::optional<Commit> commit;  // of a table of a commit across tables
};

// What a journal holds, or nothing when it is not whole. The first run must
// be a whole header.
std::optional<Parsed> parse(const QByteArray& bytes)
{
    Parsed parsed;
    std::optional<Reader> body = bodyOf(bytes, kMagic);
    if (!body) {
        body = bodyOf(bytes, kCommitMagic);
        if (!body)
            return std::nullopt;
        Commit commit;
        if (!readCommit(*body, commit))
            return std::nullopt;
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

// Whether a commit record's bytes are whole and this commit's.
bool isRecordOf(const QByteArray& bytes, const Commit& commit)
{
    std::optional<Reader> in = bodyOf(bytes, kRecordMagic);
    Commit recorded;
    return in && readCommit(*in, recorded) && in->atEnd() && recorded.id == commit.id
           && recorded.record == commit.record && recorded.journals == commit.journals;
}

// True when the journal was written for this table: the same fields, and no
// fewer records than it counted (a statement only ever adds records).
bool belongsTo(int fd, const OldImage& image)
{
    const QByteArray& old = image.runs.front().bytes;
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

[[noreturn]] void failRollBack(const QString& table, const QString& journal, int err)
{
    throw DbfError(QStringLiteral("Файл %1: не вдалося скасувати незавершену зміну з журналу %2 (%3)")
                       .arg(table, journal, systemError(err)));
}

bool readWhole(const QString& path, QByteArray& bytes)
{
    const FileDescriptor fd(::open(native(path).constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return false;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return false;
    bytes.resize(qsizetype(st.st_size));
    return ReadAt(fd.get(), bytes.data(), std::size_t(bytes.size()), 0);
}

// Reads a journal: false when it is gone (its writer finished while we
// waited for the lock); `parsed` is left empty when it is not whole.
bool readJournal(const QString& journal, const QString& table, std::optional<Parsed>& parsed)
{
    QByteArray bytes;
    if (!readWhole(journal, bytes)) {
        if (errno == ENOENT)
            return false;
        failRollBack(table, journal, errno);
    }
    parsed = parse(bytes);
    return true;
}

bool namesCommit(const std::optional<Parsed>& parsed, const Commit& commit)
{
    return parsed && parsed->commit && parsed->commit->id == commit.id && parsed->commit->record == commit.record;
}

// Writes a new file whole and waits until it and its folder entry are on
// the disk; false (errno set) with nothing left behind when it fails.
bool writeDurably(const QString& path, const QByteArray& bytes, int flags)
{
    FileDescriptor fd(::open(native(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0666));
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
// nothing back, and an empty record leaves its tables as they are, as a
// removed one does. False (errno set) when neither could be done.
bool removeOrVoid(const QString& path)
{
    if (::unlink(native(path).constData()) == 0 || errno == ENOENT)
        return true;
    const int err = errno;
    FileDescriptor fd(::open(native(path).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (fd.get() >= 0 && ::fdatasync(fd.get()) == 0 && fd.close())
        return true;
    errno = err;
    return false;
}

// Puts the old image back into the table locked on `lockedFd`, waits for
// the disk and removes the journal; a journal written for another table
// (one replaced meanwhile) is only removed. True when it put something back.
bool putBack(int lockedFd, const QString& table, const QString& journal, const OldImage& image)
{
    if (!belongsTo(lockedFd, image)) {
        remove(journal, table);
        return false;
    }
    // The lock may be held through a descriptor open only for reading.
    const bool readOnly = (::fcntl(lockedFd, F_GETFL) & O_ACCMODE) == O_RDONLY;
    const FileDescriptor writable(readOnly ? ::open(native(table).constData(), O_RDWR | O_CLOEXEC) : -1);
    if (readOnly && writable.get() < 0)
        failRollBack(table, journal, errno);
    const int fd = readOnly ? writable.get() : lockedFd;
    for (const Run& run : image.runs) {
        if (!WriteAt(fd, run.bytes.constData(), std::size_t(run.bytes.size()), run.offset))
            failRollBack(table, journal, errno);
    }
    if (::ftruncate(fd, image.fileSize) != 0 || ::fdatasync(fd) != 0)
        failRollBack(table, journal, errno);
    remove(journal, table);
    return true;
}

// Removes the record of a commit that did not happen once no journal of it
// is left. Two that settle one commit at once, from two of its tables, take
// the record's own lock here, each after removing its journals, so that the
// later one sees them all gone.
void finishRecord(const Commit& commit)
{
    const FileDescriptor fd(::open(native(commit.record).constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0 || !LockExclusive(fd.get()))
        return;
    for (const QString& journal : commit.journals) {
        QByteArray bytes;
        if (!readWhole(journal, bytes)) {
            if (errno == ENOENT)
                continue;
            return;  // a journal that cannot be read may still be the commit's
        }
        if (namesCommit(parse(bytes), commit))
            return;  // a table still to go back keeps the record
    }
    if (removeOrVoid(commit.record))
        SyncFolderOf(commit.record);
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
    return ::access(native(journal).constData(), F_OK) == 0;
}

void write(const QString& journal, const QString& table, const OldImage& image, const Commit* commit)
{
    if (!writeDurably(journal, serialize(image, commit), O_TRUNC)) {
        throw DbfError(QStringLiteral("Файл %1: не вдалося записати журнал змін %2 (%3); таблицю не змінено")
                           .arg(table, journal, systemError(errno)));
    }
}

void remove(const QString& journal, const QString& table)
{
    if (!removeOrVoid(journal)) {
        throw DbfError(QStringLiteral("Файл %1: не вдалося видалити журнал змін %2 (%3)")
                           .arg(table, journal, systemError(errno)));
    }
}

bool rollBack(int lockedFd, const QString& table, const QString& journal)
{
    std::optional<Parsed> parsed;
    if (!readJournal(journal, table, parsed))
        return false;  // its writer finished while we waited for the lock
    if (!parsed) {
        remove(journal, table);
        return false;
    }
    if (parsed->commit)
        return settleCommit(*parsed->commit, {{table, journal, lockedFd}});
    return putBack(lockedFd, table, journal, parsed->image);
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
    std::random_device random;
    Commit commit;
    commit.id = (std::uint64_t(random()) << 32) ^ std::uint64_t(random());
    // A name of its own for every commit: a record left for a table that
    // someone else held is never written over by a later commit.
    commit.record = tableOf(journals.front()) + QStringLiteral("-commit-")
                    + QStringLiteral("%1").arg(qulonglong(commit.id), 16, 16, QLatin1Char('0'));
    commit.journals = journals;
    return commit;
}

void writeRecord(const Commit& commit, const QString& table)
{
    QByteArray bytes(kRecordMagic, sizeof kRecordMagic);
    putCommit(bytes, commit);
    putHash(bytes);
    if (!writeDurably(commit.record, bytes, O_EXCL)) {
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

void dropCommit(const Commit& commit)
{
    // Whatever stays behind is void: a journal whose record is gone puts
    // nothing back.
    ::unlink(native(commit.record).constData());
    for (const QString& journal : commit.journals)
        removeOrVoid(journal);
}

bool settleCommit(const Commit& commit, const std::vector<LockedTable>& locked)
{
    QByteArray bytes;
    const bool recorded = readWhole(commit.record, bytes);
    if (!recorded && errno != ENOENT)
        failRollBack(locked.front().table, commit.record, errno);
    // No record: the commit happened. One that is not whole: its writer
    // died before it wrote any table. Either way the tables stay as they
    // are and the journals go; otherwise the tables go back.
    const bool goBack = recorded && isRecordOf(bytes, commit);

    // One table: its journal goes, or its old image goes back. True when
    // something went back.
    const auto settle = [&](int fd, const QString& table, const QString& journal) {
        std::optional<Parsed> parsed;
        if (!readJournal(journal, table, parsed) || !namesCommit(parsed, commit))
            return false;  // gone, or another statement's, which is settled on its own
        if (!goBack) {
            remove(journal, table);
            return false;
        }
        const bool back = putBack(fd, table, journal, parsed->image);
        const auto place = std::find(commit.journals.begin(), commit.journals.end(), journal);
        stepDone("put back", int(place - commit.journals.begin()));
        return back;
    };
    bool first = false;
    std::optional<DbfError> failure;
    for (const LockedTable& t : locked) {
        try {
            const bool back = settle(t.fd, t.table, t.journal);
            first = first || (&t == &locked.front() && back);
        } catch (const DbfError& e) {
            if (!failure)
                failure = e;
        }
    }
    for (const QString& journal : commit.journals) {
        const bool held = std::any_of(locked.begin(), locked.end(),
                                      [&](const LockedTable& t) { return t.journal == journal; });
        if (held || !exists(journal))
            continue;
        // Another table is taken only when its lock is free: one whose lock
        // someone holds (who may be settling this commit from its side) is
        // settled at its own next open.
        const QString table = tableOf(journal);
        const FileDescriptor fd(::open(native(table).constData(), O_RDWR | O_CLOEXEC));
        if (fd.get() < 0 || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        try {
            settle(fd.get(), table, journal);
        } catch (const DbfError&) {
            // Its journal stays: its own next open puts it back, or says
            // what stops it.
        }
    }
    if (goBack)
        finishRecord(commit);
    else if (recorded)
        removeOrVoid(commit.record);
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
