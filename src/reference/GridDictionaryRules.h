#pragma once

#include "core/messages/FieldLabels.h"
#include "dbf/CodePage.h"
#include "reference/ReferenceSources.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>

class DbfError;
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
// What differs between the dictionaries is a GridDictionaryDefinition; the
// commands of the window call GridDictionaryRules over the copy's current
// row. Failed checks, duplicates and failed writes are shown with ShowError;
// the Add command of the fund codes and the budgets passes over a failed
// check of the pending new row without a word (pressing it twice on an empty
// new row does nothing), that of the others reports it
// (GridDictionaryDefinition::addReportsChecks).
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
    // What the typed value becomes before anything else, on any row (an
    // emptied code becomes 0, a column that cannot change keeps its value).
    std::function<QVariant(const MemTable& copy, const QVariant& value)> adjust{};
    // Further columns of the table that a change writes the same value to.
    QStringList alsoWrites{};
    // Whether a value of a stored row is tested and written now; when not,
    // the copy alone takes it. None: always.
    std::function<bool(const QVariant& value)> writes{};
};

struct GridDictionaryDefinition {
    QString name;       // the dictionary as the user knows it, by its menu item: "Фонди"
    QString keyField;   // "Sk"
    QString keyParamS;  // the cell update's parameter of the key before the edit: "SkS"
    // A key of several columns: the cell update's parameters with the columns
    // whose values before the edit they take ("paCode" for "Code", ...). When
    // given it stands in for keyParamS.
    QList<QPair<QString, QString>> keyParams;
    QString stateField;  // "Tag"; empty: no row state
    // The copy's column of the record number ("rowid AS RECNO" where the copy
    // is loaded). When the copy carries it, cell updates, state changes and
    // deletions reach that one record besides their key condition, so that
    // rows sharing a key are changed one at a time; a stored new row gets
    // its record number.
    QString recordField;
    QList<GridColumnRule> columns;
    // A further cell check of every column, after the column's own: one
    // routine of the dictionary that reads the row the value goes into (its
    // other columns as the copy holds them, before the value is taken) and
    // the copies of the codes it looks values up in.
    std::function<QString(const ReferenceSources& data, const MemTable& copy, const QString& field,
                          const QVariant& value)>
        cellCheck;
    // The whole-row check of a new row: fields with their tests, in order,
    // then a test of its own where a dictionary needs one.
    QList<QPair<QString, ValueCheck>> recordChecks;
    std::function<QString(const ReferenceSources& data, const MemTable& copy)> recordCheck;
    // The columns a new row may not share with a stored row (nor a stored
    // row, by a change, where `keysDistinct`); empty: the key.
    QStringList duplicateKey;
    // A stored row may not take, by a change of a cell, the key another
    // stored row holds: the book keeps one row to a key.
    bool keysDistinct = false;
    // Initial values of a row appended for typing (the state becomes 50),
    // and those computed at the time (a next number); the second may throw
    // DbfError, which is shown, and no row is appended.
    QVariantMap blankRow;
    std::function<QVariantMap(SqlConnection& connection)> blankRowValues;
    // Add reports a failed check of the pending new row (off: passes over it
    // without a word), and stores the current new row rather than the last.
    bool addReportsChecks = false;
    bool addStoresCurrentRow = false;
    // A new row is looked up among the stored ones before it is inserted; a
    // row found becomes the current one when `duplicateBecomesCurrent`.
    bool findsDuplicates = true;
    bool duplicateBecomesCurrent = false;
    // Statements. Their parameters are named after the copy's columns and
    // take the current row's values; the state parameter of the insert gets
    // 0, that of the state update 3.
    QString insertSql;
    // Parameters of the insert that take other values than the row's (names
    // through the letter map).
    std::function<QVariantMap(const MemTable& copy)> insertValues;
    bool setNullOffBeforeInsert = false;    // "SET NULL OFF" on the connection first
    bool setNullOffBeforeOkInsert = false;  // the same for the insert of the OK button only
    // The cell update: six lines, the fourth replaced by "<column>=:<column>".
    QStringList updateLines;
    QString stateSql;
    QString deleteSql;
    QString duplicateMessage;
    QString addedMessage;
    QString okAddedMessage;  // the OK button's box when it differs from addedMessage
    QString deleteQuestion;
    // Runs after every write that reached the table (a second copy reloaded).
    std::function<void(const ReferenceSources& data)> afterWrite;
};

// What a failed write of a dictionary tells: a table that takes no writes
// (an immutable file, a read-only medium) names the dictionary and why,
// any other failure follows `lead` ("Запис не збережено:\n"), a value a
// field refused named by the caption `labels` give the field.
QString DictionaryWriteFailure(const QString& dictionary, const DbfError& error, const QString& lead,
                               const FieldLabels& labels = {});

// Insert parameters of the named columns passed through MapUkrLettersSimple.
std::function<QVariantMap(const MemTable& copy)> MappedOnInsert(const QStringList& fields);

class GridDictionaryRules {
public:
    // The copy is one of the reference copies; its table lies in the
    // reference folder (the sources' reference connection). A value its
    // table refuses is told with the caption `labels` give the column, as
    // the grid shows it.
    GridDictionaryRules(const GridDictionaryDefinition& definition, MemTable& copy, const ReferenceSources& data,
                        const FieldLabels& labels = {});

    const GridDictionaryDefinition& definition() const { return m_definition; }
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
    // only. False, with the message shown, when the value is not taken: a
    // failed check, a key another stored row holds (keyTaken), or a row the
    // table no longer holds as the copy does (DictionaryRowGone).
    bool editCell(const QString& field, const QVariant& value);
    // Where the book keeps one row to a key (keysDistinct), a stored row may
    // not take the key of another stored row. The duplicate message when
    // the current row's key, with `typed` in `field`, is held by another
    // stored row; empty otherwise (also when the row keeps its own key).
    QString keyTaken(const QString& field, const QVariant& typed) const;
    // Writes one column of the current row when it is stored; the column
    // must be one of the grid's. Throws DataError, RowNotFound when no row
    // of the table answers (DictionaryRowGone).
    void updateField(const QString& field, const QVariant& value);
    // A value chosen by the picker button of a cell, on any row: the copy
    // takes it whatever follows; the cell check runs (its failure is shown,
    // the table keeps its value) and a stored row is written. False when the
    // check failed or the write did.
    bool takePicked(const QString& field, const QVariant& value);

    // Stores the current row when it is new: check, duplicate look-up among
    // the stored rows, insert with state 0, the copy's state 0, the "added"
    // box. Failed checks are shown only when `reportChecks`; `byOk` says the
    // OK button stores it.
    bool storeNewRow(bool reportChecks, bool byOk = false);
    // Add: a pending new row at the end is stored first; then a blank row in
    // state 50 is appended and becomes current. False when nothing was added.
    bool add();
    // OK: stores a current new row and keeps the window (false), otherwise
    // lets it close (true).
    bool confirm();
    // Delete: for a stored current row, on Yes to the question, the state 3
    // in the table and the deletion mark in one write, and the state 3 in
    // the copy; a row the table no longer holds as the copy loaded it or
    // shows it (a column another program changed since) is refused with
    // DictionaryRowGone's message, and neither the table nor the copy
    // changes.
    bool remove();

private:
    bool hasState() const { return !m_definition.stateField.isEmpty(); }
    // The columns a row may not share with a stored row.
    QStringList duplicateKey() const;
    void bindRow(class SqlQuery& query, const QVariantMap& overrides) const;
    // A statement narrowed to the current row's record where the copy knows it.
    QString forRecord(const QString& sql) const;
    bool knowsRecord() const;
    void written() const;
    // A cell of the current row in one of the grid's columns, with an edit
    // of the row posted first; nothing without such a column or row.
    struct Cell {
        const GridColumnRule* rule;
        int field;
        int row;
    };
    std::optional<Cell> currentCell(const QString& field);
    // Writes the value of a stored row's cell (through the letter map where
    // the column asks for it); a failure is shown and gives false.
    bool writeStoredCell(const GridColumnRule& rule, const QVariant& typed);
    // The row's columns the cell wrote count, as the copy now shows them,
    // as what the table holds: the next write of them compares with these.
    void keepWritten(const GridColumnRule& rule, int row) const;

    const GridDictionaryDefinition& m_definition;
    MemTable& m_copy;
    ReferenceSources m_data;
    // The code page of the dictionary's table, as its statements name it.
    TextCodec tablePage() const;

    SqlConnection& m_connection;
    FieldLabels m_labels;
};
