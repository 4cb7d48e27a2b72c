#include "dbf/DbfJournal.h"

#include "dbf/DbfError.h"
#include "dbf/DbfHeader.h"
#include "dbf/FileDescriptor.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// The journal file, numbers little-endian:
//
//     "DBFJRNL1"                      8 bytes
//     file size to cut back to        8
//     number of runs                  4
//     per run: offset 8, length 4, the bytes
//     FNV-1a hash of all the above    8
//
// A journal cut short anywhere, or with any byte changed, fails the hash.

namespace dbfjournal {
namespace {

constexpr char kMagic[8] = {'D', 'B', 'F', 'J', 'R', 'N', 'L', '1'};
constexpr std::size_t kHashSize = 8;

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

QByteArray serialize(const OldImage& image)
{
    QByteArray out(kMagic, sizeof kMagic);
    putNumber(out, std::uint64_t(image.fileSize), 8);
    putNumber(out, image.runs.size(), 4);
    for (const Run& run : image.runs) {
        putNumber(out, std::uint64_t(run.offset), 8);
        putNumber(out, std::uint64_t(run.bytes.size()), 4);
        out.append(run.bytes);
    }
    putNumber(out, hashOf(out.constData(), std::size_t(out.size())), 8);
    return out;
}

// The old image a journal holds, or nothing when it is not whole. The first
// run must be a whole header.
std::optional<OldImage> parse(const QByteArray& bytes)
{
    if (std::size_t(bytes.size()) < sizeof kMagic + kHashSize
        || std::memcmp(bytes.constData(), kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    const std::size_t body = std::size_t(bytes.size()) - kHashSize;
    std::uint64_t stored = 0;
    Reader hash(bytes.constData() + body, kHashSize);
    if (!hash.number(stored, 8) || stored != hashOf(bytes.constData(), body))
        return std::nullopt;

    Reader in(bytes.constData() + sizeof kMagic, body - sizeof kMagic);
    OldImage image;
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
    return image;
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

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

[[noreturn]] void failRollBack(const QString& table, const QString& journal, int err)
{
    throw DbfError(QStringLiteral("Файл %1: не вдалося скасувати незавершену зміну з журналу %2 (%3)")
                       .arg(table, journal, systemError(err)));
}

bool readWhole(const QString& journal, QByteArray& bytes)
{
    const FileDescriptor fd(::open(native(journal).constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return false;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return false;
    bytes.resize(qsizetype(st.st_size));
    return ReadAt(fd.get(), bytes.data(), std::size_t(bytes.size()), 0);
}

}  // namespace

QString pathOf(const QString& table)
{
    const QString real = QFileInfo(table).canonicalFilePath();
    return pathOfReal(real.isEmpty() ? table : real);
}

QString pathOfReal(const QString& realPath)
{
    return realPath + QStringLiteral("-journal");
}

bool exists(const QString& journal)
{
    return ::access(native(journal).constData(), F_OK) == 0;
}

void write(const QString& journal, const QString& table, const OldImage& image)
{
    const QByteArray bytes = serialize(image);
    FileDescriptor fd(::open(native(journal).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    const bool opened = fd.get() >= 0;
    const bool written = opened && WriteAt(fd.get(), bytes.constData(), std::size_t(bytes.size()), 0)
                         && ::fdatasync(fd.get()) == 0 && fd.close();
    if (!written) {
        const int err = errno;
        if (opened)
            ::unlink(native(journal).constData());
        throw DbfError(QStringLiteral("Файл %1: не вдалося записати журнал змін %2 (%3); таблицю не змінено")
                           .arg(table, journal, systemError(err)));
    }
    SyncFolderOf(journal);
}

void remove(const QString& journal, const QString& table)
{
    if (::unlink(native(journal).constData()) == 0 || errno == ENOENT)
        return;
    const int err = errno;
    FileDescriptor fd(::open(native(journal).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (fd.get() >= 0 && ::fdatasync(fd.get()) == 0 && fd.close())
        return;
    throw DbfError(QStringLiteral("Файл %1: не вдалося видалити журнал змін %2 (%3)")
                       .arg(table, journal, systemError(err)));
}

bool rollBack(int lockedFd, const QString& table, const QString& journal)
{
    QByteArray bytes;
    if (!readWhole(journal, bytes)) {
        if (errno == ENOENT)
            return false;  // its writer finished while we waited for the lock
        failRollBack(table, journal, errno);
    }
    const std::optional<OldImage> image = parse(bytes);
    if (!image || !belongsTo(lockedFd, *image)) {
        remove(journal, table);
        return false;
    }
    // The lock may be held through a descriptor open only for reading.
    const bool readOnly = (::fcntl(lockedFd, F_GETFL) & O_ACCMODE) == O_RDONLY;
    const FileDescriptor writable(readOnly ? ::open(native(table).constData(), O_RDWR | O_CLOEXEC) : -1);
    if (readOnly && writable.get() < 0)
        failRollBack(table, journal, errno);
    const int fd = readOnly ? writable.get() : lockedFd;
    for (const Run& run : image->runs) {
        if (!WriteAt(fd, run.bytes.constData(), std::size_t(run.bytes.size()), run.offset))
            failRollBack(table, journal, errno);
    }
    if (::ftruncate(fd, image->fileSize) != 0 || ::fdatasync(fd) != 0)
        failRollBack(table, journal, errno);
    remove(journal, table);
    return true;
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

}  // namespace dbfjournal
