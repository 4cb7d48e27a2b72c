#pragma once

#include "dbf/CodePage.h"
#include "dbf/DbfField.h"
#include "dbf/Decimal.h"
#include "dbf/FieldBytes.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <string_view>

// Reading and writing the values of one field inside a raw record.
//
// C values lose their trailing blanks on reading and keep their leading ones
// (order numbers are stored right-aligned). A blank N reads as 0; a blank or
// "00000000" D reads as an empty date. Writing a number that does not fit its
// field is an error: it is never cut or turned into asterisks.
namespace dbfvalue {

// The field's bytes without trailing blanks and NULs.
std::string_view rawTrimmed(const DbfField& field, const char* record);

void readText(const DbfField& field, const char* record, TextCodec codec, QString& out);
// The text decoded into `scratch` (grown when needed, never shrunk), without
// an allocation per value: the view stays valid until scratch is used again.
QStringView readTextView(const DbfField& field, const char* record, TextCodec codec, QString& scratch);
QString readText(const DbfField& field, const char* record, TextCodec codec);
// The number in units at the field's own scale (its decimals); false when the
// bytes are not a number as dBase writes one: blanks, one sign, digits and
// one point (decimal::parseStored). Every reader of a number field's bytes
// reads them here.
bool readNumber(const DbfField& field, const char* record, std::int64_t& units);
// The same for `length` bytes at `bytes`, of which up to `before` bytes
// ahead may be read and are ignored (fieldbytes). Inline: the memory
// tables' decoder reads every number a query returns.
inline bool readNumber(const char* bytes, int length, int decimals, std::size_t before, std::int64_t& units)
{
    return fieldbytes::readPlainNumber(bytes, length, decimals, before, units)
           || decimal::parseStored(std::string_view(bytes, std::size_t(length)), decimals, units);
}
// Whether the bytes are a number that is too large to be read: more digits
// than 64 bits hold at the field's scale (a 20-digit N field).
bool numberTooLarge(const DbfField& field, const char* record);
// Why the field's bytes are no value of its type, or an empty text: a number
// field that holds no number ("12a.5", "*****", "1.2.3", "1e5", "1,5") or
// one too large to read (more digits than 64 bits hold), a date field that holds no day of the calendar, a logical
// field that holds neither T, Y, F, N nor "?". Blanks are the empty value of
// every type, and "00000000" the empty date. The readers below read such
// bytes as an empty value; DbfFile refuses records that hold them.
QString unreadable(const DbfField& field, const char* record);
QDate readDate(const DbfField& field, const char* record);
// The date as yyyymmdd (which orders as dates do), or -1 when it is empty
// or no day of the calendar: what readDate reads, without a QDate.
int readDay(const DbfField& field, const char* record);
std::optional<bool> readLogical(const DbfField& field, const char* record);
// A date typed or handed over as text: "yyyyMMdd", "dd.MM.yyyy",
// "yyyy-MM-dd", "d.M.yyyy" or an ISO date and time. Blank and "00000000" are
// the empty date; ok is false only for text that is no date.
QDate dateFromText(const QString& text, bool& ok);

// C: QString; N and F: qlonglong without decimals, with them a double or,
// beyond what a double carries, an ExactNumber (or an invalid QVariant when
// the bytes are not a number); D: QDate (null when
// empty); L: bool (invalid when unknown); M: the memo block reference text.
QVariant readValue(const DbfField& field, const char* record, TextCodec codec);

// The empty value: blanks, F for a logical field, and for a memo field no
// memo (blanks, or zero for a four-byte binary block number).
void writeBlank(const DbfField& field, char* record);
// A memo field's text lies in the table's memo file (.dbt, .fpt), which is
// never written here: an empty text writes no memo, any other is refused
// with a DbfError naming the field, so that no text goes into the block
// number.
void writeMemo(const DbfField& field, char* record, QStringView text);
// Stores the text as the code page has it (codepage::encode), its trailing
// blanks aside, or refuses it whole: a stored form longer than the field, a
// character with no near equivalent there, an invisible control character
// or half of a character cut in two throws a DbfError that carries the
// refusal (FieldRefusal) and leaves the record as it was. A text is never
// cut here: a feature that stores the start of a longer text cuts it itself.
void writeText(const DbfField& field, char* record, QStringView text, TextCodec codec);
// Throws DbfError when the value does not fit.
void writeNumber(const DbfField& field, char* record, std::int64_t units, int scale);
void writeDouble(const DbfField& field, char* record, double value);
void writeDate(const DbfField& field, char* record, const QDate& date);
void writeLogical(const DbfField& field, char* record, std::optional<bool> value);
// Converts by the field's type: text is parsed for N, F and D fields
// ("yyyyMMdd" or "dd.MM.yyyy"), and goes to M fields as writeMemo takes
// it; an invalid QVariant writes blanks.
// Throws DbfError naming the field when the value cannot be stored.
void writeValue(const DbfField& field, char* record, const QVariant& value, TextCodec codec);

// Why `value` cannot go into the field, or an empty text: a text writeText
// refuses, a number wider than the field, a date or logical it cannot
// hold, any text for a memo field. The reason names the field, as the
// errors of writeValue do.
QString misfit(const DbfField& field, const QVariant& value, TextCodec codec);

// A live record of blanks.
QByteArray blankRecord(const DbfFields& fields, int recordLength);

}  // namespace dbfvalue
