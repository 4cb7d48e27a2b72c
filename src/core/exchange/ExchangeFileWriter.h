#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class MemTable;
class SqlConnection;
namespace layouts {
struct TableLayout;
}

// The one writer of exchange files: the files of payment orders and
// commitments, distributions, estimates, changes and the plan of use differ
// in their description, never in the writing.
//
// A file is built as a work copy in the database folder (from the layout's
// template when it names one, else from its fields), filled with the rows of
// a buffer, and then copied beside the place the user chooses and renamed
// over it (safefiles::copyFileUnlocked), so a failed copy never leaves half
// a file under the exchange name; nothing else in that folder is touched. A
// place that is a table of the database folder is refused, and so is a
// link or anything but a regular file of one name at the chosen name, or a
// file there marked read-only.
// Every outcome is told to the user.
//
//     ExchangeFileDescription file;
//     file.layout = &layouts::DistributionExchangeLayoutA();
//     file.workCopy = "fvdd" + account.mid(5, 3) + ".dbf";
//     file.buffer = &buffer;
//     file.stateField = "KVKD";                  // the marked rows
//     file.rowValues = distributionRowValues;    // or the buffer's own columns
//     file.proposedName = [](const MemTable&, int) { return "vdd_123.dbf"; };
//     file.folder = ExchangeFolder::AccountSubfolderUnlessChosen;
//     file.account = account;
//     file.notLoaded = ...; file.nothingMarked = ...; file.written = "... %1 зформовано!";
//     WriteExchangeFile(file, connection, saveDialog);

// Where the exchange file goes: the save dialog, or a test's choice.
class ExchangeSaveChooser {
public:
    virtual ~ExchangeSaveChooser() = default;
    // Proposes `fileName`; on OK returns true with the chosen folder and file
    // name, on cancel false.
    virtual bool chooseSaveFile(QString& folder, QString& fileName) = 0;
};

enum class ExchangeFolder {
    Chosen,                        // the folder chosen in the dialog
    AccountSubfolder,              // its subfolder named after the account
    AccountSubfolderUnlessChosen,  // the same, unless the chosen folder bears the account's name itself
};

struct ExchangeFileDescription {
    // The file's fields, in file order. A layout copied from a template
    // (copiedFrom) is made as a copy of that template of the database folder.
    const layouts::TableLayout* layout = nullptr;
    // The work copy's name in the database folder (a plain file name).
    QString workCopy;
    // The rows: those marked (RowState::Marked) in the state column
    // `stateField`, from the first marked one to the end; every row when no
    // state column is named.
    MemTable* buffer = nullptr;
    QString stateField;
    // The columns the insert names, in order; every field of the layout when
    // empty (the others stay empty in the file).
    QStringList columns;
    // The values of a row by column; the buffer's columns of the same names
    // when not given (a column the buffer lacks is written empty).
    std::function<QVariantMap(const MemTable& buffer, int row)> rowValues;
    // The name the save dialog proposes, from the first row written.
    std::function<QString(const MemTable& buffer, int firstRow)> proposedName;
    ExchangeFolder folder = ExchangeFolder::Chosen;
    QString account;  // the subfolder's name (a plain file name)
    // Whether the work copy stays in the database folder once the file is in
    // place.
    bool keepsWorkCopy = true;
    // What the user is told: an empty buffer, no marked row, and the file in
    // place ("%1" becomes its path).
    QString notLoaded;
    QString nothingMarked;
    QString written;
};

enum class ExchangeWriteStatus {
    NotLoaded,      // the buffer holds no row
    NothingMarked,  // no row carries the mark
    Failed,         // reported; the rows keep their marks
    Cancelled,      // the save dialog was cancelled; the written rows lost their marks
    Written,
};

struct ExchangeWriteResult {
    ExchangeWriteStatus status = ExchangeWriteStatus::NotLoaded;
    int rows = 0;  // rows written into the work copy
    QString path;  // the exchange file, once written
};

// Writes the file the description describes through `database` (the
// database folder's connection): builds the work copy, inserts the rows
// ("SET NULL OFF" first) in one statement, asks where the file goes, and
// copies it there. A row that fails, or holds a value that would not go into
// its column whole (the layout's own cuts made first), leaves the work copy
// without any row and stops the writing before the dialog, naming the line
// and the field. The marks of the written rows are cleared once the file is
// in place or the user cancelled the dialog; on any failure they stay. The
// buffer ends on its first row.
ExchangeWriteResult WriteExchangeFile(const ExchangeFileDescription& file, SqlConnection& database,
                                      ExchangeSaveChooser& chooser);
