#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>

class MemTable;
class SqlConnection;

// In-grid maintenance of a dictionary (fund codes; banks for changes; the
// accounts, payees, payment purposes, budgets and distribution accounts are
// described the same way): rows are typed into the grid of the memory copy
// and reach the table at once, a row or a cell at a time, with no saving
// step and no transaction.
//
// Row states (the copy's and the table's state column, `Tag` as a rule):
// 0 stored, 3 deleted (kept in the copy, shown with the deletion icon, and
// written to the table row just before the row is deleted), 50 new (typed in
// the grid and not yet stored: only in the copy). Cell writes and duplicate
// look-ups take only rows in state 0. A table without a state column (banks)
// has every row stored.
//
// What differs between the dictionaries is a GridDictionarySpec; the
// commands of the window call GridDictionaryRules over the copy's current
// row. Failed checks, duplicates and failed writes are shown with ShowError;
// the Add command alone passes over a failed check of the pending new row
// without a word (pressing it twice on an empty new row does nothing).
namespace rowstate {
inline constexpr int Stored = 0;
inline constexpr int Deleted = 3;
inline constexpr int New = 50;
}  // namespace rowstate

// A test of one value: the message when it fails, an empty text when not.
using ValueCheck = std::function<QString(const QVariant& value)>;
// Fails on 0, an empty value or one that is no number.
ValueCheck NonZeroCheck(const QString& message);
// Fails on an empty value or blanks.
ValueCheck TextCheck(const QString& message);
// Fails on an empty value only.
ValueCheck EmptyCheck(const QString& message);

// An editable column of the grid. These entries are the only column names a
// cell update puts into its statement.
struct GridColumnRule {
    QString field;            // as the copy and the table name it
    ValueCheck check;         // the cell check; none: not tested
    bool mapLetters = false;  // a changed value is written through MapUkrLettersSimple
};

struct GridDictionarySpec {
    QString keyField;         // "Sk"
    QString keyParamS;        // the cell update's parameter of the key before the edit: "SkS"
    QString stateField;       // "Tag"; empty: no row state
    QList<GridColumnRule> columns;
    // The whole-row check of a new row: fields with their tests, in order,
    // then a test of its own where a dictionary needs one.
    QList<QPair<QString, ValueCheck>> recordChecks;
    std::function<QString(const MemTable& copy)> recordCheck;
    // The columns a new row may not share with a stored row; empty: the key.
    QStringList duplicateKey;
    // Initial values of a row appended for typing (the state becomes 50).
    QVariantMap blankRow;
    // Statements. Their parameters are named after the copy's columns and
    // take the current row's values; the state parameter of the insert gets
    // 0, that of the state update 3.
    QString insertSql;
    bool setNullOffBeforeInsert = false;  // "SET NULL OFF" on the connection first
    // The cell update: six lines, the fourth replaced by "<column>=:<column>".
    QStringList updateLines;
    QString stateSql;
    QString deleteSql;
    QString duplicateMessage;
    QString addedMessage;
    QString deleteQuestion;
};

class GridDictionaryRules {
public:
    GridDictionaryRules(const GridDictionarySpec& spec, MemTable& copy, SqlConnection& connection);

    const GridDictionarySpec& spec() const { return m_spec; }
    MemTable& copy() const { return m_copy; }

    // The state of a row (the current one by default); an empty state and a
    // table without states count as stored.
    int rowState(int row = -1) const;
    // The entry of the fixed column list, found without regard to case.
    const GridColumnRule* column(const QString& field) const;

    // A cell check: the message, or an empty text (columns without a test
    // and unknown columns pass).
    QString checkField(const QString& field, const QVariant& value) const;
    // The whole-row check of the current row: the first message or empty.
    QString checkRecord() const;

    // A value confirmed in a cell of the current row. For a stored row it is
    // checked and written at once; new and deleted rows take it in the copy
    // only. False, with the message shown, when the value is not taken.
    bool editCell(const QString& field, const QVariant& value);
    // Writes one column of the current row when it is stored; the column
    // must be one of the grid's. Throws DataError.
    void updateField(const QString& field, const QVariant& value);

    // Stores the current row when it is new: check, duplicate look-up among
    // the stored rows, insert with state 0, the copy's state 0, the "added"
    // box. Failed checks are shown only when `reportChecks`.
    bool storeNewRow(bool reportChecks);
    // Add: a pending new row at the end is stored first; then a blank row in
    // state 50 is appended and becomes current. False when nothing was added.
    bool add();
    // OK: stores a current new row and keeps the window (false), otherwise
    // lets it close (true).
    bool confirm();
    // Delete: for a stored current row, on Yes to the question, the state 3
    // in the table, the deletion mark, and the state 3 in the copy.
    bool remove();

private:
    bool hasState() const { return !m_spec.stateField.isEmpty(); }
    void bindRow(class SqlQuery& query, const QVariantMap& overrides) const;

    const GridDictionarySpec& m_spec;
    MemTable& m_copy;
    SqlConnection& m_connection;
};
