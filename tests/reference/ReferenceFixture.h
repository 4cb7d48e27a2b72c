#pragma once

#include "support/DemoFolder.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace reftest {

// The demo folder with the reference copies the dictionaries show loaded as
// a change of the database folder loads them, and the state budget chosen.
class ReferenceFolder : public testsupport::DemoFolder {
public:
    ReferenceFolder();
    // The rows of an NDI table as a connection of its own reads them now
    // (records with the deletion mark are not rows); keys in upper case.
    QList<QVariantMap> rows(const QString& file, const QString& condition = QString()) const;
};

// The rows of a table of the NDI subfolder of `folder` as a connection of
// its own reads them now (records with the deletion mark are not rows);
// keys in upper case. `condition` follows the table ("WHERE KFK = 70101").
QList<QVariantMap> ndiRows(const QString& folder, const QString& file, const QString& condition = QString());

// One record of a table file as it lies on disk, deleted ones included.
struct FileRecord {
    bool deleted = false;
    QVariantMap values;  // by upper-case field name
};
QList<FileRecord> fileRecords(const QString& path);

// python3-dbf's reading of a table: per record the deletion flag and the
// named fields' values as text; empty when the module is missing (skip).
QList<FileRecord> pythonRecords(const QString& path, const QStringList& fields);

}  // namespace reftest
