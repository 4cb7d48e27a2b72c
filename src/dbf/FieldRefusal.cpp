/*
 * Builds the Ukrainian messages that tell the user why a value was not written into a field. The
 * static makers fill a FieldRefusal with the data their reason needs, and text() later turns it
 * into words, so the caption can be chosen long after the refusal arose. reasonText() picks the
 * sentence by reason and reads just the members that belong to it; text() then adds where a copied
 * text came from. The helpers at the top make characters and numbers readable inside those
 * sentences.
 */
#include "dbf/FieldRefusal.h"

#include "dbf/DbfError.h"

#include <QChar>

#include <algorithm>
#include <cerrno>
#include <iterator>

namespace {

// The names of the characters that show nothing and are refused rather
// than dropped or stored as a blank (codepage::nearest): the controls, by
// the names their standard gives them, and the separators.
struct CharacterName {
    char32_t ch;
    const char* name;
};
// Searched from start to end by codeAndName(), so the order carries no meaning. A character
// missing here is still reported, by its code alone.
constexpr CharacterName kNames[] = {
    {0x00, "NULL"},
    {0x01, "START OF HEADING"},
    {0x02, "START OF TEXT"},
    {0x03, "END OF TEXT"},
    {0x04, "END OF TRANSMISSION"},
    {0x05, "ENQUIRY"},
    {0x06, "ACKNOWLEDGE"},
    {0x07, "ALERT"},
    {0x08, "BACKSPACE"},
    {0x09, "CHARACTER TABULATION"},
    {0x0A, "LINE FEED"},
    {0x0B, "LINE TABULATION"},
    {0x0C, "FORM FEED"},
    {0x0D, "CARRIAGE RETURN"},
    {0x0E, "SHIFT OUT"},
    {0x0F, "SHIFT IN"},
    {0x10, "DATA LINK ESCAPE"},
    {0x11, "DEVICE CONTROL ONE"},
    {0x12, "DEVICE CONTROL TWO"},
    {0x13, "DEVICE CONTROL THREE"},
    {0x14, "DEVICE CONTROL FOUR"},
    {0x15, "NEGATIVE ACKNOWLEDGE"},
    {0x16, "SYNCHRONOUS IDLE"},
    {0x17, "END OF TRANSMISSION BLOCK"},
    {0x18, "CANCEL"},
    {0x19, "END OF MEDIUM"},
    {0x1A, "SUBSTITUTE"},
    {0x1B, "ESCAPE"},
    {0x1C, "INFORMATION SEPARATOR FOUR"},
    {0x1D, "INFORMATION SEPARATOR THREE"},
    {0x1E, "INFORMATION SEPARATOR TWO"},
    {0x1F, "INFORMATION SEPARATOR ONE"},
    {0x7F, "DELETE"},
    {0x80, "PADDING CHARACTER"},
    {0x81, "HIGH OCTET PRESET"},
    {0x82, "BREAK PERMITTED HERE"},
    {0x83, "NO BREAK HERE"},
    {0x84, "INDEX"},
    {0x85, "NEXT LINE"},
    {0x86, "START OF SELECTED AREA"},
    {0x87, "END OF SELECTED AREA"},
    {0x88, "CHARACTER TABULATION SET"},
    {0x89, "CHARACTER TABULATION WITH JUSTIFICATION"},
    {0x8A, "LINE TABULATION SET"},
    {0x8B, "PARTIAL LINE FORWARD"},
    {0x8C, "PARTIAL LINE BACKWARD"},
    {0x8D, "REVERSE LINE FEED"},
    {0x8E, "SINGLE SHIFT TWO"},
    {0x8F, "SINGLE SHIFT THREE"},
    {0x90, "DEVICE CONTROL STRING"},
    {0x91, "PRIVATE USE ONE"},
    {0x92, "PRIVATE USE TWO"},
    {0x93, "SET TRANSMIT STATE"},
    {0x94, "CANCEL CHARACTER"},
    {0x95, "MESSAGE WAITING"},
    {0x96, "START OF GUARDED AREA"},
    {0x97, "END OF GUARDED AREA"},
    {0x98, "START OF STRING"},
    {0x99, "SINGLE GRAPHIC CHARACTER INTRODUCER"},
    {0x9A, "SINGLE CHARACTER INTRODUCER"},
    {0x9B, "CONTROL SEQUENCE INTRODUCER"},
    {0x9C, "STRING TERMINATOR"},
    {0x9D, "OPERATING SYSTEM COMMAND"},
    {0x9E, "PRIVACY MESSAGE"},
    {0x9F, "APPLICATION PROGRAM COMMAND"},
    {0x1680, "OGHAM SPACE MARK"},
    {0x2028, "LINE SEPARATOR"},
    {0x2029, "PARAGRAPH SEPARATOR"},
    {0xFFF9, "INTERLINEAR ANNOTATION ANCHOR"},
    {0xFFFA, "INTERLINEAR ANNOTATION SEPARATOR"},
    {0xFFFB, "INTERLINEAR ANNOTATION TERMINATOR"},
};

// Goes by Unicode category, which covers far more than kNames: private use and unassigned code
// points count too, since there is no dependable glyph to put between quotes.
bool showsNothing(char32_t ch)
{
    switch (QChar::category(ch)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

// "U+0085 (NEXT LINE)", or the code alone where the character has no name.
QString codeAndName(char32_t ch)
{
    // Four hex digits is the least width, not the most: 0x1F gives "U+001F", while a code point
    // above U+FFFF keeps its five or six digits.
    QString text = QStringLiteral("U+%1").arg(uint(ch), 4, 16, QLatin1Char('0')).toUpper();
    const auto* found =
        std::find_if(std::begin(kNames), std::end(kNames), [ch](const CharacterName& n) { return n.ch == ch; });
    if (found != std::end(kNames))
        text += QStringLiteral(" (%1)").arg(QLatin1String(found->name));
    return text;
}

// A number with decimals (a sum) in groups of three, as the windows show
// sums: "1 000 000 241 999.00"; a whole number (a code) as it stands.
QString grouped(QString number)
{
    const qsizetype point = number.indexOf(QLatin1Char('.'));
    // No point means a code rather than a sum, and spaces inside a code would change how it reads.
    if (point < 0)
        return number;
    // A leading minus is not a digit, so the grouping must stop after it: "-100.00" has its point
    // at 4, the first i is 1, which equals start, and no space lands behind the sign.
    const qsizetype start = number.startsWith(QLatin1Char('-')) ? 1 : 0;
    // Runs from the point leftwards, so each insertion shifts just the text already grouped and
    // the next i stays right. For "1000000241999.00" the point is at 13 and the spaces go in at
    // 10, 7, 4 and 1.
    for (qsizetype i = point - 3; i > start; i -= 3)
        number.insert(i, QLatin1Char(' '));
    return number;
}

}  // namespace

QString CharactersText(int n)
{
    // Ukrainian takes the singular form after numbers ending in 1 except those ending in 11: 1 and
    // 21 give "знака", 11 and 111 give "знаків".
    const bool one = n % 10 == 1 && n % 100 != 11;
    return QString::number(n) + (one ? QStringLiteral(" знака") : QStringLiteral(" знаків"));
}

FieldRefusal FieldRefusal::tooLarge(const QString& field, const QString& number, int length, int decimals)
{
    FieldRefusal refusal{field, Reason::TooLarge};
    refusal.number = number;
    // The decimals and the point itself take their places out of the length: N 15.2 leaves 15 - 3
    // = 12 whole digits, so largest becomes "999999999999.99". Without decimals there is no point
    // to subtract, and N 12.0 gives twelve nines.
    const int whole = std::max(1, length - (decimals > 0 ? decimals + 1 : 0));
    refusal.largest = QString(whole, QLatin1Char('9'));
    if (decimals > 0)
        refusal.largest += QLatin1Char('.') + QString(decimals, QLatin1Char('9'));
    return refusal;
}

FieldRefusal FieldRefusal::lostDecimals(const QString& field, const QString& number, int decimals, const QString& file)
{
    FieldRefusal refusal{field, Reason::Decimals};
    refusal.number = number;
    // For this reason room holds a count of decimals, not a field width; reasonText() reads it
    // accordingly.
    refusal.room = decimals;
    refusal.file = file;
    return refusal;
}

FieldRefusal FieldRefusal::notDate(const QString& field, const QString& file)
{
    FieldRefusal refusal{field, Reason::NotDate};
    // May be empty when the table's file is not known; inFile() then adds nothing to the sentence.
    refusal.file = file;
    return refusal;
}

FieldRefusal FieldRefusal::notNumber(const QString& field, const QString& file)
{
    FieldRefusal refusal{field, Reason::NotNumber};
    refusal.file = file;
    return refusal;
}

QString RefusedCharacterText(char32_t ch, bool* invisible)
{
    const bool none = showsNothing(ch);
    // The caller may pass null when it does not care; otherwise the flag is set for both outcomes,
    // so it needs no preset value.
    if (invisible)
        *invisible = none;
    if (none)
        return codeAndName(ch);
    // Going through UCS-4 keeps a character above U+FFFF whole, as the surrogate pair QString
    // stores.
    QString shown = QString::fromUcs4(&ch, 1);
    // A mark alone sits on the quote before it; a dotted circle carries it.
    if (QChar::isMark(ch))
        shown.prepend(QChar(0x25CC));
    return QStringLiteral("«%1»").arg(shown);
}

QString FieldRefusal::text(const QString& name) const
{
    QString message = reasonText(name);
    // The table name alone decides whether the source is told, so whoever sets it must set the
    // record and field with it.
    if (!sourceTable.isEmpty())
        message += QStringLiteral(" Текст узято з таблиці %1, запис №%2, поле %3.")
                       .arg(sourceTable)
                       .arg(sourceRecord)
                       .arg(sourceField);
    return message;
}

QString FieldRefusal::inFile() const
{
    // The field may stand under a window's caption, the file always where
    // it is known: another program changed the table, not the window, and
    // the user mends it there.
    return file.isEmpty() ? QString() : QStringLiteral(" файлу %1").arg(file);
}

QString FieldRefusal::reasonText(const QString& name) const
{
    // Without a default label the compiler can warn when a new Reason has no sentence here.
    switch (reason) {
    case Reason::TooLong: {
        QString message =
            QStringLiteral("Текст у полі «%1» задовгий: вміщується не більше %2.").arg(name, CharactersText(room));
        // One ellipsis on the screen takes three places in the field, so a text that seems to fit
        // by count can still be refused; this explains the difference.
        if (ellipsis)
            message += QStringLiteral(" Знак «…» зберігається як три крапки.");
        return message;
    }
    case Reason::Character: {
        bool invisible = false;
        const QString shown = RefusedCharacterText(character, &invisible);
        // The advice depends on what the user can see: an invisible character is to be removed, a
        // visible one replaced.
        if (invisible)
            return QStringLiteral("Невидимий символ %1 не можна зберегти в полі «%2». Вилучіть його.").arg(shown, name);
        return QStringLiteral("Символ %1 не можна зберегти в полі «%2». Замініть його іншим.").arg(shown, name);
    }
    case Reason::Control:
        // Calls codeAndName() directly, as a control character has no glyph to show.
        return QStringLiteral("Невидимий керівний символ %1 не можна зберегти в полі «%2». Вилучіть його.")
            .arg(codeAndName(character), name);
    // Half a surrogate pair is no character that could be shown or named, so the message leaves it
    // out.
    case Reason::Broken:
        return QStringLiteral("Пошкоджений (розрізаний навпіл) символ не можна зберегти в полі «%1». "
                              "Замініть його іншим.")
            .arg(name);
    case Reason::Protected:
        // These messages name the file from field and ignore name, since a window's caption would
        // not tell which file is protected.
        switch (cause) {
        case EPERM:
            return QStringLiteral("Файл %1 захищено від запису.").arg(field);
        case EROFS:
            return QStringLiteral("Файл %1 лежить на носії лише для читання.").arg(field);
        case EACCES:
            return QStringLiteral("Немає права на запис у файл %1.").arg(field);
        // No system error stands behind this case: the file carries the read-only mark, so there
        // is no errno to explain.
        case 0:
            return QStringLiteral("Файл %1 позначено лише для читання.").arg(field);
        default:
            return QStringLiteral("Файл %1 не можна змінити: %2.").arg(field, systemError(cause));
        }
    case Reason::TooLarge:
        // Both numbers are grouped alike so that the user can compare their lengths at a glance.
        return QStringLiteral("Число %1 завелике для поля «%2»: воно вміщує не більше %3.")
            .arg(grouped(number), name, grouped(largest));
    case Reason::Decimals: {
        // Zero decimals gets its own wording; a room of 2 reads "не більше 2 знаків після крапки".
        const QString keeps = room == 0 ? QStringLiteral("лише цілі числа")
                                        : QStringLiteral("не більше %1 після крапки").arg(CharactersText(room));
        return QStringLiteral("Число %1 не можна зберегти в полі «%2»%3 без втрати: поле вміщує %4.")
            .arg(grouped(number), name, inFile(), keeps);
    }
    case Reason::NotDate:
        return QStringLiteral("Поле «%1»%2 не є полем дати: дату в ньому не зберегти й записів за датою не відібрати.")
            .arg(name, inFile());
    case Reason::NotNumber:
        return QStringLiteral("Поле «%1»%2 не є числовим: числа в ньому не зберегти й записів за числом не відібрати.")
            .arg(name, inFile());
    }
    // Every enumerator returns above, so this is reached just for a reason outside the enum, and
    // gives an empty text.
    return {};
}
