#pragma once

#include "db/SqlText.h"

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstring>
#include <vector>

// A statement's tokens that are neither blank nor comment, read by their
// place among those: what the readers of a statement's structure walk (the
// texts it compares, the order of its text expressions).
namespace sqltext {

template <std::size_t N>
bool isOneOf(QStringView word, const char* const (&words)[N])
{
    return std::any_of(std::begin(words), std::end(words),
                       [&](const char* w) { return word.compare(QLatin1StringView(w), Qt::CaseInsensitive) == 0; });
}

class SqlTokens {
public:
    // The text must outlive the tokens.
    explicit SqlTokens(const QString& text) : m_text(text), m_all(tokenize(text))
    {
        for (const Token& t : m_all) {
            if (t.kind != Token::Space && t.kind != Token::Comment)
                m_t.push_back(&t);
        }
    }
    SqlTokens(const SqlTokens&) = delete;
    SqlTokens& operator=(const SqlTokens&) = delete;

    const QString& text() const { return m_text; }
    std::size_t size() const { return m_t.size(); }
    const Token& at(std::size_t i) const { return *m_t[i]; }
    QStringView textOf(std::size_t i) const { return QStringView(m_text).mid(m_t[i]->begin, m_t[i]->length); }
    // The place in the text right after a token.
    qsizetype endOf(std::size_t i) const { return m_t[i]->begin + m_t[i]->length; }

    // The token at `i` is the symbol `c`, or one of `symbols`.
    bool symbol(std::size_t i, char c) const
    {
        return i < size() && m_t[i]->kind == Token::Symbol && m_text[m_t[i]->begin] == QLatin1Char(c);
    }
    bool symbol(std::size_t i, const char* symbols) const
    {
        if (i >= size() || m_t[i]->kind != Token::Symbol)
            return false;
        const char c = m_text[m_t[i]->begin].toLatin1();
        return c != 0 && std::strchr(symbols, c) != nullptr;
    }
    bool word(std::size_t i, const char* w) const
    {
        return i < size() && m_t[i]->kind == Token::Word
               && textOf(i).compare(QLatin1StringView(w), Qt::CaseInsensitive) == 0;
    }
    template <std::size_t N>
    bool wordOf(std::size_t i, const char* const (&words)[N]) const
    {
        return i < size() && m_t[i]->kind == Token::Word && isOneOf(textOf(i), words);
    }
    bool isName(std::size_t i) const
    {
        return i < size() && (m_t[i]->kind == Token::Word || m_t[i]->kind == Token::QuotedName);
    }

private:
    const QString& m_text;
    std::vector<Token> m_all;
    std::vector<const Token*> m_t;
};

}  // namespace sqltext
