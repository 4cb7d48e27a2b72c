#pragma once

#include <QString>

// Work tables of the checks, prints and balance windows, and year tables made
// from their templates: an empty template of the folder is copied over the
// table before every build, so nothing of an earlier build is left in it.

// Copies the template `templateName` of `folder` over `tableName` of the same
// folder (names found without regard to letter case). The new file replaces
// the old one whole (safefiles::copyFile), so a connection that had the old
// table open reads the new one. Throws DbfError naming the file.
void CopyTableFromTemplate(const QString& folder, const QString& templateName, const QString& tableName);

// The same, with a failure shown and given as false: the command must stop
// rather than build on whatever the old table held. Without a folder, in the
// database folder.
bool RebuildWorkTable(const QString& folder, const QString& templateName, const QString& workName);
bool RebuildWorkTable(const QString& templateName, const QString& workName);
