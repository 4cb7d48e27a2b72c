#pragma once

#include "core/registers/EditMode.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class MemTable;
class SqlConnection;

// Dialog-style maintenance of a dictionary (functional, programme, economic
// and departmental codes, banks for adding): a dialog adds (mode 1), changes
// (mode 0) or clones (mode 2) one row of the dictionary's table and of its
// memory copy. What differs between the dictionaries is an ItemDialogDefinition;
// ItemDialogRules runs the dialog's "OK" over it:
//
//   1. the checks in their order, the first failure shown by ShowError;
//   2. the code converted to an integer;
//   3. add and clone: the code looked up in the copy's key column (a clash is
//      the duplicate message), the INSERT, the "added" box;
//      change: the stored key goes to the UPDATE's "...S" parameter, a
//      changed code is looked up as above, the UPDATE, the "changed" box;
//   4. the copy's row (appended or the current one) gets the typed values
//      and stays current, so that a picker open underneath returns it.
//
// Every failure is told: a code that is no whole number, a write that fails
// and a change whose row another program deleted, renumbered or changed in
// a field the dialog writes meanwhile (DictionaryRowGone) show why the row
// was not stored, and the copy is left as it was.

// One field of the dialog, in tab order.
struct ItemField {
    QString name;             // the dialog's field ("kfk", "Namek")
    QString label;            // its label as the dialog shows it
    int maxLength = 0;        // characters it takes
    bool digitsOnly = false;  // only digits are typed (code fields)
    QString memField;         // the copy's column it is filled from and written to; empty: none
    QString param;            // the statements' parameter it is written to; empty: none
    bool mapLetters = false;  // written to the table through MapUkrLettersSimple
};

// A field that must not be empty (after trimming): the message if it is.
struct ItemCheck {
    QString field;
    QString message;
};

struct ItemDialogDefinition {
    QString dialogClass;  // "TfrmItemsAddKfk"
    QString caption;
    QString hint;
    QList<ItemField> fields;
    QString codeField;      // the field that holds the code
    int minCodeLength = 0;  // asked for when the code field is left (0: no test)
    QString shortCodeMessage;
    QList<ItemCheck> checks;  // in the order "OK" runs them
    QString keyField;         // the copy's key column
    QString keyParamS;        // the UPDATE's parameter of the stored key
    QString insertSql;
    QString updateSql;  // empty: the dialog only adds
    QString duplicateMessage;
    QString addedMessage;
    QString changedMessage;

    const ItemField* field(const QString& name) const;
};

// Field texts by field name.
using ItemValues = QHash<QString, QString>;

class ItemDialogRules {
public:
    ItemDialogRules(const ItemDialogDefinition& definition, MemTable& copy, SqlConnection& connection);

    const ItemDialogDefinition& definition() const { return m_definition; }
    MemTable& copy() const { return m_copy; }

    // The text form of the current row's columns, by field (the fill of a
    // change); fields without a column, or a copy without rows, stay out.
    ItemValues currentValues() const;
    // Leaving the code field: the message for a code shorter than the
    // dictionary asks for, or an empty text.
    QString codeFieldProblem(const QString& text) const;
    // "OK" in the given mode; true when the row was stored.
    bool save(const ItemValues& values, EditMode editMode);

private:
    bool isDuplicate(qint64 code) const;
    // Runs the insert or the update with the dialog's values; with
    // `unchangedSinceLoad` the current row of the copy must still stand in
    // the table as loaded in every field written, or the row counts as gone
    // (DictionaryRowGone).
    bool runStatement(const QString& sql, const ItemValues& values, qint64 code, const QVariant& storedKey,
                      bool unchangedSinceLoad);
    void putIntoCopy(const ItemValues& values, qint64 code);

    const ItemDialogDefinition& m_definition;
    MemTable& m_copy;
    SqlConnection& m_connection;
};

// The integer a code text stands for; false when it is empty, not a whole
// number, or beyond the integer range of the tables' codes.
bool CodeToInteger(const QString& text, qint64& code);
