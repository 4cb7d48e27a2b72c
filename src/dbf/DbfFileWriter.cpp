#include "dbf/DbfFileWriter.h"

#include "dbf/DbfError.h"
#include "dbf/DbfFileHandle.h"
#include "dbf/DbfFileReader.h"
#include "dbf/DbfJournal.h"
#include "dbf/FileDescriptor.h"

#include <QDate>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

void DbfChanges::clear()
{
    rewrites.clear();
    deletions.clear();
    appends.clear();
    writtenAfterEnd = 0;
    writtenFrom = 0;
}

namespace {

DbfError changedMeanwhile(const DbfFileHandle& file)
{
    return DbfError(
        QStringLiteral("Файл %1 змінено іншою програмою під час запису; зміни не збережено").arg(file.path()));
}

// Where a table's records lie, how long each is and which field each byte
// belongs to: what records laid out by the header read before need of the
// file still.
struct Layout {
    explicit Layout(const DbfHeader& header)
        : headerLength(header.headerLength), recordLength(header.recordLength), fields(header.fields)
    {
    }
    bool operator==(const Layout&) const = default;
    int headerLength;
    int recordLength;
    DbfFields fields;
};

// The fields the header on disk describes. The reader reads the header
// again whole only when its lengths change (DbfFileReader::rereadCount);
// another program can lay a table out anew at the same lengths (two fields
// of one length swapped, a field retyped or renamed).
DbfFields fieldsOnDisk(const DbfFileHandle& file, const DbfHeader& now)
{
    std::vector<char> bytes(std::size_t(now.headerLength));
    if (::pread(file.fd(), bytes.data(), bytes.size(), 0) != ssize_t(bytes.size()))
        file.fail(QStringLiteral("не вдалося прочитати заголовок"));
    return DbfHeader::parse(bytes.data(), std::int64_t(bytes.size()),
                            std::max(now.dataEnd(), std::int64_t(bytes.size())), file.path())
        .fields;
}

// Records laid out by the header read before (`read`) have no place in a
// table whose layout another program changed where it lies since: they
// would land across its fields.
void requireLayout(const DbfFileHandle& file, const DbfHeader& now, const Layout& read)
{
    if (Layout(now) != read || fieldsOnDisk(file, now) != read.fields)
        throw changedMeanwhile(file);
}

// New records go where the counted ones end. What lies there may be
// nothing, the end mark, or a padding of end marks and zeros, which hold no
// record; anything else another program left there (a record whose count
// it had not written, most often) no reader sees, and an append would write
// over it: the table is refused. The program's own appends leave nothing
// there that outlives them: a killed one's journal cuts it back before the
// next write (DbfJournal.h).
void refuseBytesPastTheEnd(const DbfFileHandle& file, const DbfHeader& header)
{
    const std::int64_t end = header.dataEnd();
    char block[4096];
    for (std::int64_t at = end;;) {
        const ssize_t n = ::pread(file.fd(), block, sizeof block, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            file.fail(QStringLiteral("не вдалося прочитати"));
        if (n == 0)
            return;
        for (ssize_t i = 0; i < n; ++i) {
            if (block[i] != kDbfEndOfFile && block[i] != '\0') {
                struct stat st {};
                const std::int64_t size = ::fstat(file.fd(), &st) == 0 ? std::int64_t(st.st_size) : at + n;
                throw DbfError(QStringLiteral("Файл %1: після %2 записів, які лічить заголовок, лежить ще %3 байт, "
                                              "яких він не лічить (можливо, запис іншої програми); нові записи не "
                                              "додано, щоб їх не затерти")
                                   .arg(file.path())
                                   .arg(header.recordCount)
                                   .arg(size - end));
            }
        }
        at += n;
    }
}

// Before a statement's first record goes after the counted ones.
void requireRoomAfterEnd(const DbfFileHandle& file, const DbfHeader& header)
{
    refuseIndexBeside(file.path(), header);
    refuseBytesPastTheEnd(file, header);
}

}  // namespace

void DbfFileWriter::requireRoomForAppends(const DbfFileHandle& file, const DbfHeader& header)
{
    refuseBytesPastTheEnd(file, header);
}

class DbfFileWriter::Hold {
public:
    Hold(DbfFileWriter& writer, DbfFileHandle& file) : m_writer(writer), m_file(file) { m_file.lock(); }
    ~Hold() { m_writer.unlock(m_file); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    DbfFileWriter& m_writer;
    DbfFileHandle& m_file;
};

void DbfFileWriter::unlock(DbfFileHandle& file)
{
    if (file.unlock())
        m_journalHeld = false;
}

bool DbfFileWriter::settleJournal(DbfFileHandle& file)
{
    if (m_journalHeld || !dbfjournal::exists(m_journal))
        return false;
    if (file.ownership() == DbfFileHandle::Ownership::Foreign)
        dbfjournal::refuseUnfinished(file.path(), m_journal);
    // A writer that holds the lock is alive: its statement is waited for,
    // unless it only appends, which no reader sees before its count.
    if (!file.isLocked()) {
        if (::flock(file.fd(), LOCK_EX | LOCK_NB) == 0)
            ::flock(file.fd(), LOCK_UN);
        else if (errno == EWOULDBLOCK && dbfjournal::isLiveAppend(m_journal, file.path(), file.fd()))
            return false;
    }
    const Hold hold(*this, file);
    dbfjournal::rollBack(file.fd(), file.path(), m_journal);
    return true;
}

void DbfFileWriter::refresh(DbfFileHandle& file, DbfFileReader& records)
{
    settleJournal(file);
    records.rereadCount(file);
}

void DbfFileWriter::syncData(DbfFileHandle& file)
{
    if (m_durable && ::fdatasync(file.fd()) != 0)
        file.fail(QStringLiteral("помилка запису на диск"));
}

void DbfFileWriter::writeCount(DbfFileHandle& file, DbfFileReader& records, std::int64_t count)
{
    // Date and count in one write: a reader sees either the old count or the new one.
    char bytes[7];
    const QDate today = QDate::currentDate();
    putHeaderDate(bytes, today);
    for (int i = 0; i < 4; ++i)
        bytes[3 + i] = char((count >> (8 * i)) & 0xFF);
    file.writeAt(bytes, sizeof bytes, 1, QStringLiteral("помилка запису заголовка"));
    records.setCount(count, today);
}

void DbfFileWriter::stampDate(DbfFileHandle& file, DbfFileReader& records)
{
    const QDate today = QDate::currentDate();
    if (records.header().lastUpdate != today) {
        char bytes[3];
        putHeaderDate(bytes, today);
        file.writeAt(bytes, sizeof bytes, 1, QStringLiteral("помилка запису заголовка"));
        records.setLastUpdate(today);
    }
}

void DbfFileWriter::refreshToWrite(DbfFileHandle& file, DbfFileReader& records)
{
    // A statement whose writer died goes back now, before this write,
    // rather than later over it; other handles' appends are seen.
    refresh(file, records);
    // A file that lost the table's name while this handle kept it open (a
    // pack or a template copy put a new one in its place, perhaps while
    // this write waited for the lock) is no longer read by anyone: what
    // went into it would be lost.
    if (file.replacedOnDisk(records.stateAtHeader()))
        throw changedMeanwhile(file);
}

void DbfFileWriter::writeRecord(DbfFileHandle& file, DbfFileReader& records, std::int64_t index, const char* record)
{
    file.requireWritable();
    const Hold hold(*this, file);
    const Layout read(records.header());
    refreshToWrite(file, records);
    requireLayout(file, records.header(), read);
    refuseIndexBeside(file.path(), records.header());
    records.checkIndex(file, index);
    const DbfHeader& header = records.header();
    file.writeAt(record, std::size_t(header.recordLength),
                 header.headerLength + index * std::int64_t(header.recordLength), QStringLiteral("помилка запису"));
    stampDate(file, records);
}

std::int64_t DbfFileWriter::appendRecords(DbfFileHandle& file, DbfFileReader& records, const char* data,
                                          std::int64_t count)
{
    file.requireWritable();
    const Hold hold(*this, file);
    const Layout read(records.header());
    refreshToWrite(file, records);
    requireLayout(file, records.header(), read);
    const std::int64_t first = records.header().recordCount;
    if (count <= 0)
        return first;
    requireRoomAfterEnd(file, records.header());
    Planned planned;
    planned.appends = data;
    planned.appended = count;
    writeJournaled(file, records, planned);
    return first;
}

std::int64_t DbfFileWriter::appendLocked(DbfFileHandle& file, DbfFileReader& records, const char* data,
                                         std::int64_t count, std::int64_t inPlace)
{
    const DbfHeader& header = records.header();
    const std::int64_t first = header.recordCount;
    if (count <= 0 && inPlace <= 0)
        return first;
    if (first + inPlace + count > 0xFFFFFFFFLL)
        throw DbfError(QStringLiteral("Файл %1: перевищено найбільшу кількість записів").arg(file.path()));

    // The records `inPlace` already lie after the counted ones; these follow.
    const std::int64_t counted = header.dataEnd();
    const std::int64_t start = counted + inPlace * std::int64_t(header.recordLength);
    const std::size_t size = std::size_t(count) * std::size_t(header.recordLength);
    try {
        // The records where they lie, then the end-of-file byte: no copy of
        // a statement's rows, which may be many.
        const char eof = kDbfEndOfFile;
        file.writeAt(data, size, start, QStringLiteral("помилка запису"));
        file.writeAt(&eof, 1, start + std::int64_t(size), QStringLiteral("помилка запису"));
        const std::int64_t end = start + std::int64_t(size) + 1;
        struct stat st {};
        if (::fstat(file.fd(), &st) == 0 && st.st_size > end && ::ftruncate(file.fd(), end) != 0)
            file.fail(QStringLiteral("помилка запису"));
        syncData(file);
        dbfjournal::stepDone("records", 0);
    } catch (const DbfError&) {
        // Put the end-of-file byte back where the counted records end; the
        // header was not touched, so the earlier rows stay as they were.
        const char eof = kDbfEndOfFile;
        if (::pwrite(file.fd(), &eof, 1, counted) == 1)
            (void)::ftruncate(file.fd(), counted + 1);
        throw;
    }
    writeCount(file, records, first + inPlace + count);
    return first;
}

void DbfFileWriter::writeAfterEnd(DbfFileHandle& file, DbfFileReader& records, std::int64_t index, const char* data,
                                  std::int64_t count)
{
    file.requireWritable();
    if (m_durable && !m_journalHeld) {
        // The size to cut back to is the count's as it stands under the
        // lock: records another writer counted meanwhile are never cut.
        const Layout read(records.header());
        refresh(file, records);
        requireLayout(file, records.header(), read);
        if (index != records.header().recordCount)
            throw changedMeanwhile(file);
        requireRoomAfterEnd(file, records.header());
        m_tailFound = tailOf(file, records);
        dbfjournal::write(m_journal, file.path(), oldImage(file, records, {}, &m_tailFound));
        m_journalHeld = true;
    } else if (!m_durable && !m_placedAfterEnd) {
        if (index == records.header().recordCount)
            requireRoomAfterEnd(file, records.header());
        m_tailFound = tailOf(file, records);
    }
    const DbfHeader& header = records.header();
    if (index < header.recordCount)
        throw DbfError(QStringLiteral("Файл %1: запис №%2 не є новим").arg(file.path()).arg(index + 1));
    m_placedAfterEnd = true;
    file.writeAt(data, std::size_t(count) * std::size_t(header.recordLength),
                 header.headerLength + index * std::int64_t(header.recordLength), QStringLiteral("помилка запису"));
    dbfjournal::stepDone("after end", 0);
}

void DbfFileWriter::discardAfterEnd(DbfFileHandle& file, DbfFileReader& records)
{
    file.requireWritable();
    const std::int64_t end = records.header().dataEnd();
    // The journal outlives a cut that fails, for the next open to finish.
    const bool held = std::exchange(m_journalHeld, false);
    // A statement that placed nothing there (its first records refused, or
    // still waiting in memory) gives nothing back: what lies past the count
    // is not its own.
    if (!std::exchange(m_placedAfterEnd, false) && !held)
        return;
    // The file ends again as the statement found it.
    if (!WriteAt(file.fd(), m_tailFound.bytes.constData(), std::size_t(m_tailFound.bytes.size()), end)
        || ::ftruncate(file.fd(), m_tailFound.fileSize) != 0)
        file.fail(QStringLiteral("помилка запису"));
    if (held)
        dbfjournal::remove(m_journal, file.path());
}

void DbfFileWriter::setDeleted(DbfFileHandle& file, DbfFileReader& records, std::int64_t index, bool deleted)
{
    file.requireWritable();
    const Hold hold(*this, file);
    refreshToWrite(file, records);
    refuseIndexBeside(file.path(), records.header());
    records.checkIndex(file, index);
    const char mark = deleted ? '*' : ' ';
    const DbfHeader& header = records.header();
    file.writeAt(&mark, 1, header.headerLength + index * std::int64_t(header.recordLength),
                 QStringLiteral("помилка запису"));
}

void DbfFileWriter::setCodePageMark(DbfFileHandle& file, DbfFileReader& records, std::uint8_t mark)
{
    file.requireWritable();
    const Hold hold(*this, file);
    refreshToWrite(file, records);
    const char byte = char(mark);
    file.writeAt(&byte, 1, kDbfCodePageByte, QStringLiteral("помилка запису заголовка"));
    records.setCodePageMark(file, mark);
}

// The writes of statements: one table's changes under its journal, and the
// changes of several tables as one commit.

DbfFileWriter::Planned DbfFileWriter::plan(DbfFileHandle& file, DbfFileReader& records, const DbfChanges& changes)
{
    // A dead writer's statement goes back first; others' appends are seen.
    // The staged records are laid out by the header the statement read: a
    // layout another program changed since leaves them no place.
    const Layout read(records.header());
    refresh(file, records);
    requireLayout(file, records.header(), read);
    if (changes.writtenAfterEnd > 0 && records.header().recordCount != changes.writtenFrom) {
        // The records placed after the end no longer follow the counted
        // ones: another writer appended without the lock.
        throw changedMeanwhile(file);
    }
    refuseIndexBeside(file.path(), records.header());
    // Records this handle placed after the end (counted with these, or read
    // back into them at a savepoint) were let in as the first went there.
    if (!changes.appends.empty() && changes.writtenAfterEnd == 0 && !m_placedAfterEnd)
        refuseBytesPastTheEnd(file, records.header());

    std::vector<std::int64_t> touched;
    for (const auto& entry : changes.rewrites)
        touched.push_back(entry.first);
    touched.insert(touched.end(), changes.deletions.begin(), changes.deletions.end());
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    const auto length = std::size_t(records.header().recordLength);
    Planned planned;
    std::vector<RecordBlock>& blocks = planned.blocks;
    for (std::size_t i = 0; i < touched.size();) {
        std::size_t j = i + 1;
        while (j < touched.size() && touched[j] == touched[j - 1] + 1)
            ++j;
        RecordBlock block;
        block.first = touched[i];
        block.count = std::int64_t(j - i);
        block.old.resize(qsizetype(std::size_t(block.count) * length));
        records.readRecords(file, block.first, block.count, block.old.data());
        block.fresh = block.old;
        blocks.push_back(std::move(block));
        i = j;
    }
    for (RecordBlock& block : blocks) {
        for (auto it = changes.rewrites.lower_bound(block.first);
             it != changes.rewrites.end() && it->first < block.first + block.count; ++it)
            std::memcpy(block.fresh.data() + std::size_t(it->first - block.first) * length, it->second.data(), length);
    }
    for (const std::int64_t index : changes.deletions) {
        const auto block = std::find_if(blocks.begin(), blocks.end(), [index](const RecordBlock& b) {
            return index >= b.first && index < b.first + b.count;
        });
        block->fresh[qsizetype(std::size_t(index - block->first) * length)] = '*';
    }
    planned.appends = changes.appends.data();
    planned.appended = std::int64_t(changes.appends.size() / length);
    planned.inPlace = changes.writtenAfterEnd;
    return planned;
}

DbfFileWriter::Tail DbfFileWriter::tailOf(const DbfFileHandle& file, const DbfFileReader& records)
{
    const std::int64_t end = records.header().dataEnd();
    struct stat st {};
    if (::fstat(file.fd(), &st) != 0)
        file.fail(QStringLiteral("не вдалося прочитати"));
    Tail tail;
    // Never short of the counted records: giving new ones back cuts none of them.
    tail.fileSize = std::max(std::int64_t(st.st_size), end);
    tail.bytes.resize(qsizetype(tail.fileSize - end));
    if (!ReadAt(file.fd(), tail.bytes.data(), std::size_t(tail.bytes.size()), end))
        file.fail(QStringLiteral("не вдалося прочитати"));
    return tail;
}

DbfFileWriter::Tail DbfFileWriter::tailToPutBack(const DbfFileHandle& file, const DbfFileReader& records) const
{
    // Past the count lie this handle's own records now, not the file's end.
    return m_placedAfterEnd ? m_tailFound : tailOf(file, records);
}

dbfjournal::OldImage DbfFileWriter::oldImage(const DbfFileHandle& file, const DbfFileReader& records,
                                             const std::vector<RecordBlock>& blocks, const Tail* tail)
{
    const DbfHeader& header = records.header();
    struct stat st {};
    if (::fstat(file.fd(), &st) != 0)
        file.fail(QStringLiteral("не вдалося прочитати"));
    dbfjournal::OldImage image;
    image.fileSize = st.st_size;
    QByteArray headerBytes(header.headerLength, '\0');
    if (!ReadAt(file.fd(), headerBytes.data(), std::size_t(headerBytes.size()), 0))
        file.fail(QStringLiteral("не вдалося прочитати заголовок"));
    image.runs.push_back({0, headerBytes});
    for (const RecordBlock& block : blocks)
        image.runs.push_back({header.headerLength + block.first * std::int64_t(header.recordLength), block.old});
    if (tail) {
        // New records take the place of whatever lay past the counted
        // records: the file goes back to ending as it did, with an end mark
        // or without, another program's padding included.
        image.fileSize = tail->fileSize;
        if (!tail->bytes.isEmpty())
            image.runs.push_back({header.dataEnd(), tail->bytes});
    }
    return image;
}

void DbfFileWriter::writePlanned(DbfFileHandle& file, DbfFileReader& records, const Planned& planned)
{
    const DbfHeader& header = records.header();
    for (const RecordBlock& block : planned.blocks)
        file.writeAt(block.fresh.constData(), std::size_t(block.fresh.size()),
                     header.headerLength + block.first * std::int64_t(header.recordLength),
                     QStringLiteral("помилка запису"));
    if (planned.appended > 0 || planned.inPlace > 0)
        appendLocked(file, records, planned.appends, planned.appended, planned.inPlace);
    else
        stampDate(file, records);
}

std::optional<DbfFileState> DbfFileWriter::writeChanges(DbfFileHandle& file, DbfFileReader& records,
                                                        const DbfChanges& changes)
{
    file.requireWritable();
    if (changes.empty())
        return std::nullopt;
    const Hold hold(*this, file);
    writeJournaled(file, records, plan(file, records, changes));
    // Under the lock still: no writer that takes it comes between.
    return file.stampWrite();
}

void DbfFileWriter::writeJournaled(DbfFileHandle& file, DbfFileReader& records, const Planned& planned)
{
    // Appends keep the journal as well as rewrites: it holds the size the
    // file goes back to, the only thing that ever cuts it.
    const bool appends = planned.appended > 0 || planned.inPlace > 0;
    const bool journaled = m_durable && (!planned.blocks.empty() || appends);
    if (journaled && (!m_journalHeld || !planned.blocks.empty())) {
        // One kept for the records placed after the end gives way to one
        // that holds the rows too: a crash between leaves those records
        // past the count, where no reader takes them.
        if (std::exchange(m_journalHeld, false))
            dbfjournal::remove(m_journal, file.path());
        const Tail tail = appends ? tailToPutBack(file, records) : Tail{};
        dbfjournal::write(m_journal, file.path(), oldImage(file, records, planned.blocks, appends ? &tail : nullptr));
        m_journalHeld = true;
        dbfjournal::stepDone("journal", 0);
    }
    try {
        writePlanned(file, records, planned);
        if (journaled) {
            syncData(file);
            dbfjournal::stepDone("table", 0);
            m_journalHeld = false;
            dbfjournal::remove(m_journal, file.path());
        }
        // The records placed after the end are counted now.
        m_placedAfterEnd = false;
    } catch (const DbfError&) {
        if (std::exchange(m_journalHeld, false)) {
            try {
                dbfjournal::rollBack(file.fd(), file.path(), m_journal);
                refresh(file, records);
            } catch (const DbfError&) {
                // The journal stays; the next open puts the rows back.
            }
        }
        throw;
    }
}

std::vector<std::optional<DbfFileState>> DbfFileWriter::writeChangesTogether(const std::vector<TableChanges>& writes)
{
    std::vector<std::optional<DbfFileState>> states(writes.size());
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < writes.size(); ++i) {
        if (!writes[i].changes->empty())
            order.push_back(i);
    }
    if (order.size() <= 1) {
        for (const std::size_t i : order)
            states[i] = writes[i].writer->writeChanges(*writes[i].file, *writes[i].records, *writes[i].changes);
        return states;
    }
    // One order for every commit: two never wait for each other's locks.
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return writes[a].writer->m_journal < writes[b].writer->m_journal; });
    const auto file = [&](std::size_t k) -> DbfFileHandle& { return *writes[order[k]].file; };
    const auto records = [&](std::size_t k) -> DbfFileReader& { return *writes[order[k]].records; };
    const auto writer = [&](std::size_t k) -> DbfFileWriter& { return *writes[order[k]].writer; };

    std::vector<std::unique_ptr<Hold>> locks;
    std::vector<Planned> planned;
    std::vector<QString> journals;
    for (std::size_t k = 0; k < order.size(); ++k) {
        file(k).requireWritable();
        locks.push_back(std::make_unique<Hold>(writer(k), file(k)));
        planned.push_back(writer(k).plan(file(k), records(k), *writes[order[k]].changes));
        journals.push_back(writer(k).m_journal);
    }

    // Every table's journal, then the record that names them: until the
    // record is whole no table is written.
    const QString& first = file(0).path();
    const dbfjournal::Commit commit = dbfjournal::newCommit(journals);
    std::size_t written = 0;
    try {
        for (std::size_t k = 0; k < order.size(); ++k) {
            // One kept for records placed after the end gives way to the commit's.
            if (std::exchange(writer(k).m_journalHeld, false))
                dbfjournal::remove(journals[k], file(k).path());
            const Planned& p = planned[k];
            const bool appends = p.appended > 0 || p.inPlace > 0;
            const Tail tail = appends ? writer(k).tailToPutBack(file(k), records(k)) : Tail{};
            dbfjournal::write(journals[k], file(k).path(),
                              oldImage(file(k), records(k), p.blocks, appends ? &tail : nullptr), &commit);
            ++written;
            dbfjournal::stepDone("journal", int(k));
        }
        dbfjournal::writeRecord(commit, first);
        dbfjournal::stepDone("record", -1);
    } catch (const DbfError&) {
        dbfjournal::dropCommit(commit, written);
        throw;
    }

    // The tables; removing the record is the moment the commit happens.
    try {
        for (std::size_t k = 0; k < order.size(); ++k) {
            writer(k).writePlanned(file(k), records(k), planned[k]);
            writer(k).syncData(file(k));
            dbfjournal::stepDone("table", int(k));
        }
        dbfjournal::removeRecord(commit, first);
    } catch (const DbfError&) {
        std::vector<dbfjournal::LockedTable> locked;
        for (std::size_t k = 0; k < order.size(); ++k)
            locked.push_back({file(k).path(), journals[k], file(k).fd()});
        try {
            dbfjournal::settleCommit(commit, locked);
        } catch (const DbfError&) {
            // The journals and the record stay: the next open puts the tables back.
        }
        for (std::size_t k = 0; k < order.size(); ++k) {
            try {
                writer(k).refresh(file(k), records(k));
            } catch (const DbfError&) {
                // Its next statement reads the header again, and says what stops it.
            }
        }
        throw;
    }
    dbfjournal::stepDone("committed", -1);

    for (std::size_t k = 0; k < order.size(); ++k) {
        try {
            dbfjournal::remove(journals[k], file(k).path());
        } catch (const DbfError&) {
            // The commit happened: a journal whose record is gone puts
            // nothing back, and the next open drops it.
        }
        dbfjournal::stepDone("journal removed", int(k));
    }
    // Under the locks still: no writer that takes one comes between.
    for (std::size_t k = 0; k < order.size(); ++k)
        states[order[k]] = file(k).stampWrite();
    return states;
}
