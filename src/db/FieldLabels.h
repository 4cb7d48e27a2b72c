#pragma once

#include <QHash>
#include <QString>

#include <initializer_list>
#include <utility>

// The captions under which a window shows the table columns it writes. While
// a window's save runs it holds them in a FieldLabelScope, and a value that
// a field refuses (FieldRefusal) is told with the caption the user typed it
// under ("Назва одержувача") rather than the column (POLUT), and without the
// file: every road of the save (a statement, a register's save routine, a
// dictionary's write) tells it alike. Without a scope, or for a column the
// window does not show, the failed statement names its file and the column.
class FieldLabels {
public:
    FieldLabels() = default;
    FieldLabels(std::initializer_list<std::pair<QString, QString>> columnsAndCaptions);

    void add(const QString& column, const QString& caption);
    // The caption of the column (letter case ignored), or an empty text.
    QString captionOf(const QString& column) const;

private:
    QHash<QString, QString> m_captions;  // by upper-case column
};

// Holds a window's captions while its save runs. Scopes nest (a dictionary
// saved from a dialog's picker): the innermost that shows a column names it.
class FieldLabelScope {
public:
    explicit FieldLabelScope(const FieldLabels& labels);
    ~FieldLabelScope();
    FieldLabelScope(const FieldLabelScope&) = delete;
    FieldLabelScope& operator=(const FieldLabelScope&) = delete;

    // The caption the scopes now held give the column, or an empty text.
    static QString captionOf(const QString& column);

private:
    const FieldLabels m_labels;
    FieldLabelScope* m_outer;
};
