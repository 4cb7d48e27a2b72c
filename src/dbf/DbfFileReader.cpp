#include "dbf/DbfFileReader.h"

#include "dbf/DbfError.h"
#include "dbf/DbfFileHandle.h"
#include "dbf/DbfRecord.h"
#include "dbf/FieldBytes.h"
#include "dbf/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

void DbfFileReader::readHeader(const DbfFileHandle& file, const struct stat* known)
{
    const int fd = file.fd();
    struct stat st {};
    if (known)
        st = *known;
    else if (::fstat(fd, &st) != 0)
        file.fail(QStringLiteral("не вдалося прочитати"));
    const std::int64_t fileSize = st.st_size;

    // Most headers fit the first read; a longer one is read again whole.
    constexpr std::size_t kFirstRead = 4096;
    std::vector<char> bytes(kFirstRead);
    ssize_t got = ::pread(fd, bytes.data(), bytes.size(), 0);
    if (got < 0)
        file.fail(QStringLiteral("не вдалося прочитати заголовок"));
    if (got < kDbfPrefixSize)
        throw DbfError(QStringLiteral("Файл %1 пошкоджено: заголовок обрізано").arg(file.path()), DbfDamage::Header);

    const int headerLength = DbfHeader::declaredHeaderLength(bytes.data());
    const std::int64_t wanted = std::min<std::int64_t>(headerLength, fileSize);
    const auto length = std::size_t(std::max<std::int64_t>(wanted, kDbfPrefixSize));
    if (length > std::size_t(got)) {
        bytes.resize(length);
        got = ::pread(fd, bytes.data(), bytes.size(), 0);
        if (got < 0)
            file.fail(QStringLiteral("не вдалося прочитати заголовок"));
    }
    // A writer's append grows the file before its header counts the
    // records: a header that counts more than the size looked at first is
    // measured against the size now.
    std::int64_t size = fileSize;
    const std::int64_t declared =
        headerLength
        + DbfHeader::declaredRecordCount(bytes.data()) * std::int64_t(DbfHeader::declaredRecordLength(bytes.data()));
    if (known && declared > size) {
        if (::fstat(fd, &st) != 0)
            file.fail(QStringLiteral("не вдалося прочитати"));
        size = st.st_size;
    }
    m_header = DbfHeader::parse(bytes.data(), std::min<ssize_t>(got, ssize_t(length)), size, file.path());
    m_stateAtHeader = filestate::of(st);
    m_checkedFields.clear();
    for (std::size_t i = 0; i < m_header.fields.size(); ++i) {
        const DbfType type = m_header.fields[i].type;
        if (type != DbfType::Character && type != DbfType::Memo)
            m_checkedFields.push_back(int(i));
    }
    m_shapes = RecordShapes(m_header.fields, m_header.recordLength);
    decideCodePage(file);
}

void DbfFileReader::rereadCount(const DbfFileHandle& file)
{
    char prefix[kDbfPrefixSize];
    if (::pread(file.fd(), prefix, sizeof prefix, 0) != kDbfPrefixSize)
        file.fail(QStringLiteral("не вдалося прочитати заголовок"));
    const int headerLength = DbfHeader::declaredHeaderLength(prefix);
    const int recordLength = DbfHeader::declaredRecordLength(prefix);
    if (headerLength != m_header.headerLength || recordLength != m_header.recordLength) {
        readHeader(file);
        return;
    }
    const std::int64_t count = DbfHeader::declaredRecordCount(prefix);
    struct stat st {};
    if (::fstat(file.fd(), &st) != 0)
        file.fail(QStringLiteral("не вдалося прочитати"));
    if (headerLength + count * recordLength > st.st_size) {
        throw DbfError(QStringLiteral("Файл %1 пошкоджено: кількість записів %2 більша, ніж уміщує файл")
                           .arg(file.path())
                           .arg(count),
                       DbfDamage::Records);
    }
    m_header.recordCount = count;
    m_header.tableFlags = std::uint8_t(prefix[kDbfTableFlagsByte]);
    const auto mark = std::uint8_t(prefix[kDbfCodePageByte]);
    if (mark != m_header.codePageMark) {
        m_header.codePageMark = mark;
        decideCodePage(file);
    }
}

void DbfFileReader::setCodePageMark(const DbfFileHandle& file, std::uint8_t mark)
{
    m_header.codePageMark = mark;
    decideCodePage(file);
}

void DbfFileReader::checkIndex(const DbfFileHandle& file, std::int64_t index) const
{
    if (index < 0 || index >= m_header.recordCount) {
        throw DbfError(QStringLiteral("Файл %1: запису №%2 немає (записів %3)")
                           .arg(file.path())
                           .arg(index + 1)
                           .arg(m_header.recordCount));
    }
}

void DbfFileReader::readRecords(const DbfFileHandle& file, std::int64_t first, std::int64_t count, char* buffer) const
{
    readRaw(file, first, count, buffer);
    if (!m_checksValues)
        return;
    m_recordsChecked += count;
    checkMarks(file, first, count, buffer);
    if (!m_checkedFields.empty())
        checkValues(file, first, count, buffer);
}

void DbfFileReader::checkMarks(const DbfFileHandle& file, std::int64_t first, std::int64_t count,
                               const char* records) const
{
    // A record is live (a blank) or deleted ("*"); any other byte (the end
    // of file or the zeros of an append torn off) says it was never written
    // whole, and it is neither a row to count nor one to pass over.
    const auto length = std::size_t(m_header.recordLength);
    for (std::int64_t r = 0; r < count; ++r) {
        const unsigned char mark = static_cast<unsigned char>(records[std::size_t(r) * length]);
        if (mark != ' ' && mark != '*') {
            const QString byte = QStringLiteral("%1").arg(int(mark), 2, 16, QLatin1Char('0')).toUpper();
            throw DbfError(QStringLiteral("Файл %1 пошкоджено: запис №%2 має позначку вилучення 0x%3 "
                                          "замість пробілу чи «*»")
                               .arg(file.path())
                               .arg(first + r + 1)
                               .arg(byte),
                           DbfDamage::Records);
        }
    }
}

void DbfFileReader::checkRecords(const DbfFileHandle& file) const
{
    const std::int64_t perBlock = std::max<std::int64_t>(1, (std::int64_t(1) << 20) / m_header.recordLength);
    std::vector<char> block;
    for (std::int64_t first = 0; first < m_header.recordCount; first += perBlock) {
        const std::int64_t count = std::min(perBlock, m_header.recordCount - first);
        block.resize(std::size_t(count) * std::size_t(m_header.recordLength));
        readRecords(file, first, count, block.data());
    }
}

void DbfFileReader::readRaw(const DbfFileHandle& file, std::int64_t first, std::int64_t count, char* buffer) const
{
    if (count <= 0)
        return;
    checkIndex(file, first);
    checkIndex(file, first + count - 1);
    const std::size_t size = std::size_t(count) * std::size_t(m_header.recordLength);
    std::int64_t offset = m_header.headerLength + first * std::int64_t(m_header.recordLength);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(file.fd(), buffer + done, size - done, offset + std::int64_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            file.fail(QStringLiteral("помилка читання запису"));
        if (n == 0)
            throw DbfError(QStringLiteral("Файл %1 пошкоджено: запис №%2 обрізано").arg(file.path()).arg(first + 1),
                           DbfDamage::Records);
        done += std::size_t(n);
    }
    m_recordsRead += count;
}

namespace {

// Whether the field holds a value of its type in the shape nearly every
// stored value has, told without a call per value: a table copy checks
// millions. Any other bytes get the whole reading (dbfvalue::unreadable).
inline bool readsQuickly(const DbfField& field, const char* record)
{
    const char* p = record + field.offset;
    switch (field.type) {
    case DbfType::Numeric:
    case DbfType::Float: {
        // Only the shape is asked here: the value is the reader's to make.
        std::int64_t units = 0;
        const std::size_t before = std::size_t(field.offset);
        return fieldbytes::readNumberByWords<false>(p, field.length, field.decimals, before, units)
               || fieldbytes::readPlainNumber(p, field.length, field.decimals, before, units);
    }
    case DbfType::Date: {
        int day = 0;
        return fieldbytes::readDay(p, field.length, day);
    }
    default:
        return false;
    }
}

}  // namespace

void DbfFileReader::checkValues(const DbfFileHandle& file, std::int64_t first, std::int64_t count,
                                const char* records) const
{
    // A value that cannot be read is refused here rather than taken for an
    // empty one, which a sum would then leave out and a copy of the table,
    // an import or an export would store. Deleted records are no rows.
    const auto length = std::size_t(m_header.recordLength);
    for (std::int64_t r = 0; r < count; ++r) {
        // The records the shapes vouch for are passed over in one call.
        r += m_shapes.readableRun(records + std::size_t(r) * length, count - r, length);
        if (r == count)
            break;
        const char* record = records + std::size_t(r) * length;
        if (record[0] == '*')
            continue;
        for (const int i : m_checkedFields) {
            const DbfField& field = m_header.fields[std::size_t(i)];
            if (readsQuickly(field, record))
                continue;
            const QString problem = dbfvalue::unreadable(field, record);
            if (!problem.isEmpty()) {
                throw DbfError(QStringLiteral("Файл %1: запис №%2, поле %3: %4")
                                   .arg(file.path())
                                   .arg(first + r + 1)
                                   .arg(field.name, problem),
                               DbfDamage::Records);
            }
        }
    }
}

void DbfFileReader::checkRecord(const DbfFileHandle& file, std::int64_t index, const char* record,
                                const std::vector<bool>* leftToCaller) const
{
    if (!m_checksValues)
        return;
    checkMarks(file, index, 1, record);
    if (record[0] == '*' || m_shapes.readable(record))
        return;
    for (const int i : m_checkedFields) {
        if (leftToCaller && (*leftToCaller)[std::size_t(i)])
            continue;
        if (!readsQuickly(m_header.fields[std::size_t(i)], record)
            && !dbfvalue::unreadable(m_header.fields[std::size_t(i)], record).isEmpty()) {
            checkValues(file, index, 1, record);  // names the first field that fails, as a read would
            return;
        }
    }
}

void DbfFileReader::readAfterEnd(const DbfFileHandle& file, std::int64_t index, char* buffer) const
{
    const auto length = std::size_t(m_header.recordLength);
    if (index < m_header.recordCount
        || !ReadAt(file.fd(), buffer, length, m_header.headerLength + index * std::int64_t(length)))
        throw DbfError(QStringLiteral("Файл %1: запису №%2 немає").arg(file.path()).arg(index + 1));
}
