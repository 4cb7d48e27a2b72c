#pragma once

#include "commitments/exchange/ExchangeFiles.h"

#include <QString>

// Where an exchange file goes: the save dialog, or a test's choice.
class ExchangeSaveChooser {
public:
    virtual ~ExchangeSaveChooser() = default;
    // Proposes `fileName`; on OK returns true with the chosen folder and file
    // name, on cancel false.
    virtual bool chooseSaveFile(QString& folder, QString& fileName) = 0;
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
    int rows = 0;   // rows written into the work copy
    QString path;   // the exchange file, once written
};

// Writes the marked rows (OP 4) of the kind's buffer, from the first marked
// row to the end, into the kind's work copy in the database folder, then
// copies it into the subfolder named after `payerAccount` of the folder the
// user chooses. The copy is written under a temporary name and renamed when
// whole, so a failed copy never leaves half a file under the exchange name.
// Every outcome is reported to the user; the marks of the written rows are
// cleared only when the file is in place or the user cancelled the dialog.
ExchangeWriteResult WriteExchangeFile(DocumentPage kind, const QString& payerAccount, ExchangeSaveChooser& chooser);
