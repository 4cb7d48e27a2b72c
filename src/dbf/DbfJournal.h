#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// The rollback journal that makes a statement's writes to a table all or
// nothing. Before records are rewritten in place, the bytes about to be
// overwritten (the header, those records, and the end of the file when the
// statement also appends) go to "<table file>-journal" beside the table and
// are made durable; once the table is durable with its new records the
// journal is removed. A journal found later belongs to a writer that died in
// between: its bytes go back and the file is cut to its old length, so the
// statement is absent. A journal that is not whole was being written when its
// writer died, before the table was touched, and is dropped.
//
// A writer holds the table's lock (flock on the table file) from the
// journal's creation to its removal; whoever takes the lock and still finds a
// journal knows its writer is gone. A journal is applied only to the table it
// was written for: the same field descriptors and at least the records it
// counted (a table replaced by its empty template meanwhile is left alone).
//
// Failures throw DbfError with a message for the user naming the table.
namespace dbfjournal {

// Bytes of the table file as they were before a statement.
struct Run {
    std::int64_t offset = 0;
    QByteArray bytes;
};

struct OldImage {
    std::int64_t fileSize = 0;  // the file is cut back to this length
    std::vector<Run> runs;      // the whole header first, then records and the tail
};

// The journal of a table file: beside the real file when the path is a link.
QString pathOf(const QString& table);
// The journal of the table whose real path (links resolved) is known.
QString pathOfReal(const QString& realPath);
bool exists(const QString& journal);

// Writes the journal and waits until it and its folder entry are on the disk.
void write(const QString& journal, const QString& table, const OldImage& image);
// Removes the journal of a statement that is complete; when the folder does
// not allow it, empties the journal, which makes it void just as well.
void remove(const QString& journal, const QString& table);

// With the table's lock held on `lockedFd` (open for reading or writing):
// puts back what the journal holds, when it is whole and belongs to the
// table, waits for the disk and removes the journal. True when it put
// something back.
bool rollBack(int lockedFd, const QString& table, const QString& journal);

// For whoever copies or replaces a table file without opening it as a
// table: rolls back an unfinished statement first, under the table's lock.
// False when there was nothing to do (or no table).
bool recover(const QString& table);

}  // namespace dbfjournal
