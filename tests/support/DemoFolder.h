#pragma once

#include "support/TestSupport.h"

#include <QString>
#include <QVariantMap>

namespace testsupport {

// A database folder filled with the installed data and the demo reference
// set, with the program pointed at it: Program().DbDir set, the settings
// defaults restored, the data module created and its two connections open
// on NDI and the folder. Removed with its folder afterwards.
class DemoFolder {
public:
    DemoFolder();
    ~DemoFolder();
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.file(name); }
    QString ndi(const QString& name) const;

private:
    TempFolder m_dir;
};

// Appends a row to a table of the database folder (the data module's second
// connection); columns not named are blank.
void addRow(const QString& fileName, const QVariantMap& values);

// The live rows of a table of the database folder (the data module's second
// connection) as rowTexts() writes them, in table order; `where` follows
// the table in the statement ("WHERE NOM = '12'").
QStringList tableRows(const QString& fileName, const QStringList& fields, const QString& where = {});

// Every record of a table of a folder as python3-dbf reads it: one line per
// record, "*" first for a deleted one and " " for a live one, then the named
// fields separated by "|" (texts without trailing blanks, dates as
// yyyy-mm-dd).
QStringList recordsOf(const QString& folder, const QString& fileName, const QStringList& fields);

}  // namespace testsupport
