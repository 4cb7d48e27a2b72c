#include "core/settings/IniFile.h"

#include "core/files/SafeFiles.h"
#include "dbf/CodePage.h"
#include "dbf/DbfError.h"
#include "dbf/FieldRefusal.h"
#include "dbf/FileDescriptor.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QUtf8StringView>

#include <algorithm>
#include <optional>

namespace {

bool isQuote(QChar ch)
{
    return ch == QLatin1Char('"') || ch == QLatin1Char('\'');
}

bool isEnclosedInQuotes(const QString& text)
{
    return text.size() >= 2 && isQuote(text.front()) && text.back() == text.front();
}

// "[name]" gives the trimmed name; anything else is no header.
bool sectionName(const QString& line, QString& name)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    name = t.mid(1, close - 1).trimmed();
    return true;
}

bool isComment(const QString& trimmedLine)
{
    return trimmedLine.startsWith(QLatin1Char(';')) || trimmedLine.startsWith(QLatin1Char('#'));
}

// The key of a "key=value" line, or false.
bool keyOfLine(const QString& line, QString& key)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || isComment(t))
        return false;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return false;
    key = t.left(eq).trimmed();
    return !key.isEmpty();
}

QString valueOfLine(const QString& line)
{
    QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    if (isEnclosedInQuotes(value))
        value = value.mid(1, value.size() - 2);
    return value;
}

// The text to put after "=" so that valueOfLine gives `value` back: a value
// that reading would trim or unquote gets one more pair of quotes, of its own
// kind when it is already quoted.
QString storedValue(QString value)
{
    value.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (isEnclosedInQuotes(value))
        return value.front() + value + value.front();
    if (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()))
        return QLatin1Char('"') + value + QLatin1Char('"');
    return value;
}

// The first character of the text that UTF-8 and UTF-16 have no form for:
// half of a surrogate pair without the other half. 0 when there is none.
char32_t unpairedSurrogate(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (ch.isSurrogate())
            return ch.unicode();
    }
    return 0;
}

// The bytes of a file as its code units: one byte each, or the two bytes of
// UTF-16, where the file's line ends are found.
class CodeUnits {
public:
    CodeUnits(QByteArrayView bytes, std::optional<QStringConverter::Encoding> encoding)
        : m_bytes(bytes),
          m_width(encoding == QStringConverter::Utf16LE || encoding == QStringConverter::Utf16BE ? 2 : 1),
          m_bigEndian(encoding == QStringConverter::Utf16BE)
    {
    }

    // Where the line starting at `at` ends: at its CR or LF, or at the end
    // of the file (an odd last byte of UTF-16 with it).
    qsizetype lineEndAt(qsizetype at) const
    {
        while (at + m_width <= m_bytes.size() && !isLineEnd(unitAt(at)))
            at += m_width;
        return at + m_width <= m_bytes.size() ? at : m_bytes.size();
    }

    // Where the next line starts after the line end at `end`: CR LF, LF, a
    // lone CR, or none at the end of the file.
    qsizetype nextLineAt(qsizetype end) const
    {
        if (end == m_bytes.size())
            return end;
        const qsizetype after = end + m_width;
        const bool crLf = unitAt(end) == u'\r' && after + m_width <= m_bytes.size() && unitAt(after) == u'\n';
        return crLf ? after + m_width : after;
    }

private:
    static bool isLineEnd(char16_t unit) { return unit == u'\r' || unit == u'\n'; }

    char16_t unitAt(qsizetype at) const
    {
        const auto byte = [this](qsizetype i) { return char16_t(static_cast<unsigned char>(m_bytes[i])); };
        if (m_width == 1)
            return byte(at);
        return m_bigEndian ? char16_t(byte(at) << 8 | byte(at + 1)) : char16_t(byte(at + 1) << 8 | byte(at));
    }

    QByteArrayView m_bytes;
    int m_width;
    bool m_bigEndian;
};

}  // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

bool IniFile::load(QString* error)
{
    parse(QByteArray());
    // A link under the file's name is another's file, whose text is not the
    // program's settings; a pipe would hold the read until a writer came.
    if (const QString refusal = ForeignEntryAt(m_path); !refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return false;
    }
    QFile file(m_path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return false;
    }
    parse(bytes);
    return true;
}

bool IniFile::save(QString* error) const
{
    if (const QString refusal = ForeignEntryAt(m_path); !refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return false;
    }
    if (const QString refusal = unstorableText(); !refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return false;
    }
    // A file the program changed nothing in is left as it is, unwritten:
    // a read-only one too, and one another program changed meanwhile.
    if (std::none_of(m_lines.begin(), m_lines.end(), [](const Line& line) { return line.written; }))
        return true;
    // Written beside the file under a name of its own and renamed over it:
    // never through a link at the file's name, nor over a file marked
    // read-only, which are refused as they are.
    try {
        safefiles::writeWholeFile(m_path, toBytes());
    } catch (const DbfError& e) {
        if (error)
            *error = e.message();
        return false;
    }
    return true;
}

void IniFile::parse(const QByteArray& bytes)
{
    m_lines.clear();
    m_lineEnd.clear();
    // A byte-order mark tells the encoding: UTF-8, or UTF-16 as Notepad
    // saves "Unicode" text.
    m_unicode = QStringConverter::encodingForData(bytes);
    if (m_unicode != QStringConverter::Utf8 && m_unicode != QStringConverter::Utf16LE
        && m_unicode != QStringConverter::Utf16BE)
        m_unicode.reset();
    m_byteOrderMark = m_unicode ? bytes.left(*m_unicode == QStringConverter::Utf8 ? 3 : 2) : QByteArray();
    const QByteArrayView all(bytes);
    const CodeUnits units(all, m_unicode);
    bool allUtf8 = true;
    bool moreThanAscii = false;
    for (qsizetype at = m_byteOrderMark.size(); at < all.size();) {
        const qsizetype end = units.lineEndAt(at);
        const qsizetype next = units.nextLineAt(end);
        Line line;
        line.bytes = all.sliced(at, end - at).toByteArray();
        line.end = all.sliced(end, next - end).toByteArray();
        if (m_unicode && *m_unicode != QStringConverter::Utf8) {
            line.text = QStringDecoder(*m_unicode)(line.bytes);
        } else if (QUtf8StringView(line.bytes).isValidUtf8()) {
            // Text typed in an editor of today may stand among lines of code
            // page 1251; a line of it reads as typed. Bytes that are no UTF-8
            // are code page 1251's (a run of its Cyrillic letters is hardly
            // ever valid UTF-8: its small letters never are).
            line.text = QString::fromUtf8(line.bytes);
            moreThanAscii = moreThanAscii || line.text.size() != line.bytes.size();
        } else {
            line.text = codepage::decode(TextCodec::Cp1251, line.bytes.constData(), std::size_t(line.bytes.size()));
            allUtf8 = false;
        }
        if (m_lineEnd.isEmpty())
            m_lineEnd = line.end;
        m_lines.append(std::move(line));
        at = next;
    }
    if (!m_unicode && allUtf8 && moreThanAscii)
        m_unicode = QStringConverter::Utf8;
    if (m_lineEnd.isEmpty())
        m_lineEnd = encoded(QStringLiteral("\r\n"));
}

QByteArray IniFile::encoded(const QString& text, char32_t* refused) const
{
    if (!m_unicode)
        return codepage::encode(TextCodec::Cp1251, text, refused);
    if (refused)
        *refused = unpairedSurrogate(text);
    return QStringEncoder(*m_unicode)(text);
}

QString IniFile::unstorableText() const
{
    for (const Line& line : m_lines) {
        if (!line.written)
            continue;
        char32_t refused = 0;
        encoded(line.text, &refused);
        if (refused == 0)
            continue;
        // Half of a pair has nothing to show, not even its code.
        if (QChar::isSurrogate(refused))
            return QStringLiteral("Пошкоджений (розрізаний навпіл) символ не можна зберегти у файлі налаштувань. "
                                  "Замініть його іншим.");
        bool invisible = false;
        const QString shown = RefusedCharacterText(refused, &invisible);
        return invisible
                   ? QStringLiteral("Невидимий символ %1 не можна зберегти у файлі налаштувань. Вилучіть його.")
                         .arg(shown)
                   : QStringLiteral("Символ %1 не можна зберегти у файлі налаштувань. Замініть його іншим.").arg(shown);
    }
    return {};
}

QByteArray IniFile::toBytes() const
{
    QByteArray out = m_byteOrderMark;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines[i];
        out += line.written ? encoded(line.text) : line.bytes;
        // A last line without a line end gets one when lines follow it.
        out += line.end.isEmpty() && i + 1 < m_lines.size() ? m_lineEnd : line.end;
    }
    return out;
}

IniFile::Line IniFile::writtenLine(const QString& text) const
{
    return Line{text, QByteArray(), m_lineEnd, true};
}

bool IniFile::findSection(const QString& section, Range& range) const
{
    QString name;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (!sectionName(m_lines[i].text, name) || name.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        range.header = i;
        range.begin = i + 1;
        range.end = range.begin;
        while (range.end < m_lines.size() && !sectionName(m_lines[range.end].text, name))
            ++range.end;
        return true;
    }
    return false;
}

qsizetype IniFile::findKey(const Range& range, const QString& key) const
{
    QString name;
    for (qsizetype i = range.begin; i < range.end; ++i) {
        if (keyOfLine(m_lines[i].text, name) && name.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool IniFile::hasSection(const QString& section) const
{
    Range range;
    return findSection(section, range);
}

bool IniFile::hasKey(const QString& section, const QString& key) const
{
    Range range;
    return findSection(section, range) && findKey(range, key) >= 0;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    Range range;
    if (!findSection(section, range))
        return defaultValue;
    const qsizetype line = findKey(range, key);
    return line < 0 ? defaultValue : valueOfLine(m_lines[line].text);
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    const QString text = readString(section, key, QString());
    bool ok = false;
    int value = 0;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toInt(&ok, 16);
    else
        value = text.toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    Range range;
    if (!findSection(section, range)) {
        if (!m_lines.isEmpty() && !m_lines.back().text.trimmed().isEmpty())
            m_lines.append(writtenLine(QString()));
        m_lines.append(writtenLine(QLatin1Char('[') + section + QLatin1Char(']')));
        m_lines.append(writtenLine(key + QLatin1Char('=') + storedValue(value)));
        return;
    }
    const qsizetype line = findKey(range, key);
    if (line >= 0) {
        QString spelled;
        keyOfLine(m_lines[line].text, spelled);
        const QString text = spelled + QLatin1Char('=') + storedValue(value);
        // A value the key already reads is no change: its line keeps its
        // bytes, its spacing and its quotes.
        if (valueOfLine(text) == valueOfLine(m_lines[line].text))
            return;
        m_lines[line].text = text;
        m_lines[line].bytes.clear();
        m_lines[line].written = true;
        return;
    }
    // After the section's last non-blank line, so the blank line that
    // separates it from the next section stays in its place.
    qsizetype at = range.end;
    while (at > range.begin && m_lines[at - 1].text.trimmed().isEmpty())
        --at;
    m_lines.insert(at, writtenLine(key + QLatin1Char('=') + storedValue(value)));
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeInteger(section, key, value ? 1 : 0);
}
