#pragma once

#include <QString>
#include <QVariant>

// The small conversions of stored values into the texts that statements,
// fields and prints use, one copy for every register.

// A value as text, empty for Null: as the value spells it (PlainText),
// without its surrounding blanks (TrimmedText), or as a whole number in
// plain digits, a code as the fields show it (DigitsText).
QString PlainText(const QVariant& value);
QString TrimmedText(const QVariant& value);
QString DigitsText(const QVariant& value);

// A file name in double quotes, as the SQL statements name a table (inner
// quotes doubled).
QString QuotedFileName(const QString& fileName);
