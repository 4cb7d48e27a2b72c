#pragma once

#include <QString>

class SqlQuery;

// Closes and reopens a reference query whose rows are read in place; a
// table that cannot be read is reported under the file name the caller
// spells ("Файл <name> не знайдено!" with the hint about the NDI
// folder), and the result is false.
bool ReopenReferenceQuery(SqlQuery& query, const QString& fileName);
