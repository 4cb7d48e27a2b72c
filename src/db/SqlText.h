#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The few changes the SQL layer makes to a statement's text before SQLite
// reads it. The text is split into tokens first, so that nothing inside a
// string literal, a quoted name or a comment is ever touched.
namespace sqltext {

// A parameter is named (":name", "@name", "$name") or numbered ("?2"):
// its name is what follows the first character, which binds it. A bare
// "?" has no name and stays a symbol.
struct Token {
    enum Kind { Space, Comment, String, QuotedName, Word, Number, Parameter, Symbol };
    Kind kind;
    qsizetype begin;
    qsizetype length;
};

std::vector<Token> tokenize(QStringView text);

// The text without a leading "SET NULL OFF" (or "SET NULL ON"): columns that
// a statement does not fill always get blanks here, so the command has
// nothing left to do. Empty when nothing else remains.
QString withoutSetNull(const QString& text);

// A file name written bare (Klstt.dbf, which SQL would read as a schema and
// a table) put in double quotes.
QString quoteBareFileNames(const QString& text);

// The text as the engine runs it: without "SET NULL OFF", bare file names
// quoted. Empty when nothing is left to run.
QString forEngine(const QString& text);

// The ":name" parameters in order of first appearance, spelled as the text
// first spells them; names repeated in another letter case are one.
QStringList parameterNames(const QString& text);

// Every ":name" of a list parameter (lower-case name -> number of values)
// replaced by ":name__1, :name__2, ..."; an empty list becomes NULL, which
// no IN list matches.
QString expandListParameters(const QString& text, const QHash<QString, int>& counts);
QString listElementName(const QString& name, int index);

// "INSERT INTO t SELECT ..." with "(c1, ..., cN)" put after the table name,
// or nothing when the statement is not of that form.
std::optional<QString> withInsertColumns(const QString& text, const QStringList& columns);

// A name in double quotes, inner quotes doubled.
QString quoteName(const QString& name);

// The table an INSERT, UPDATE or DELETE writes, as the text names it
// (without quotes); empty for any other statement.
QString writtenTable(const QString& text);

// The value of a string literal: its quotes taken off, doubled ones undone.
QString literalValue(QStringView text, const Token& literal);
// A value written as a string literal.
QString quotedLiteral(const QString& value);
// The text with tokens of it replaced, each by the text given for it.
struct Replacement {
    Token token;
    QString text;
};
QString withReplaced(const QString& text, std::vector<Replacement> replacements);

// Text as the engine is handed it: UTF-8, except that half of a character
// cut in two (a lone surrogate, what a length limit leaves of an emoji) keeps
// three bytes of its own instead of becoming "?", so that the writer of a
// table sees it and refuses it.
QByteArray toEngine(QStringView text);
// Text the engine hands back, such halves as they were handed in.
QString fromEngine(const char* utf8, qsizetype size);

}  // namespace sqltext
