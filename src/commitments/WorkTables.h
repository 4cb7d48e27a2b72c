#pragma once

#include <QString>

// The work tables of the commitment windows are rebuilt by copying their
// empty templates over them before every build.

// Copies the template `templateName` of `folder` over `tableName` of the same
// folder (names found without regard to letter case). The new file replaces
// the old one whole, so a connection that had the old table open reads the
// new one. Throws DbfError naming the file.
void CopyTableFromTemplate(const QString& folder, const QString& templateName, const QString& tableName);

// The same, with a failure shown and given as false: the command must stop
// rather than build on whatever the old table held. Without a folder, in the
// database folder.
bool RebuildWorkTable(const QString& folder, const QString& templateName, const QString& workName);
bool RebuildWorkTable(const QString& templateName, const QString& workName);
