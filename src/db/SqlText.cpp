/*
 * Rewrites and inspects SQL statement text by splitting it into tokens that cover the whole text
 * without gaps, so what is skipped can be copied back unchanged. A token holds only a position and
 * a length, which are valid for the exact string it was cut from; a step that changes the text
 * must tokenize again. The rewriters append the untouched stretch before a match, then the new
 * text, and finish with the tail. A separate pair of functions carries text to the engine's UTF-8
 * and back, lone surrogates included. Nothing here keeps state between calls.
 */
#include "db/SqlText.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace sqltext {
namespace {

// Counts everything from 0x80 up as a letter, as SQLite does for names. Surrogates fall in that
// range too, so a character stored as two units stays inside one word.
bool isWordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c.unicode() >= 0x80;
}

bool isWordPart(QChar c)
{
    return isWordStart(c) || c.isDigit() || c == QLatin1Char('$');
}

bool isWord(QStringView text, const Token& t, QLatin1StringView word)
{
    return t.kind == Token::Word && text.mid(t.begin, t.length).compare(word, Qt::CaseInsensitive) == 0;
}

QStringView tokenText(QStringView text, const Token& t)
{
    return text.mid(t.begin, t.length);
}

// Index of the next token that is neither blank nor comment, from `i` on.
std::size_t skipBlank(const std::vector<Token>& tokens, std::size_t i)
{
    while (i < tokens.size() && (tokens[i].kind == Token::Space || tokens[i].kind == Token::Comment))
        ++i;
    return i;
}

}  // namespace

std::vector<Token> tokenize(QStringView text)
{
    std::vector<Token> out;
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto closing = [&](qsizetype from, QChar close) {
        // Quotes are escaped by doubling them; an unclosed run goes to the end.
        qsizetype j = from + 1;
        while (j < n) {
            if (text[j] == close) {
                // A doubled quote is stepped over as a pair: in 'it''s' the scan passes both inner
                // quotes and stops at the last. A bracketed name has no such escape and ends at
                // its first ].
                if (close != QLatin1Char(']') && j + 1 < n && text[j + 1] == close) {
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return n;
    };
    while (i < n) {
        const QChar c = text[i];
        // Whatever no branch below claims stays a symbol of one character, so "<=" gives two
        // tokens. The step of at least one also guarantees that the loop ends.
        qsizetype j = i + 1;
        Token::Kind kind = Token::Symbol;
        if (c.isSpace()) {
            while (j < n && text[j].isSpace())
                ++j;
            kind = Token::Space;
        } else if (c == QLatin1Char('-') && j < n && text[j] == QLatin1Char('-')) {
            // The newline is left out of the comment and starts the next blank token, so removing
            // or replacing the comment token cannot join two lines.
            while (j < n && text[j] != QLatin1Char('\n'))
                ++j;
            kind = Token::Comment;
        } else if (c == QLatin1Char('/') && j < n && text[j] == QLatin1Char('*')) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), j + 1);
            j = end < 0 ? n : end + 2;
            kind = Token::Comment;
        } else if (c == QLatin1Char('\'')) {
            j = closing(i, c);
            kind = Token::String;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('`')) {
            j = closing(i, c);
            kind = Token::QuotedName;
        } else if (c == QLatin1Char('[')) {
            j = closing(i, QLatin1Char(']'));
            kind = Token::QuotedName;
        } else if ((c == QLatin1Char(':') || c == QLatin1Char('@') || c == QLatin1Char('$')) && j < n
                   && isWordPart(text[j])) {
            while (j < n && isWordPart(text[j]))
                ++j;
            kind = Token::Parameter;
        } else if (c == QLatin1Char('?') && j < n && text[j].isDigit()) {
            while (j < n && text[j].isDigit())
                ++j;
            kind = Token::Parameter;
        } else if (c.isDigit() || (c == QLatin1Char('.') && j < n && text[j].isDigit())) {
            // Letters are taken along with the digits, which keeps 0x1F or 1e5 one number instead
            // of a number and a word.
            while (j < n && (text[j].isLetterOrNumber() || text[j] == QLatin1Char('.')))
                ++j;
            kind = Token::Number;
        } else if (isWordStart(c)) {
            while (j < n && isWordPart(text[j]))
                ++j;
            kind = Token::Word;
        }
        out.push_back({kind, i, j - i});
        i = j;
    }
    return out;
}

QString withoutSetNull(const QString& text)
{
    QString rest = text;
    // Repeated commands are taken off one per round. The text is tokenized anew each time because
    // the cut shifts the positions.
    while (true) {
        const auto tokens = tokenize(rest);
        std::size_t i = skipBlank(tokens, 0);
        if (i >= tokens.size() || !isWord(rest, tokens[i], QLatin1StringView("SET")))
            break;
        const std::size_t n1 = skipBlank(tokens, i + 1);
        const std::size_t n2 = skipBlank(tokens, n1 + 1);
        // The size test must come first: n2 lies beyond n1, so it covers both indexes before
        // either token is read.
        if (n2 >= tokens.size() || !isWord(rest, tokens[n1], QLatin1StringView("NULL"))
            || !(isWord(rest, tokens[n2], QLatin1StringView("OFF"))
                 || isWord(rest, tokens[n2], QLatin1StringView("ON"))))
            break;
        std::size_t end = n2 + 1;
        const std::size_t after = skipBlank(tokens, end);
        if (after < tokens.size() && tokenText(rest, tokens[after]) == QLatin1String(";"))
            end = after + 1;
        // Cuts at the token after the command and its optional semicolon: "SET NULL OFF; SELECT 1"
        // leaves " SELECT 1". Comments standing before the command go with it.
        rest = end < tokens.size() ? rest.mid(tokens[end].begin) : QString();
    }
    return rest.trimmed().isEmpty() ? QString() : rest;
}

QString quoteBareFileNames(const QString& text)
{
    const auto tokens = tokenize(text);
    QString out;
    qsizetype copied = 0;
    // The three tokens must touch, since blanks are tokens here as well. The bound is written as i
    // + 2 because size() - 2 would wrap around for a short text.
    for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
        const Token& name = tokens[i];
        if (name.kind != Token::Word || tokenText(text, tokens[i + 1]) != QLatin1String(".")
            || !isWord(text, tokens[i + 2], QLatin1StringView("dbf")))
            continue;
        // A word that itself follows a dot is the later part of a longer name, so a.b.dbf is left
        // alone.
        if (i > 0 && tokenText(text, tokens[i - 1]) == QLatin1String("."))
            continue;
        out += text.mid(copied, name.begin - copied);
        const Token& last = tokens[i + 2];
        // Name, dot and extension become one quoted name: Klstt.dbf.NAZ turns into
        // "Klstt.dbf".NAZ. Being a quoted name from then on, it is not matched again if the result
        // is passed through a second time.
        out += quoteName(text.mid(name.begin, last.begin + last.length - name.begin));
        copied = last.begin + last.length;
        i += 2;
    }
    out += text.mid(copied);
    return out;
}

QString forEngine(const QString& text)
{
    return quoteBareFileNames(withoutSetNull(text));
}

QStringList parameterNames(const QString& text)
{
    QStringList names;
    for (const Token& t : tokenize(text)) {
        if (t.kind != Token::Parameter)
            continue;
        // The prefix character is dropped before comparing, so :da and @DA count as one name, and
        // ?2 is listed as 2.
        const QString name = text.mid(t.begin + 1, t.length - 1);
        if (!names.contains(name, Qt::CaseInsensitive))
            names.push_back(name);
    }
    return names;
}

QString listElementName(const QString& name, int index)
{
    // The index counts from 0 and the name from 1: "ids" with index 0 gives "ids__1". Whoever
    // binds the values must build the names here too, or they will not match the expanded text.
    return name + QStringLiteral("__") + QString::number(index + 1);
}

QString expandListParameters(const QString& text, const QHash<QString, int>& counts)
{
    if (counts.isEmpty())
        return text;
    QString out;
    qsizetype copied = 0;
    for (const Token& t : tokenize(text)) {
        if (t.kind != Token::Parameter)
            continue;
        const QString name = text.mid(t.begin + 1, t.length - 1);
        const auto it = counts.find(name.toLower());
        if (it == counts.end())
            continue;
        // No brackets are added, so the text supplies them: "IN (:ids)" with a count of 2 becomes
        // "IN (:ids__1, :ids__2)". The new names start with a colon even where the text wrote @ or
        // $.
        out += text.mid(copied, t.begin - copied);
        if (*it == 0) {
            out += QStringLiteral("NULL");
        } else {
            for (int k = 0; k < *it; ++k) {
                if (k > 0)
                    out += QStringLiteral(", ");
                out += QLatin1Char(':') + listElementName(name, k);
            }
        }
        copied = t.begin + t.length;
    }
    out += text.mid(copied);
    return out;
}

// With columns a and b, "INSERT INTO t SELECT * FROM s" becomes "INSERT INTO t ("a", "b") SELECT *
// FROM s". A statement that already lists columns, uses VALUES or says INSERT OR is not matched,
// because each expected word must directly follow the one before, blanks and comments aside.
std::optional<QString> withInsertColumns(const QString& text, const QStringList& columns)
{
    const auto tokens = tokenize(text);
    std::size_t i = skipBlank(tokens, 0);
    if (i >= tokens.size() || !isWord(text, tokens[i], QLatin1StringView("INSERT")))
        return std::nullopt;
    i = skipBlank(tokens, i + 1);
    if (i >= tokens.size() || !isWord(text, tokens[i], QLatin1StringView("INTO")))
        return std::nullopt;
    i = skipBlank(tokens, i + 1);
    if (i >= tokens.size() || (tokens[i].kind != Token::Word && tokens[i].kind != Token::QuotedName))
        return std::nullopt;
    qsizetype end = tokens[i].begin + tokens[i].length;
    // schema.table
    const std::size_t dot = skipBlank(tokens, i + 1);
    if (dot + 1 < tokens.size() && tokenText(text, tokens[dot]) == QLatin1String(".")) {
        const std::size_t second = skipBlank(tokens, dot + 1);
        if (second < tokens.size())
            end = tokens[second].begin + tokens[second].length;
        i = second;
    }
    const std::size_t next = skipBlank(tokens, i + 1);
    if (next >= tokens.size() || !isWord(text, tokens[next], QLatin1StringView("SELECT")))
        return std::nullopt;
    QStringList quoted;
    for (const QString& c : columns)
        quoted.push_back(quoteName(c));
    return text.left(end) + QStringLiteral(" (") + quoted.join(QStringLiteral(", ")) + QLatin1Char(')') + text.mid(end);
}

QString literalValue(QStringView text, const Token& literal)
{
    // The length test keeps a lone quote from counting as both the opening and the closing one. An
    // unclosed literal such as 'abc loses only its first character.
    const bool closed = literal.length >= 2 && text[literal.begin + literal.length - 1] == QLatin1Char('\'');
    QString value = text.mid(literal.begin + 1, literal.length - (closed ? 2 : 1)).toString();
    value.replace(QStringLiteral("''"), QStringLiteral("'"));
    return value;
}

QString quotedLiteral(const QString& value)
{
    QString quoted = value;
    quoted.replace(QStringLiteral("'"), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString withReplaced(const QString& text, std::vector<Replacement> replacements)
{
    // The copying below moves forward only, so the replacements are put in text order first;
    // callers may give them in any order. Their tokens must come from this same text and must not
    // overlap.
    std::sort(replacements.begin(), replacements.end(),
              [](const Replacement& a, const Replacement& b) { return a.token.begin < b.token.begin; });
    QString out;
    qsizetype copied = 0;
    for (const Replacement& r : replacements) {
        out += text.mid(copied, r.token.begin - copied) + r.text;
        copied = r.token.begin + r.token.length;
    }
    out += text.mid(copied);
    return out;
}

namespace {

// The three bytes of a lone surrogate (0xD800 to 0xDFFF) as UTF-8 would
// write the code point: ED A0..BF 80..BF.
bool surrogateAt(const char* p, const char* end)
{
    return end - p >= 3 && static_cast<unsigned char>(p[0]) == 0xED && (static_cast<unsigned char>(p[1]) & 0xE0) == 0xA0
           && (static_cast<unsigned char>(p[2]) & 0xC0) == 0x80;
}

}  // namespace

QByteArray toEngine(QStringView text)
{
    if (text.isValidUtf16())
        return text.toUtf8();
    QByteArray out;
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!QChar::isSurrogate(c))
            continue;
        // A proper pair is skipped whole and stays in the pending stretch, which toUtf8 converts
        // as one character.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            ++i;
            continue;
        }
        out += text.mid(from, i - from).toUtf8();
        // Spreads the 16 bits over three bytes as 4, 6 and 6: 0xD83D becomes ED A0 BD, which
        // fromEngine puts together again.
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
        from = i + 1;
    }
    out += text.mid(from).toUtf8();
    return out;
}

QString fromEngine(const char* utf8, qsizetype size)
{
    const char* end = utf8 + size;
    const char* p = utf8;
    const char* first = nullptr;
    // Looks for a surrogate first, so that ordinary text is decoded in one call. Testing at each
    // byte cannot match inside another character, since ED is not a valid continuation byte in
    // UTF-8.
    for (const char* q = utf8; q < end && !first; ++q) {
        if (surrogateAt(q, end))
            first = q;
    }
    if (!first)
        return QString::fromUtf8(utf8, size);
    QString out;
    for (const char* q = first; q < end;) {
        if (!surrogateAt(q, end)) {
            ++q;
            continue;
        }
        // p marks the start of the bytes not yet decoded; it moves only past a surrogate, so the
        // text between two of them is converted in one piece.
        out += QString::fromUtf8(p, q - p);
        out += QChar(char16_t(((static_cast<unsigned char>(q[0]) & 0x0F) << 12)
                              | ((static_cast<unsigned char>(q[1]) & 0x3F) << 6)
                              | (static_cast<unsigned char>(q[2]) & 0x3F)));
        q += 3;
        p = q;
    }
    out += QString::fromUtf8(p, end - p);
    return out;
}

QString quoteName(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

QString writtenTable(const QString& text)
{
    // Quoting file names first matters here: Klstt.dbf left bare would be read below as a schema
    // and a table, and the answer would be "dbf".
    const QString sql = forEngine(text);
    std::vector<Token> tokens;
    for (const Token& t : tokenize(sql)) {
        if (t.kind != Token::Space && t.kind != Token::Comment)
            tokens.push_back(t);
    }
    const auto word = [&](std::size_t i, const char* w) {
        return i < tokens.size() && isWord(sql, tokens[i], QLatin1StringView(w));
    };
    std::size_t i = 0;
    if (word(0, "INSERT") || word(0, "REPLACE") || word(0, "UPDATE")) {
        // OR and its action take two tokens: in "INSERT OR REPLACE INTO t" the index goes to 3,
        // then past INTO to 4, the table. UPDATE has no INTO to skip.
        i = word(1, "OR") ? 3 : 1;  // "INSERT OR REPLACE"
        if (!word(0, "UPDATE") && word(i, "INTO"))
            ++i;
    } else if (word(0, "DELETE") && word(1, "FROM")) {
        i = 2;
    } else {
        return {};
    }
    if (i + 2 < tokens.size() && tokenText(sql, tokens[i + 1]) == QLatin1String("."))
        i += 2;  // schema.table
    if (i >= tokens.size() || (tokens[i].kind != Token::Word && tokens[i].kind != Token::QuotedName))
        return {};
    QString name = tokenText(sql, tokens[i]).toString();
    if (tokens[i].kind == Token::QuotedName && name.size() >= 2) {
        name = name.mid(1, name.size() - 2);
        name.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    }
    return name;
}

}  // namespace sqltext
