#include "core/settings/IniFile.h"

#include "core/files/SafeFiles.h"
#include "dbf/CodePage.h"
#include "dbf/DbfError.h"
#include "dbf/FieldRefusal.h"
#include "dbf/FileDescriptor.h"

#include <QFile>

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

}  // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

bool IniFile::load(QString* error)
{
    m_lines.clear();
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
    QString text = codepage::decode(TextCodec::Cp1251, bytes.constData(), std::size_t(bytes.size()));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_lines = text.split(QLatin1Char('\n'));
    if (!m_lines.isEmpty() && m_lines.back().isEmpty())
        m_lines.removeLast();  // the line end of the last line
}

QString IniFile::unstorableText() const
{
    for (const QString& line : m_lines) {
        char32_t refused = 0;
        codepage::encode(TextCodec::Cp1251, line, &refused);
        if (refused == 0)
            continue;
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
    QByteArray out;
    for (const QString& line : m_lines) {
        out += codepage::encode(TextCodec::Cp1251, line);
        out += "\r\n";
    }
    return out;
}

bool IniFile::findSection(const QString& section, Range& range) const
{
    QString name;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (!sectionName(m_lines[i], name) || name.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        range.header = i;
        range.begin = i + 1;
        range.end = range.begin;
        while (range.end < m_lines.size() && !sectionName(m_lines[range.end], name))
            ++range.end;
        return true;
    }
    return false;
}

qsizetype IniFile::findKey(const Range& range, const QString& key) const
{
    QString name;
    for (qsizetype i = range.begin; i < range.end; ++i) {
        if (keyOfLine(m_lines[i], name) && name.compare(key, Qt::CaseInsensitive) == 0)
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
    return line < 0 ? defaultValue : valueOfLine(m_lines[line]);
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
        if (!m_lines.isEmpty() && !m_lines.back().trimmed().isEmpty())
            m_lines.append(QString());
        m_lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        m_lines.append(key + QLatin1Char('=') + storedValue(value));
        return;
    }
    const qsizetype line = findKey(range, key);
    if (line >= 0) {
        QString spelled;
        keyOfLine(m_lines[line], spelled);
        m_lines[line] = spelled + QLatin1Char('=') + storedValue(value);
        return;
    }
    // After the section's last non-blank line, so the blank line that
    // separates it from the next section stays in its place.
    qsizetype at = range.end;
    while (at > range.begin && m_lines[at - 1].trimmed().isEmpty())
        --at;
    m_lines.insert(at, key + QLatin1Char('=') + storedValue(value));
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeInteger(section, key, value ? 1 : 0);
}
