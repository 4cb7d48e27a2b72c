#pragma once

#include "dbf/CodePage.h"
#include "dbf/DbfFileHandle.h"
#include "dbf/DbfFileReader.h"
#include "dbf/DbfFileState.h"
#include "dbf/DbfFileWriter.h"
#include "dbf/DbfHeader.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// One open dBase table file: its header and raw records.
//
// Appends are crash-safe: the record and the end-of-file byte are written and
// made durable before the header counts the record, so a reader never sees a
// counted record that is not whole. A reader trusts the header's count and
// ignores any bytes past it (a torn append of a killed writer, records
// another program is appending).
//
// The changes of a statement are all or nothing: the table's journal
// (DbfJournal.h) first keeps the records it rewrites in place and the size
// the file had before it appends. Opening one of the program's own tables,
// and re-reading its header, first rolls back a statement whose writer died,
// which cuts off what it left past the header's count. Nothing else an open
// or a read does writes anything: records past the count that no journal of
// the program accounts for stay as they are.
//
// It holds three parts: the handle (descriptor, whose file, the lock:
// DbfFileHandle), what it read (header, code page, records: DbfFileReader)
// and how it writes (appends, statements, the journal: DbfFileWriter).
class DbfFile {
public:
    using Access = DbfFileHandle::Access;
    // Whose file it is. The program's own tables (the database folder, NDI,
    // its work tables) have a dead writer's statement put back when they are
    // opened. A file the program was handed and reads where it lies (a
    // reference file on a medium, an exchange file) is never changed by an
    // open or a read: a journal beside it is another program's unfinished
    // write, and the file is refused (dbfjournal::refuseUnfinished).
    using Ownership = DbfFileHandle::Ownership;

    DbfFile() = default;
    DbfFile(DbfFile&& other) noexcept = default;
    DbfFile& operator=(DbfFile&& other) noexcept = default;
    DbfFile(const DbfFile&) = delete;
    DbfFile& operator=(const DbfFile&) = delete;

    // Opens and checks the table; throws DbfError naming the file.
    static DbfFile open(const QString& path, Access access = Access::ReadOnly, Ownership ownership = Ownership::Own);
    // The real path of a table file (links resolved), and the file it was
    // resolved for.
    struct RealPath {
        QString path;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
    };
    // As open(), for a caller that opens the same table again and again:
    // `real` is resolved only when empty or when `path` now names another
    // file than it was resolved for, and is left up to date.
    static DbfFile open(const QString& path, Access access, RealPath& real, Ownership ownership = Ownership::Own);
    // Creates (replacing, under its lock: TableLock) an empty table and opens
    // it for writing.
    static DbfFile create(const QString& path, const DbfFieldDefs& defs, std::uint8_t codePageMark);

    bool isOpen() const { return m_file.isOpen(); }
    void close() { m_file.close(); }

    const QString& path() const { return m_file.path(); }
    const DbfHeader& header() const { return m_records.header(); }
    const DbfFields& fields() const { return header().fields; }
    int fieldIndex(QStringView name) const { return findField(header().fields, name); }
    std::int64_t recordCount() const { return header().recordCount; }
    int recordLength() const { return header().recordLength; }

    // Text codec: from the code-page mark; for a mark that names none of
    // ours (0, as GDAL and spreadsheets write it), the page a ".cpg" file
    // beside the table names (GDAL's), else the one the whole table's text
    // tells (codepage::TextEvidence). Where none of these tells it, or the
    // ".cpg" names a page the program does not hold, text is read in the DOS
    // page and codePageTold() is false. A caller that knows better may
    // force it.
    TextCodec codec() const { return m_records.codec(); }
    void setCodec(TextCodec codec) { m_records.setCodec(codec); }
    bool codePageTold() const { return m_records.codePageTold(); }
    // A table whose page is not told takes no text another page would read
    // otherwise: a text field of `record` holding a byte outside ASCII,
    // where `old` (the record as it was; null for a new one) held other
    // bytes, is refused with a DbfError naming the table and the field, so
    // that the caller writes nothing. Any record passes where the page is
    // told.
    void requireTextForPage(const char* record, const char* old) const
    {
        m_records.requireTextForPage(m_file, record, old);
    }

    // Re-reads the record count (another handle may have appended). When the
    // file's structure changed, the whole header is read again.
    void refresh() { m_writer.refresh(m_file, m_records); }
    // True when the path now names another file than the open one (replaced by
    // a pack, a template copy or a reference update) or no file at all.
    bool replacedOnDisk() const { return m_file.replacedOnDisk(m_records.stateAtHeader()); }

    // The open file as the system describes it: any write to it, by any
    // handle, changes its times or size.
    using State = DbfFileState;
    // The state now; nothing when the system cannot tell it.
    std::optional<State> state() const { return m_file.state(); }
    // The state the header was read at, as the open looked at it: what a
    // statement that opens the file and reads it at once takes for the
    // state now, without asking the system again.
    const std::optional<State>& stateAtHeader() const { return m_records.stateAtHeader(); }
    // Whether the state's last write lies far enough back that a write still
    // to come must change its times: the clock the system stamps them with
    // moves in steps, and a write within the step of the last one may leave
    // them as they were.
    static bool isSettled(const State& state) { return filestate::isSettled(state); }
    // The same at `now`, nanoseconds of the real-time clock.
    static bool isSettledAt(const State& state, std::int64_t now) { return filestate::isSettledAt(state, now); }
    // The state of the file at `path`, as state() tells it.
    static std::optional<State> stateAt(const QString& path) { return filestate::at(path); }
    // The state of the file at `path` taken so that any later write, by
    // anyone, moves it: a write within the step of the file's last one may
    // leave its times as they were, so a time that recent is put back to
    // one already settled (the contents untouched), or with `LeftAlone`,
    // or where the system does not let it be set (a file another user
    // owns), waited out: two seconds at most, past which a file another
    // program writes again and again throws DbfError naming it. A time
    // ahead of the clock (another machine's) is taken as it is, never
    // waited for. Nothing when the system cannot tell the file's state.
    using TimesOfTheFile = filestate::TimesOfTheFile;
    static std::optional<State> stateAnyWriteMoves(const QString& path,
                                                   TimesOfTheFile times = TimesOfTheFile::MayBePutBack)
    {
        return filestate::anyWriteMoves(path, times);
    }
    // Tells the times of every file as a file system that keeps them in
    // steps of `step` nanoseconds would (whole seconds on ext4 with small
    // inodes, two on FAT), its steps beginning at `phase` and each `step`
    // after it, or as the system tells them with 0: so that a test takes the
    // path of such a file system on any machine, with a write at the place
    // in a step it chooses.
    static void setTimeStep(std::int64_t step, std::int64_t phase = 0) { filestate::setTimeStep(step, phase); }

    // Reads records; a live record holding a value that is no value of its
    // field's type (dbfvalue::unreadable) is refused with a DbfError naming
    // the file, the record and the field, and a record whose deletion flag
    // is neither a blank nor "*" (what a torn append leaves) with one naming
    // the file and the record, unless the checks are off.
    void readRecord(std::int64_t index, char* buffer) const { readRecords(index, 1, buffer); }
    // Reads `count` consecutive records into `buffer` (count × record length bytes).
    void readRecords(std::int64_t first, std::int64_t count, char* buffer) const
    {
        m_records.readRecords(m_file, first, count, buffer);
    }
    // Reads every record once: a value no reader could read is refused
    // before anything of the file is used (DbfError naming it).
    void checkRecords() const { m_records.checkRecords(m_file); }
    // Reads records as they lie, for a reader that checks each live one
    // itself (checkRecord) before it uses a value of it.
    void readRecordsUnchecked(std::int64_t first, std::int64_t count, char* buffer) const
    {
        m_records.readRaw(m_file, first, count, buffer);
    }
    // Refuses the live record numbered `index` as readRecords would, naming
    // its first unreadable field. Fields marked in `leftToCaller` are not
    // looked at unless another field fails: the caller reads them with a
    // reader that comes back here when it cannot read a value.
    void checkRecord(std::int64_t index, const char* record, const std::vector<bool>* leftToCaller = nullptr) const
    {
        m_records.checkRecord(m_file, index, record, leftToCaller);
    }
    // Whether records are checked as they are read. On by default; a copy
    // that moves the records' bytes as they are, reading no value, may turn
    // it off.
    void setChecksValues(bool checks) { m_records.setChecksValues(checks); }
    // How many records this handle has read so far: what a statement cost in
    // reads, which does not depend on the machine's speed.
    std::int64_t recordsRead() const { return m_records.recordsRead(); }
    // And how many of them had their values checked.
    std::int64_t recordsChecked() const { return m_records.recordsChecked(); }
    // Writes of a record in place, appends, deletion marks and the code-page
    // mark take the table's lock for their own length (lock()): another
    // writer's statement is never written over nor put back over them. A
    // file replaced on disk since it was opened is refused (DbfError), as
    // nobody would read what went into it. Throw DbfError.
    void writeRecord(std::int64_t index, const char* record) { m_writer.writeRecord(m_file, m_records, index, record); }
    // Appends keep the journal as a statement's do, so that what a killed
    // one leaves past the count is cut back before the next write and is
    // never taken for another program's. New records go only where nothing
    // but the end mark or a padding of end marks and zeros lies past the
    // counted records: anything else there (another program's record whose
    // count it had not written) is refused with a DbfError naming the file,
    // and nothing is written. So is every write, but for the code-page mark,
    // to a table whose header tells readers to open an index kept beside it
    // (.mdx, .cdx), which the program does not keep: the index would no
    // longer match the table.
    std::int64_t appendRecord(const char* record) { return appendRecords(record, 1); }
    // Appends many records with one header update; returns the first new index.
    std::int64_t appendRecords(const char* records, std::int64_t count)
    {
        return m_writer.appendRecords(m_file, m_records, records, count);
    }
    // Writes one statement's changes so that after a crash at any moment the
    // table holds all of them or none; a failure puts back what was written
    // and throws DbfError. Changes with no record rewritten in place are
    // appends only and need no journal.
    //
    // Returns the file's state after the write, its modification time put
    // back by less than a millisecond, to a nanosecond no other write
    // leaves: any later write, by anyone, stamps the present time and so
    // gives another state even within the step of the clock, and what the
    // writer keeps of the file holds exactly while the state is this one.
    // Nothing when the time cannot be set to the nanosecond (a file another
    // user owns, a file system that keeps coarser times; the time then
    // stays as the write left it), and for changes that write nothing.
    std::optional<State> writeChanges(const DbfChanges& changes)
    {
        return m_writer.writeChanges(m_file, m_records, changes);
    }
    // One table's changes in a commit across tables.
    struct TableChanges {
        DbfFile* file = nullptr;
        const DbfChanges* changes = nullptr;
    };
    // Writes the changes of several tables as one: after a crash at any
    // moment, or a failure, every table holds all of its changes or none
    // holds any (DbfJournal.h: every table's journal, then one commit
    // record naming them, then the tables). The tables' locks are taken in
    // the order of their journals' names, each nested in one its caller
    // holds. A failure puts back what was written and throws DbfError. The
    // states are writeChanges()'s, in the order of `writes`.
    static std::vector<std::optional<State>> writeChangesTogether(const std::vector<TableChanges>& writes);
    // Records placed after the counted ones, by a writer that holds the
    // table's lock, so that a statement's many new rows need not wait in
    // memory: no reader sees them until writeChanges() counts them
    // (DbfChanges::writtenAfterEnd), and what a failed statement leaves
    // there is the bytes past the count that every reader ignores. The
    // first of them wait for the journal to keep the size the file had, the
    // count read again under the lock, so that the next open cuts off what
    // a killed writer left there. `index` counts from the table's first
    // record. Throw DbfError.
    void writeAfterEnd(std::int64_t index, const char* records, std::int64_t count)
    {
        m_writer.writeAfterEnd(m_file, m_records, index, records, count);
    }
    void readAfterEnd(std::int64_t index, char* buffer) const { m_records.readAfterEnd(m_file, index, buffer); }
    // Gives the place after the counted records back (a failed statement's),
    // and its journal goes. A statement that placed nothing there leaves
    // whatever lies there as it is.
    void discardAfterEnd() { m_writer.discardAfterEnd(m_file, m_records); }
    void setDeleted(std::int64_t index, bool deleted) { m_writer.setDeleted(m_file, m_records, index, deleted); }
    void setCodePageMark(std::uint8_t mark) { m_writer.setCodePageMark(m_file, m_records, mark); }
    // For a road that builds the table anew rather than writing into it (a
    // pack, an import, a recoding): refuses, as the writes above do, a table
    // kept with another program's index (refuseIndexBeside).
    void requireNoIndexBeside() const { refuseIndexBeside(path(), header()); }
    // For a road that appends to a copy of the table (an import): refuses,
    // as an append does, a table with bytes past its counted records that
    // new records would write over, naming the table, not its copy.
    void requireRoomForAppends() const { DbfFileWriter::requireRoomForAppends(m_file, header()); }

    // Whether writes wait for the disk (appends before the header counts
    // them) and statements keep a journal. On by default; work tables that
    // are rebuilt anyway may turn it off.
    void setDurable(bool durable) { m_writer.setDurable(durable); }

    // The table's exclusive lock (LockExclusive: flock, and a record lock
    // over the whole file that other programs' record locks meet), held by
    // one writer at a time: an append or a statement's journal takes it for
    // its own length, and a statement that rewrites records holds it from
    // before it reads them to after it wrote them, so that no other writer's
    // change falls between (and is lost). Nested holds of one handle share
    // the lock.
    // Another holder is waited for; one that keeps it for half a minute
    // (SetLockWait) makes lock() throw DbfError naming the file, and
    // nothing is written. Under an action of this process that holds the
    // table (TableLock::heldFor) the lock is the action's, kept until
    // unlock() even when the action ends first.
    void lock() { m_file.lock(); }
    void unlock() { m_writer.unlock(m_file); }
    bool isLocked() const { return m_file.isLocked(); }
    // Holds the lock for its own length: for an append, so that two handles
    // never write the same record slot; from a statement's journal to its
    // removal, so that nobody takes a live writer's journal for a dead
    // one's; around a record's read-back and rewrite.
    class Lock {
    public:
        explicit Lock(DbfFile& file) : m_file(file) { m_file.lock(); }
        ~Lock() { m_file.unlock(); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        DbfFile& m_file;
    };

private:
    DbfFileHandle m_file;
    DbfFileReader m_records;
    DbfFileWriter m_writer;
};
