#pragma once

#include <QString>

#include <optional>

// Table names as the program's statements spell them ("Klstt.dbf",
// "KLstt.DBF", "\ndi\klstt.dbf", "klstt") resolved to the file of a folder
// without regard to letter case. Every file open of the program goes
// through here.
namespace tablefiles {

// The existing file that `name` names inside `folder`, or nothing. A name
// without an extension means the ".dbf" file; backslashes separate
// sub-folders; a leading separator is relative to the folder. Any entry but
// a folder counts, so that opening a pipe or a device under a table's name
// is refused as such (FileDescriptor.h: OpenRegularFile). Two entries of a
// folder on the way whose names differ only in letter case throw DbfError
// naming both: nothing tells which of them the name means.
std::optional<QString> find(const QString& folder, const QString& name);

// The existing file, or where a new one of that name goes (the sub-folders
// matched without regard to case, the file name as given). A name that
// would lead out of the folder ("..", ".") throws DbfError naming it, and so
// does a pair of names differing only in case, as for find().
QString path(const QString& folder, const QString& name);

// A sub-folder ("NDI", "ARCHIVE", an account's folder) matched without
// regard to case; when none exists, the name as given. Separators at its
// start count as none; a name that would lead out of the folder ("..",
// ".") throws DbfError naming it: a name read from a table never leaves
// the folder it is meant for. Two folders whose names differ only in case
// are refused as by find().
QString subfolder(const QString& folder, const QString& name);

// A file the user chose is read as a table of its folder, by its file name:
// throws DbfError naming it when that name finds another file there (a name
// without an extension means the ".dbf" file, spaces at its ends count as
// none) or finds nothing, so that what is read is the file chosen.
void requireFoundAsChosen(const QString& path);

// True when `name` is a plain file name (no folder part, no "..").
bool isPlainFileName(const QString& name);

// The ".cpg" file beside a table, in which programs such as GDAL name the
// page of its text: the table's name with ".cpg" for its extension, in any
// letter case. Nothing when there is none; two that differ only in case are
// refused as by find().
std::optional<QString> cpgOf(const QString& tablePath);

}  // namespace tablefiles
