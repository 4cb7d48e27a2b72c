#pragma once

#include "dbf/DbfFile.h"
#include "dbf/FileDescriptor.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

#include <sys/types.h>

class TableLock;

// File operations that never leave a table or an exchange file missing or
// half written under its own name: a new file is written beside its target,
// made durable, and renamed over it. The database service, the reference
// update, the work tables and the exchange files all write through here.
// A process killed at any moment leaves the target either as it was or as it
// was meant to be. The new file is written where no name shows it, so that
// a kill leaves nothing of it, and takes a name beside the target only to be
// renamed over it, or to be filled by statements that name it. What a kill
// leaves besides bears the target's name, a mark of 16 hex digits and
// ".new" (".old" for an earlier backup stepping aside): where a lock guards
// the target, a mark the program knows as its own (MarkedStagePathOf),
// cleared away by the next run that writes the target; where none does
// (a file on a medium, a settings file, a print), a random one, which
// nothing removes, left only between the file's naming and its rename, or,
// where the file system makes no file without a name, for the whole write.
// A file the user or another program keeps beside the target, under any
// name, is never written over or removed.
//
// A table with an unfinished statement in its journal (DbfJournal.h) is
// put back as it was before that statement first, so that no copy or backup
// holds half a statement. A file the program was handed (`Foreign`: a
// reference file on a medium) is copied as it lies, never put back, and
// refused with a journal beside it.
//
// Every file is created exclusively, never through a name that stands there
// already, and takes its target's name only by a rename: a link (symbolic
// or hard), a folder, a pipe or a device planted at any name written here
// is refused with a message naming it and left as it is
// (FileDescriptor.h: ForeignEntryAt); nothing is removed but a file of the
// program's own.
//
// A copy is made as open to reading and writing as its source, less the
// user's creation mask, and nobody may run it; a file made from nothing has
// what the mask leaves of reading and writing for all.
//
// Failures throw DbfError with a message for the user naming the file and,
// in Ukrainian, why it could not be written.
namespace safefiles {

// Why a file could not be written, for the user: the system's number
// (errno) in words, as the table layer names it (systemError).
QString causeOf(int err);

// A copy of `source` (an unfinished statement of its journal put back
// first, or, in a file the program was handed, refused) in a new file to
// be put in the place of `target` (NewFileInPlace, as open to reading and
// writing as the source): for a target whose writers take turns (the
// table's lock, or the lock of the table it is a copy of), which the
// caller holds. Not yet durable. Throws DbfError naming both.
NewFileInPlace copyToStage(const QString& source, const QString& target,
                           DbfFile::Ownership whose = DbfFile::Ownership::Own);

// An empty table of `fields`, its code page mark `codePageMark`, in a new
// file to be put in the place of `target`, as copyToStage.
NewFileInPlace emptyTableStage(const QString& target, const DbfFieldDefs& fields, std::uint8_t codePageMark);

// Copies `source` over `target` (created or replaced as a whole) through
// copyToStage: for a target whose writers take turns, so that what a
// killed run left beside it is cleared away by the next.
void copyFile(const QString& source, const QString& target, DbfFile::Ownership whose = DbfFile::Ownership::Own);

// The same for a target no lock guards (an exchange file on a medium, a
// reference table new to its folder): written first without a name, then
// under a name of this call alone (as writeWholeFile), so that nothing
// another writer has there is written over or removed. A killed run
// leaves nothing, or, where the file system makes no file without a name,
// a file named as IsStagedCopy tells. A file it replaces keeps its
// permissions and group (as writeWholeFile).
void copyFileUnlocked(const QString& source, const QString& target, DbfFile::Ownership whose = DbfFile::Ownership::Own);

// Whether a file name is what a killed copyFile or copyFileUnlocked of a
// table leaves beside its target, "vdd_104512.dbf.<16 hex digits>.new", or
// what one left when the stage was named by ".new" alone,
// "vdd_104512.dbf.new".
bool IsStagedCopy(const QString& fileName);

// Writes `bytes` as the whole new contents of `target` (a settings file, a
// PDF) into a file without a name (as writeNewFile does), durable, which
// then takes a name of this call alone and at once is renamed over the
// target: a killed run leaves nothing but between those two steps. Where
// the file system makes no file without a name, the file is written under
// that name from the start, the target's name with a random number and
// ".new" added, which a kill leaves behind. The file keeps its
// permissions and group (as replaceKeepingBackup). A file marked read-only, or one the user may not write, is
// refused and left as it is.
void writeWholeFile(const QString& target, const QByteArray& bytes);
// The same with the contents written by `write` into the new file, open for
// writing at its start (a PDF of thousands of pages, never held in memory
// whole); `write` says false, errno set, when it could not write them.
void writeWholeFile(const QString& target, const std::function<bool(int fd)>& write);

// Whether the file at `path` may be written over: it is writable by the
// user and not marked read-only (no write permission bit at all, which is
// respected even where the privileges would allow writing it). True when
// nothing stands there.
bool mayWriteOver(const QString& path);

// As copyFile, without waiting for the disk: for a work table, which is made
// anew before every use, so that no crash needs to find it whole.
void copyScratchFile(const QString& source, const QString& target);

// Puts `replacement` in the place of `target` by one rename; the file that
// was the target, if any, is gone. `replacement` must be whole and durable
// already. On a failure it is removed.
void moveInPlace(const QString& replacement, const QString& target);

// Puts `replacement` in the place of the table `table` holds locked by one
// rename, after which the file that was the table goes by the name `backup`
// (an earlier backup is removed in the background). The table's name always
// names a whole file: the old one up to the rename, the new one after it.
// The new file takes the old one's permissions and group; where the user
// may not give it that group, its group's bits are only those both grant,
// and it is made durable. `replacement` must be whole, and made while the
// lock was held, so that it holds every change of another writer. The old
// file takes its second name, and the earlier backup steps aside, under
// names beside the backup that only the program's own files take
// (MarkedStagePathOf), so that nothing the user keeps beside it is written
// over. The names are checked first (requireReplaceable).
void replaceKeepingBackup(const TableLock& table, NewFileInPlace& replacement, const QString& backup);

// Refuses (DbfError) what stands at a name a file of the program takes by
// a rename, unless it is nothing or a regular file of one name
// (ForeignEntryAt). A table's second name that a killed backup left (its
// "<name>.Bak" with a mark of the program's own) is cleared away first.
// Called with the table's lock held, where there is one. copyFile,
// copyScratchFile and moveInPlace check their targets so.
void requireOwnTarget(const QString& target);

// Refuses, before anything is written, what replaceKeepingBackup would not
// take: anything but the program's own files at the table's name and the
// backup's. What a killed replacement left beside the backup (the old
// table's second name, the backup before it) is cleared away. Called with
// the table's lock held.
void requireReplaceable(const QString& table, const QString& backup);

// Refuses a folder of the program's own (ARCHIVE, a weekday folder) that is
// a link to another folder, or a file at its name: DbfError naming it; the
// folder need not exist yet.
void requireOwnFolder(const QString& folder);

// How the backup's second name (a hard link) is answered: as the system
// answers it with 0, or as a file system without links answers (FAT:
// EPERM) with that number, so that a test takes the path of the backup's
// copy on any machine.
void setHardLinkAnswer(int err);

// Makes the table `target`, which did not exist, unless another file takes
// its name first: `write` writes the whole table into a new file, open for
// writing at its start (false, errno set, when it could not), which no
// name shows until it is durable, and which then takes the target's name
// only while the name is free, with the permissions `mode` less the
// creation mask. Of two programs that make one missing table at once, the
// second thus drops its own and both use the first's, with whatever was
// written into it meanwhile. True when this call's table took the name.
// Throws what `write` throws, or DbfError naming the target (a link or
// anything but a regular file of one name standing there among them);
// nothing of the call is left, nor of a run killed meanwhile, but where
// the file system makes no file without a name (as writeNewFile).
bool createExclusively(const QString& target, const std::function<bool(int fd)>& write, mode_t mode = 0666);
// The same with a copy of the table `source` (a template; an unfinished
// statement of its journal put back first).
bool createCopyExclusively(const QString& source, const QString& target);
// The same with an empty table of `fields`, its code page mark
// `codePageMark`.
bool createEmptyTableExclusively(const QString& target, const DbfFieldDefs& fields, std::uint8_t codePageMark);

// Writes a new file whose name the program picks (a workbook named by the
// moment it was made) under the first of nameFor(1), nameFor(2), ... (names
// in one folder) at which nothing stands, a link that leads nowhere
// included: never in the place of anything, and never written through a
// name. The file is written whole and made durable where no name shows it,
// and takes a name only in one step that fails while anything stands
// there; a name another program takes meanwhile (a second copy of this one
// writing the same report in the same second) passes to the next one.
// `write` writes the contents into the new file, open for writing at its
// start; it says false, errno set, when it could not write them. Returns
// the name the file took. Throws what `write` throws, or DbfError with the
// text `failure` (%1 the first name, %2 why); nothing of the call is left.
// A killed run leaves nothing either, where the file system makes files
// without a name (O_TMPFILE); where it makes none (FAT, a network share),
// the file is written under the first name with a random number and ".new"
// added, which a kill leaves behind and nothing removes.
QString writeNewFile(const std::function<QString(int n)>& nameFor, const std::function<bool(int fd)>& write,
                     const QString& failure);
// How a file without a name is asked for by every writer here
// (SetUnnamedFileAnswer): from the system with 0, or answered with that
// number as a file system that makes none answers (EOPNOTSUPP), so that a
// test takes the way of such a file system.
void setUnnamedFileAnswer(int err);
// Called, from the writing thread, with each name a file of writeNewFile
// is about to take, just before it takes it (null: nothing is called): so
// that a test plays the other program that takes the name first.
using NamingNotice = void (*)(const QString& name);
void setNamingNotice(NamingNotice notice);

// Waits until the file's contents are on the disk.
void syncFile(const QString& path);

// Removes a file the program made, if it exists: a regular file of one
// name; anything else under the name stays. A failure is ignored.
void removeQuietly(const QString& path);

// Removes a file on a thread of its own; the program waits for such
// removals when it ends, or when it calls waitForRemovals().
void removeInBackground(const QString& path);
void waitForRemovals();

}  // namespace safefiles
