#pragma once

#include "dbf/DbfTable.h"

#include <QString>

// Direct access to dBase files of the database folder (Program().DbDir) and
// of its NDI subfolder.

enum class XBaseTranslation { Detect = 0, Dos = 1, Windows = 2 };

// Opens a table directly. With Detect the file's code-page mark decides and,
// when it names no code page, its first records are examined. A missing file
// is reported ("Файл ... не знайдено!"), one that is there but cannot be read
// by the engine's message naming it and why; both give false. A table that
// may not be written over (safefiles::mayWriteOver) is opened for reading.
bool OpenXBaseTable(DbfTable& table, const QString& fileName, bool inNdi, XBaseTranslation translation);
bool OpenXBaseTableIn(DbfTable& table, const QString& fileName, bool inNdi);
bool OpenDbXBaseTable(DbfTable& table, const QString& fileName);

bool DetectOemText(const char* buffer, int length);

// Creates (overwriting) an empty table from a field list (see FieldList.h);
// mode 1 for work tables, 2 for exchange files, both dBase tables with the
// cp866 mark. False on failure, with the reason in `error` when given.
bool CreateDbfTable(const QString& fileName, const QString& fieldList, int mode, bool inNdi, QString* error = nullptr);
bool CreateDbTable(const QString& fileName, const QString& fieldList, int mode, QString* error = nullptr);

// Copies the ";"-separated fields of the source's current record into a new
// target record (insert) or the target's current one, and posts it. Throws
// DbfError: "Err In File", "Err Out File" or "Err Update".
void CopyFieldValues(DbfTable& source, DbfTable& target, const QString& fieldNames, bool insert);

// The folder of reference tables under the database folder.
QString NdiFolder();
