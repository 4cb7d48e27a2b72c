#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// The code-page marks (byte 29 of the header) of the tables of a database
// folder: the nine templates carry the cp1251 mark, every other table of the
// folder and of its NDI sub-folder the cp866 mark.
//
// A mark is only written when it differs, so a file marked right is not
// touched. When a table that holds rows changes from a cp1251 mark to a
// cp866 mark or back, or from a mark that names neither (another program's
// table) to the other page than the one its ".cpg" or its text tells
// (DbfFile::codec), its text fields are recoded with it: a new file is
// built beside the table and renamed over it, so that the rows read back the
// same and no half-written table is ever left. (Letters that cp866 lacks
// become what the tables hold for them: І, і as the Latin I, i; Ґ, ґ as Г,
// г.) A ".cpg" beside a table that had no mark of ours then names the page
// of its new mark. Such a table whose text has bytes of a page nobody can
// tell is not marked: it is reported and keeps its bytes. Nor is one that
// would be recoded under an index another program keeps beside it
// (refuseIndexBeside): it fails and keeps its bytes.
//
// The caller closes whatever holds the tables open before the pass (the
// database connections) and reopens it afterwards: a table may be replaced
// by a new file.

enum class StampOutcome {
    Unchanged,   // already marked right
    Marked,      // the mark byte was written
    Recoded,     // the mark changed the text's code page: the text was recoded
    NotATable,   // too short for a table header: left alone
    Damaged,     // needs a new mark but its header does not parse: nothing written
    Untold,      // another program's table whose text's page nobody can tell: nothing written
    NotAFile,    // a pipe, a device or the like under a table's name: not opened
    Linked,      // needs a new mark but is a link or a second name of a file: nothing written
    CpgForeign,  // its ".cpg" would be rewritten but is no plain file of its own, or read-only: nothing written
    NoTextName,  // named in bytes that are no UTF-8 text, so no path reaches it: not opened
    Failed,      // could not be opened, written or recoded: left as it was
};

struct StampReport {
    int marked = 0;
    int recoded = 0;
    QStringList failed;  // the files reported, whatever kept them from being stamped
};

// The mark a table should carry: cp1251 for the nine templates of the
// database folder (names compared without regard to case), cp866 otherwise.
std::uint8_t WantedCodePageMark(const QString& fileName, bool inNdi);

// Sets one file's mark as described above. A file that needs a new mark
// fails when it cannot be written or its permissions mark it read-only (even
// where the privileges would allow writing), and is never written when it
// is a link or a second name of a file (Linked); one already marked right
// is fine either way.
StampOutcome SetCodePageMark(const QString& path, std::uint8_t mark);

// Stamps every .dbf file of folder + "NDI" and then of the folder itself
// (file names matched without regard to case). Each file that cannot be
// stamped is reported in its own "ПОМИЛКА!!!" message box and the pass goes
// on with the next one; so is an entry that is no regular file, which is
// never opened (a pipe would hold the pass until something wrote into it),
// and a file whose header does not parse, which is read but never written.
StampReport StampCodePages(const QString& folder);
