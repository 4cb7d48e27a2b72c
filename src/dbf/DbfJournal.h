#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

// The rollback journal that makes a statement's writes to a table all or
// nothing. Before records are rewritten in place, or appended, the bytes
// about to be overwritten (the header, those records, and the end of the
// file) and the size the file had go to "<table file>-journal" beside the
// table and are made durable; once the table is durable with its new records
// the journal is removed. A journal found later belongs to a writer that
// died in between: its bytes go back and the file is cut to its old length,
// so the statement is absent. A journal that is not whole was being written
// when its writer died, before the table was touched, and is dropped. Only
// such a journal ever cuts a table: records past the header's count that no
// journal of the program accounts for are left as they are, as every reader
// ignores them, and no append writes over them (DbfFile::appendRecord).
// A writer that takes no lock (neither flock nor a record lock) is not seen:
// reads leave what it appends, but rows it appended while a statement of the
// program's kept the journal go with that statement when it is put back, and
// the header goes back to the count the statement found.
//
// A writer holds the table's lock (LockExclusive on the table file) from the
// journal's creation to its removal; whoever takes the lock and still finds a
// journal knows its writer is gone. A journal is applied only to the table it
// was written for: the same field descriptors and at least the records it
// counted (a table replaced by its empty template meanwhile is left alone).
//
// A commit that writes several tables of one folder as one
// (DbfFile::writeChangesTogether) also writes one commit record,
// "<first table file>-commit-<its number>": first every table's journal,
// each naming the record and the other journals by their names in the
// folder, then the record, then the tables; removing the record is the
// moment the commit happens, and the journals go after it. A journal whose
// record is gone belongs to a commit that happened (or never touched its
// tables): it is dropped. One whose record is there, whatever the record
// holds, belongs to a commit that did not happen (the record is written
// only once every journal is whole), and every table of it goes back. Each
// table is handled under its own lock; a table whose lock someone else
// holds is passed by and handled at its own next open. The record goes
// once every table is back, before the journal of the last one: a recovery
// killed at any step leaves a journal whose next open finishes it.
//
// The journal and the record are only ever the program's own: a regular
// file, no link, of a size the table can account for, at the name the
// program gives it, naming files beside it in the program's form. Anything
// else at those names (a link, a pipe, a huge file, a journal naming files
// elsewhere) is never followed, read whole, cut or removed: the table is
// refused with a message naming it and the thing found. Journals and
// records are created exclusively, never through whatever stands at the name.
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

// A commit across tables: its record, the number that ties the journals to
// that record and no other, and the journals of its tables in its order,
// all in one folder (full paths here, names in that folder on the disk).
struct Commit {
    QString record;
    std::uint64_t id = 0;
    std::vector<QString> journals;
};

// The journal of a table file: beside the real file when the path is a link.
QString pathOf(const QString& table);
// The journal of the table whose real path (links resolved) is known.
QString pathOfReal(const QString& realPath);
// The real path of the table whose journal this is.
QString tableOf(const QString& journal);
// Whether anything (a link or a pipe included) stands at the journal's name.
bool exists(const QString& journal);

// For a file the program was handed rather than one of its own (a
// reference file on a medium, an exchange file): nothing of it is ever put
// back or cut, and a journal beside it is another program's unfinished
// write, so the file is refused ("незавершений запис іншої програми").
void refuseUnfinished(const QString& table, const QString& journal);

// Writes the journal, a file made anew at its name, and waits until it and
// its folder entry are on the disk; the journal of a table of a commit
// across tables names its `commit`.
void write(const QString& journal, const QString& table, const OldImage& image, const Commit* commit = nullptr);
// Removes the journal of a statement that is complete; when the folder does
// not allow it, empties the journal (the regular file at its name, never
// through a link), which makes it void just as well.
void remove(const QString& journal, const QString& table);

// With the table's lock held on `lockedFd` (open for reading or writing):
// puts back what the journal holds, when it is whole and belongs to the
// table, waits for the disk and removes the journal. True when it put
// something back.
bool rollBack(int lockedFd, const QString& table, const QString& journal);

// With the lock held by someone else: whether the journal is that of a
// live writer's appends alone (or gone), whose records lie past the count
// until its header counts them in one write, so that a reader reads on
// without waiting for it.
bool isLiveAppend(const QString& journal, const QString& table, int tableFd);

// For whoever copies or replaces a table file without opening it as a
// table: rolls back an unfinished statement first, under the table's lock.
// False when there was nothing to do (or no table).
bool recover(const QString& table);

// A new commit across the tables of `journals`, its record beside the first.
// Throws DbfError, nothing written, when they do not all lie in one folder.
Commit newCommit(const std::vector<QString>& journals);
// Writes the commit's record and waits until it and its folder entry are on
// the disk; `table` names the first table in the message of a failure.
void writeRecord(const Commit& commit, const QString& table);
// The commit happens: its record goes, and the folder holds that.
void removeRecord(const Commit& commit, const QString& table);
// A commit given up before any of its tables was written: the first
// `written` of its journals, those it made, go, leaving the tables as they
// are (a record it failed to write was never left).
void dropCommit(const Commit& commit, std::size_t written);

// A table of a commit whose lock the caller holds (`fd` open for reading or
// writing).
struct LockedTable {
    QString table;
    QString journal;
    int fd = -1;
};
// Settles a commit as its record tells (above): the tables in `locked`, and
// each other one whose lock is free at once (one someone holds is passed
// by, never waited for). True when the first of `locked` was put back.
// Throws when one of `locked` cannot be put back (its journal and the
// record stay).
bool settleCommit(const Commit& commit, const std::vector<LockedTable>& locked);

// For a test that stops a process at each step of a statement, of a commit
// across tables and of its roll-back: told of each step just done, with the
// table's place in the commit (0 for a statement's one table, -1 for the
// record). The program watches none.
using StepWatch = void (*)(const char* step, int table);
void watchSteps(StepWatch watch);
void stepDone(const char* step, int table);

}  // namespace dbfjournal
