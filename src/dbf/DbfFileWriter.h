#pragma once

// How DbfFile writes an open table so that a crash never leaves half a
// statement: appends made durable before the header counts them, records
// rewritten under the table's journal (DbfJournal.h), several tables' changes
// under one commit record, and a dead writer's statement put back. It keeps
// the journal's name and whether this handle's statement holds it; the file
// and what is known of its contents are the caller's, given to each write.

#include "dbf/DbfFileState.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

class DbfFileHandle;
struct DbfHeader;
class DbfFileReader;

namespace dbfjournal {
struct OldImage;
}

// One statement's changes to a table: whole records rewritten in place (by
// index), deletion marks to set, and new records to append (whole records,
// one after another).
struct DbfChanges {
    std::map<std::int64_t, std::vector<char>> rewrites;
    std::vector<std::int64_t> deletions;
    std::vector<char> appends;
    // Records a writer holding the table's lock has already placed after
    // the `writtenFrom` counted ones (DbfFile::writeAfterEnd); they are
    // counted with the appends, which follow them.
    std::int64_t writtenAfterEnd = 0;
    std::int64_t writtenFrom = 0;

    bool empty() const { return rewrites.empty() && deletions.empty() && appends.empty() && writtenAfterEnd == 0; }
    void clear();
};

class DbfFileWriter {
public:
    DbfFileWriter() = default;
    // The writer of the table whose journal is `journal` (dbfjournal::pathOfReal).
    explicit DbfFileWriter(const QString& journal) : m_journal(journal) {}

    const QString& journal() const { return m_journal; }
    void setDurable(bool durable) { m_durable = durable; }

    // Lets go of a hold of the table's lock (DbfFile::unlock): a statement
    // that ends without counting or giving back its records leaves its
    // journal to whoever takes the lock next.
    void unlock(DbfFileHandle& file);

    // Puts back the statement of a writer that died; true when there was one.
    // A live writer's appends are not waited for; a file not the program's
    // own with a journal beside it is refused.
    bool settleJournal(DbfFileHandle& file);
    // The dead writer's statement put back, then the count read again (DbfFile::refresh).
    void refresh(DbfFileHandle& file, DbfFileReader& records);

    // The writes of DbfFile, each under the table's lock.
    void writeRecord(DbfFileHandle& file, DbfFileReader& records, std::int64_t index, const char* record);
    std::int64_t appendRecords(DbfFileHandle& file, DbfFileReader& records, const char* data, std::int64_t count);
    std::optional<DbfFileState> writeChanges(DbfFileHandle& file, DbfFileReader& records, const DbfChanges& changes);
    // One table's changes in a commit across tables.
    struct TableChanges {
        DbfFileHandle* file = nullptr;
        DbfFileReader* records = nullptr;
        DbfFileWriter* writer = nullptr;
        const DbfChanges* changes = nullptr;
    };
    static std::vector<std::optional<DbfFileState>> writeChangesTogether(const std::vector<TableChanges>& writes);
    void writeAfterEnd(DbfFileHandle& file, DbfFileReader& records, std::int64_t index, const char* data,
                       std::int64_t count);
    void discardAfterEnd(DbfFileHandle& file, DbfFileReader& records);
    void setDeleted(DbfFileHandle& file, DbfFileReader& records, std::int64_t index, bool deleted);
    void setCodePageMark(DbfFileHandle& file, DbfFileReader& records, std::uint8_t mark);
    // Refuses (DbfError naming the file), as an append does, a table with
    // bytes past its counted records that new records would write over.
    static void requireRoomForAppends(const DbfFileHandle& file, const DbfHeader& header);

private:
    // Holds the table's lock for its own length, let go through unlock().
    class Hold;
    // A statement's changes as they go to the file, planned under the
    // table's lock: the neighbouring records it rewrites in place, as they
    // are and as they become, and the new records it counts.
    struct RecordBlock {
        std::int64_t first = 0;
        std::int64_t count = 0;
        QByteArray old;
        QByteArray fresh;
    };
    struct Planned {
        std::vector<RecordBlock> blocks;
        const char* appends = nullptr;
        std::int64_t appended = 0;  // records in `appends`
        std::int64_t inPlace = 0;   // records placed after the end already
    };
    Planned plan(DbfFileHandle& file, DbfFileReader& records, const DbfChanges& changes);
    // How the file ended past the counted records before a statement's
    // first new record went there: its size, and the bytes that lay there
    // (an end mark, another program's padding, or nothing). Records given
    // back leave the file so again, whatever the statement wrote there.
    struct Tail {
        std::int64_t fileSize = 0;
        QByteArray bytes;
    };
    static Tail tailOf(const DbfFileHandle& file, const DbfFileReader& records);
    // The tail to put back for the statement's new records: the one found
    // before this handle placed any after the end, else the file's now.
    Tail tailToPutBack(const DbfFileHandle& file, const DbfFileReader& records) const;
    // What the journal keeps to put the file back as it was before the
    // records of `blocks` were rewritten and, with a `tail`, records were
    // placed after the counted ones.
    static dbfjournal::OldImage oldImage(const DbfFileHandle& file, const DbfFileReader& records,
                                         const std::vector<RecordBlock>& blocks, const Tail* tail);
    void writePlanned(DbfFileHandle& file, DbfFileReader& records, const Planned& planned);
    // Writes one table's planned changes under its journal (none for a
    // handle that is not durable); a failure puts back what was written.
    void writeJournaled(DbfFileHandle& file, DbfFileReader& records, const Planned& planned);

    // Under the lock, before a write outside writeChanges(): the file as it
    // is now, refused (DbfError) when it no longer bears the table's name.
    void refreshToWrite(DbfFileHandle& file, DbfFileReader& records);
    std::int64_t appendLocked(DbfFileHandle& file, DbfFileReader& records, const char* data, std::int64_t count,
                              std::int64_t inPlace = 0);
    void stampDate(DbfFileHandle& file, DbfFileReader& records);
    void syncData(DbfFileHandle& file);
    void writeCount(DbfFileHandle& file, DbfFileReader& records, std::int64_t count);

    QString m_journal;
    bool m_durable = true;
    // This handle's statement keeps the journal now (its records placed
    // after the counted ones wait under it): not a dead writer's.
    bool m_journalHeld = false;
    // This handle placed records after the counted ones (writeAfterEnd) that
    // no statement has counted yet: the bytes there are its own to give back.
    bool m_placedAfterEnd = false;
    // How the file ended before those records went there.
    Tail m_tailFound;
};
