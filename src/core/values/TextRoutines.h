#pragma once

#include "core/values/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <stdexcept>

// Small text, date and folder routines that every subsystem calls.

// The value, or the default when the value is Null (an empty QVariant or a
// null database value).
QVariant NullDefault(const QVariant& value, const QVariant& defaultValue);

// True when the text is empty or white space only.
bool IsBlank(const QString& text);
// The text without its blanks and non-breaking spaces.
QString RemoveBlanks(const QString& text);
// The text without the blanks a character column pads it with on the right.
QString WithoutTrailingBlanks(QString text);
// The character put in front until the text has the length; a longer text
// is returned unchanged.
QString PadLeft(const QString& text, int length, QChar fill);
// The first `length` characters of the text; a character of two halves (an
// emoji) that the cut would part is left out whole, never half of it kept.
QString LeftWhole(const QString& text, int length);
// The text without the leading run of the character.
QString StripLeadingChar(const QString& text, QChar ch);
// True when the text equals one of the list's entries 0 to highIndex.
bool StrInList(const QString& text, const QStringList& list, int highIndex);

QDate FirstDayOfMonth(const QDate& date);
QDate LastDayOfMonth(const QDate& date);
// The first day of the quarter's first month and the last day of its last one.
QDate FirstDayOfQuarter(int year, int quarter);
QDate LastDayOfQuarter(int year, int quarter);

// " 5 березня 2009 р.": the day blank-filled to two places, the month in the
// genitive and the year.
QString DateInWords(const QDate& date);
// The month of a date in the genitive ("березня"); empty for an invalid date.
QString MonthGenitive(const QDate& date);
// "dd.mm.yyyy hh:mm:ss".
QString FormatTimestamp(const QDateTime& dateTime);
// "Одна тисяча двісті тридцять чотири грн. 56 коп.": the hryvnias in words,
// the kopecks in figures. A negative sum is written as its size after "Мінус".
QString AmountInWords(Money amount);

// Raised by EnsureDirectory with the text the user is shown.
class FolderError : public std::runtime_error {
public:
    enum class Kind { Missing, CannotCreate };
    FolderError(Kind kind, const QString& message)
        : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message)
    {
    }
    Kind kind() const { return m_kind; }
    const QString& message() const { return m_message; }

private:
    Kind m_kind;
    QString m_message;
};

// Returns when the folder exists. Otherwise raises "Відсутній каталог: ..."
// unless creating is allowed; then creates it with every missing parent and
// raises "Помилка утворення каталогу: ..." when that fails, with the cause
// (a file where a folder goes, no room, no right) in brackets after it.
void EnsureDirectory(const QString& path, bool mayCreate);
// The folder of the program file with a trailing separator, found once; a
// name that is no text holds U+FFFD where its bytes could not be read.
QString AppFolder();

// The trimmed first and second "-"-separated parts of a budget text
// ("9900000000-1-ДБ-Державний бюджет" gives "9900000000" and "1").
QString BudgetCodePart(const QString& budgetText);
QString BudgetKvkPart(const QString& budgetText);
