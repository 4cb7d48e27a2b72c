#include "app/service/TableRebuild.h"

#include "app/service/BackgroundSync.h"
#include "app/service/CopyReadBack.h"

#include "core/files/SafeFiles.h"
#include "db/SqlConnection.h"
#include "dbf/DbfError.h"
#include "dbf/DbfFile.h"
#include "dbf/DbfHeader.h"
#include "dbf/DbfRecord.h"
#include "dbf/FileDescriptor.h"
#include "dbf/TableFiles.h"
#include "dbf/TableLock.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace service {
namespace {

constexpr std::size_t kChunkBytes = std::size_t(4) << 20;

// What tells that the table changed (DbfFile::State: its identity, size and
// times), and the permissions its packed copy takes over.
struct FileState {
    DbfFile::State state;
    mode_t permissions = 0644;
};

// The table's state as the pack begins, taken so that any later write moves
// it: the pack's end compares it with the state then.
FileState stateAtStart(const QString& path)
{
    const std::optional<DbfFile::State> state = DbfFile::stateAnyWriteMoves(path);
    struct stat st {};
    if (!state || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        throw DbfError(QStringLiteral("Файл %1 не знайдено!").arg(path));
    return {*state, mode_t(st.st_mode & 07777)};
}

bool sameRecords(const DbfHeader& a, const DbfHeader& b)
{
    if (a.recordLength != b.recordLength || a.fields.size() != b.fields.size())
        return false;
    for (std::size_t i = 0; i < a.fields.size(); ++i) {
        const DbfField& x = a.fields[i];
        const DbfField& y = b.fields[i];
        if (x.name.compare(y.name, Qt::CaseInsensitive) != 0 || x.type != y.type || x.length != y.length
            || x.decimals != y.decimals || x.offset != y.offset)
            return false;
    }
    return true;
}

// A table's header as the file holds it, its length read from its start.
// One read takes the header of a table of up to a hundred fields or so.
QByteArray headerBytesOf(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw DbfError(QStringLiteral("Файл %1: не вдалося відкрити (%2)").arg(path, safefiles::causeOf(errno)));
    QByteArray bytes(4096, Qt::Uninitialized);
    ssize_t got = ::pread(fd, bytes.data(), std::size_t(bytes.size()), 0);
    if (got >= kDbfPrefixSize) {
        const int length = DbfHeader::declaredHeaderLength(bytes.constData());
        if (length > got && got == bytes.size()) {
            bytes.resize(length);
            if (ReadAt(fd, bytes.data() + got, std::size_t(length - got), got))
                got = length;
        }
        if (length >= kDbfPrefixSize && length <= got) {
            ::close(fd);
            bytes.resize(length);
            return bytes;
        }
    }
    ::close(fd);
    throw DbfError(QStringLiteral("Файл %1 пошкоджено: заголовок обрізано").arg(path));
}

// The header of the empty copy, with no records counted.
struct EmptyCopy {
    QByteArray header;
    DbfHeader parsed;
};

EmptyCopy emptyCopyHeader(const RebuildStep& step, const QString& tablePath, const QString& copyName)
{
    EmptyCopy copy;
    // What a damaged header is told by: the file it came from.
    QString source = copyName;
    if (!step.templateName.isEmpty()) {
        const QString folder = step.templateFolder.isEmpty() ? step.folder : step.templateFolder;
        const auto path = tablefiles::find(folder, step.templateName);
        if (!path)
            throw DbfError(QStringLiteral("Файл %1 не знайдено!").arg(step.templateName));
        source = *path;
        copy.header = headerBytesOf(source);
    } else if (!step.fields.empty()) {
        copy.header = DbfHeader::build(step.fields, 0x65, QDate::currentDate());
    } else {
        source = tablePath;
        copy.header = headerBytesOf(source);
    }
    char* p = copy.header.data();
    putHeaderDate(p + 1, QDate::currentDate());
    std::memset(p + 4, 0, 4);
    copy.parsed = DbfHeader::parse(copy.header.constData(), copy.header.size(), copy.header.size() + 1, source);
    return copy;
}

// How many records one read of the table takes: a chunk's worth, or the
// whole table when it is smaller, so that a small table's pack does not
// clear a buffer many times its size.
std::int64_t recordsPerChunk(const DbfFile& table)
{
    const std::int64_t perChunk =
        std::max<std::int64_t>(1, std::int64_t(kChunkBytes / std::size_t(table.recordLength())));
    return std::clamp<std::int64_t>(table.recordCount(), 1, perChunk);
}

void putCount(QByteArray& header, std::int64_t count)
{
    for (int i = 0; i < 4; ++i)
        header[4 + i] = char((count >> (8 * i)) & 0xFF);
}

// Decides which records of the table stay: live ones, less those whose
// numeric field holds the dropped value.
class RowFilter {
public:
    RowFilter(const RebuildStep& step, const DbfFile& table)
    {
        if (step.dropField.isEmpty())
            return;
        const int index = table.fieldIndex(step.dropField);
        if (index < 0 || !table.fields()[std::size_t(index)].isNumeric())
            throw DbfError(QStringLiteral("Файл %1: немає числового поля %2").arg(table.path(), step.dropField));
        m_field = &table.fields()[std::size_t(index)];
        m_units = step.dropValue;
        for (int i = 0; i < m_field->decimals; ++i)
            m_units *= 10;
    }
    bool keeps(const char* record) const
    {
        if (record[0] == '*')
            return false;
        std::int64_t units = 0;
        return !m_field || !dbfvalue::readNumber(*m_field, record, units) || units != m_units;
    }

private:
    const DbfField* m_field = nullptr;
    std::int64_t m_units = 0;
};

void writeAll(int fd, const char* data, std::size_t size, std::int64_t offset, const QString& path)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, data + done, size - done, offset + std::int64_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw DbfError(QStringLiteral("Файл %1: помилка запису (%2)").arg(path, safefiles::causeOf(errno)));
        done += std::size_t(n);
    }
}

// Writes runs of memory one after another into a file with as few calls as
// the system allows, so that the kept records go out of the read buffer
// without being gathered first.
class RunWriter {
public:
    RunWriter(int fd, std::int64_t offset, const QString& path) : m_fd(fd), m_offset(offset), m_path(path) {}
    void add(const char* data, std::size_t size)
    {
        if (!m_runs.empty() && static_cast<const char*>(m_runs.back().iov_base) + m_runs.back().iov_len == data) {
            m_runs.back().iov_len += size;
            return;
        }
        m_runs.push_back({const_cast<char*>(data), size});
    }
    // Writes what was added; the memory may be reused afterwards.
    void flush()
    {
        iovec* run = m_runs.data();
        int left = int(m_runs.size());
        while (left > 0) {
            const ssize_t n = ::pwritev(m_fd, run, std::min(left, IOV_MAX), m_offset);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                throw DbfError(QStringLiteral("Файл %1: помилка запису (%2)").arg(m_path, safefiles::causeOf(errno)));
            }
            m_offset += n;
            for (std::size_t done = std::size_t(n); done > 0;) {
                if (done >= run->iov_len) {
                    done -= run->iov_len;
                    ++run;
                    --left;
                } else {
                    run->iov_base = static_cast<char*>(run->iov_base) + done;
                    run->iov_len -= done;
                    done = 0;
                }
            }
        }
        m_runs.clear();
    }
    std::int64_t offset() const { return m_offset; }

private:
    int m_fd;
    std::int64_t m_offset;
    const QString& m_path;
    std::vector<iovec> m_runs;
};

// Writes the empty copy (header and end-of-file byte only).
void writeEmptyCopy(int fd, const QByteArray& header, const QString& copyName)
{
    writeAll(fd, header.constData(), std::size_t(header.size()), 0, copyName);
    writeAll(fd, &kDbfEndOfFile, 1, header.size(), copyName);
}

void failCount(const QString& tablePath, std::int64_t found, std::int64_t expected)
{
    throw DbfError(QStringLiteral("Файл %1: у новій копії %2 записів замість %3; таблицю залишено без змін")
                       .arg(tablePath)
                       .arg(found)
                       .arg(expected));
}

// The copy must hold the kept rows.
void checkCount(const QString& copyPath, const QString& tablePath, std::int64_t expected)
{
    const DbfFile copy = DbfFile::open(copyPath);
    if (copy.recordCount() != expected)
        failCount(tablePath, copy.recordCount(), expected);
}

// The copy's header, read back through the descriptor that wrote it, must be
// the header written, counting the kept rows.
void checkHeader(int fd, const QString& copyPath, const QString& tablePath, const QByteArray& header,
                 std::int64_t expected)
{
    QByteArray stored(header.size(), Qt::Uninitialized);
    if (!ReadAt(fd, stored.data(), std::size_t(stored.size()), 0))
        throw DbfError(QStringLiteral("Файл %1: не вдалося прочитати (%2)").arg(copyPath, safefiles::causeOf(errno)));
    if (stored == header)
        return;
    const std::int64_t count = DbfHeader::declaredRecordCount(stored.constData());
    if (count != expected)
        failCount(tablePath, count, expected);
    throw DbfError(QStringLiteral("Файл %1: нова копія не збігається з записами таблиці; таблицю залишено без змін")
                       .arg(tablePath));
}

// Copies the kept records as they stand, checks the copy and makes it
// durable; returns the number of rows kept. A large copy is read back and
// synced behind the writing, each in a thread of its own, and the last part
// is read back while the disk takes it, so that the pack takes little longer
// than the disk needs for the new file.
std::int64_t copyRecords(const DbfFile& table, const RowFilter& filter, int fd, const QString& copyPath,
                         QByteArray header)
{
    std::int64_t kept = 0;
    {
        const auto length = std::size_t(table.recordLength());
        RecordHash hash;
        CopyReadBack readBack(fd, header.size(), length);
        BackgroundSync sync(fd);
        const std::int64_t perChunk = recordsPerChunk(table);
        // Every byte of the buffer is read into before it is used: clearing
        // it first would cost about as long as the reading.
        const auto in = std::make_unique_for_overwrite<char[]>(std::size_t(perChunk) * length);
        // The records of the chunk that stay, hashed once they are written.
        std::vector<const char*> keptRecords;
        keptRecords.reserve(std::size_t(perChunk));
        const auto hashKept = [&] {
            for (const char* record : keptRecords)
                hash.add(record, length);
            keptRecords.clear();
        };
        // The header goes last, once the rows are counted: the records go
        // out with as few writes as the chunks they come in.
        RunWriter out(fd, header.size(), copyPath);
        for (std::int64_t first = 0; first < table.recordCount(); first += perChunk) {
            const std::int64_t count = std::min(perChunk, table.recordCount() - first);
            table.readRecords(first, count, in.get());
            for (std::int64_t i = 0; i < count; ++i) {
                const char* record = in.get() + std::size_t(i) * length;
                if (!filter.keeps(record))
                    continue;
                keptRecords.push_back(record);
                out.add(record, length);
                ++kept;
            }
            // The last records are written with the end-of-file mark, and
            // read back and synced with the header: a sync of their own
            // would make the disk commit the file twice.
            if (first + count < table.recordCount()) {
                out.flush();
                readBack.written(out.offset());
                sync.wrote();
                hashKept();
            }
        }
        const std::int64_t recordsEnd = out.offset() + std::int64_t(keptRecords.size() * length);
        out.add(&kDbfEndOfFile, 1);
        out.flush();
        putCount(header, kept);
        writeAll(fd, header.constData(), std::size_t(header.size()), 0, copyPath);
        // The disk takes the file while the last records are hashed and
        // everything is read back.
        sync.wroteAll();
        hashKept();
        const std::optional<std::uint64_t> readHash = readBack.finish(recordsEnd);
        checkHeader(fd, copyPath, table.path(), header, kept);
        const bool durable = sync.finish();
        if (readHash != hash.value()) {
            throw DbfError(
                QStringLiteral("Файл %1: нова копія не збігається з записами таблиці; таблицю залишено без змін")
                    .arg(table.path()));
        }
        if (!durable)
            throw DbfError(QStringLiteral("Файл %1: помилка запису на диск").arg(copyPath));
    }
    return kept;
}

std::int64_t countKept(const DbfFile& table, const RowFilter& filter)
{
    const auto length = std::size_t(table.recordLength());
    const std::int64_t perChunk = recordsPerChunk(table);
    const auto in = std::make_unique_for_overwrite<char[]>(std::size_t(perChunk) * length);
    std::int64_t kept = 0;
    for (std::int64_t first = 0; first < table.recordCount(); first += perChunk) {
        const std::int64_t count = std::min(perChunk, table.recordCount() - first);
        table.readRecords(first, count, in.get());
        for (std::int64_t i = 0; i < count; ++i)
            kept += filter.keeps(in.get() + std::size_t(i) * length) ? 1 : 0;
    }
    return kept;
}

// Fills the copy column by column with one statement on a connection of its own.
void insertSelect(const RebuildStep& step, const QString& tablePath, const QString& copyPath)
{
    SqlConnection connection(step.folder);
    QString sql = QStringLiteral("INSERT INTO %1 SELECT * FROM %2")
                      .arg(connection.tableName(QFileInfo(copyPath).fileName()),
                           connection.tableName(QFileInfo(tablePath).fileName()));
    QVariantMap parameters;
    if (!step.dropField.isEmpty()) {
        sql += QStringLiteral(" WHERE %1 <> :dropped").arg(step.dropField);
        parameters.insert(QStringLiteral("dropped"), qlonglong(step.dropValue));
    }
    connection.execute(sql, parameters);
}

}  // namespace

RebuildResult rebuildTable(const RebuildStep& step)
{
    const auto found = tablefiles::find(step.folder, step.table);
    if (!found)
        throw DbfError(QStringLiteral("Файл %1 не знайдено!").arg(step.table));
    const QString tablePath = *found;
    // The copy is written where no name shows it (NewFileInPlace), and
    // named beside the table, by a name of the program's own, only where a
    // statement fills it or a rename puts it in place: nothing the user
    // keeps beside the table is written into or removed. Messages tell it
    // by its table.
    const QString copyName = QStringLiteral("%1 (нова копія)").arg(tablePath);
    const QString backupPath = tablefiles::path(step.folder, step.backup);

    // The table's lock is held from before its state is taken to after the
    // copy took its name: another writer's insert waits and goes into the
    // packed table. Taking it puts back a statement whose writer died, which
    // the rebuild must not see as a change made meanwhile. The state is
    // taken before the table is opened, so that a write between the two by
    // a program that keeps to no lock is seen at the end rather than copied
    // from a header read before it.
    const TableLock lock(tablePath);
    // Whatever stands at a name the rebuild writes is refused before any of
    // its work, unless it is a file of the program's own.
    safefiles::requireReplaceable(tablePath, backupPath);
    const FileState before = stateAtStart(tablePath);
    RebuildResult result;
    DbfFile table = DbfFile::open(tablePath);
    // Packed, its records would move under the index another program
    // keeps beside it and the program does not.
    table.requireNoIndexBeside();
    // Records copied as stored move whole, a damaged value with them; it
    // is refused where a value is read, not here.
    table.setChecksValues(false);
    result.rowsBefore = table.recordCount();
    const RowFilter filter(step, table);
    EmptyCopy empty = emptyCopyHeader(step, tablePath, copyName);
    result.copiedAsStored = sameRecords(empty.parsed, table.header());
    // Made with the table's permissions, which replaceKeepingBackup gives it
    // whole at the end; what is not put in place is removed.
    NewFileInPlace copy(tablePath, tablePath, before.permissions);
    if (result.copiedAsStored) {
        // The bytes are the table's, so they keep the table's code page.
        empty.header[kDbfCodePageByte] = char(table.header().codePageMark);
        result.rowsKept = copyRecords(table, filter, copy.fd(), copyName, empty.header);
        table.close();
    } else {
        const std::int64_t kept = countKept(table, filter);
        table.close();
        writeEmptyCopy(copy.fd(), empty.header, copyName);
        const QString copyPath = copy.name();
        insertSelect(step, tablePath, copyPath);
        if (::fsync(copy.fd()) != 0)
            throw DbfError(
                QStringLiteral("Файл %1: помилка запису на диск (%2)").arg(copyName, safefiles::causeOf(errno)));
        checkCount(copyPath, tablePath, kept);
        result.rowsKept = kept;
    }
    if (DbfFile::stateAt(tablePath) != before.state) {
        throw DbfError(QStringLiteral("Файл %1 змінився під час стиснення; таблицю залишено без змін").arg(tablePath));
    }
    safefiles::replaceKeepingBackup(lock, copy, backupPath);
    return result;
}

}  // namespace service
