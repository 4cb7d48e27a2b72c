#pragma once

#include <QString>
#include <QStringList>

// The SQL words a template's own query may not contain: a report only reads.
class TQueryInjectionList {
public:
    TQueryInjectionList();
    // The index of the last entry that occurs in the upper-cased text as a
    // whole word, or -1.
    int FindRefusedWord(const QString& text) const;
    const QString& word(int index) const { return m_words.at(index); }
    int count() const { return int(m_words.size()); }
    // The blank and the 32 punctuation characters of ASCII.
    static const QString& delimiters();

private:
    QStringList m_words;
};
