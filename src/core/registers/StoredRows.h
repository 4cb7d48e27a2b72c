#pragma once

#include "core/registers/RowState.h"
#include "db/DataError.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>

class MemTable;
class SqlConnection;
class SqlQuery;

// How a register's buffer rows name the table rows they stand for: by the
// record (the row's place in the table, loaded into the buffer's column
// RECNO) plus the key fields, so that a change or a deletion reaches that
// one row and no other: an order number may stand in another year, a
// commitment may share its key with a deleted one, and a row changed or
// deleted since the load answers to nothing. Every register names its rows
// so; a write that finds no row, or fails, leaves the buffer row as it was.
//
//     StoredRows orders(dm().ADOConnection2, QStringLiteral("PM.dbf"), {QStringLiteral("ND"), QStringLiteral("NLSA")});
//     SqlQuery load(connection, "SELECT " + StoredRows::bufferColumns() + " FROM \"PM.dbf\" ...");
//     if (!orders.update(buffer, row, values, {{QStringLiteral("ND"), previousNumber}}))
//         throw RowNotFound(...);
//
// The caller runs "SET NULL OFF" first where its table wants empty values
// rather than nulls in the columns a statement does not name.
class StoredRows {
public:
    StoredRows(SqlConnection& connection, QString tableFile, QStringList keyFields);

    // The buffer column that holds the record; null for a row not yet stored.
    static QString recordField();
    // The select list that loads a buffer with every column and the record:
    // "*, rowid AS RECNO".
    static QString bufferColumns();
    // The same with each key field a second time, as loaded, under
    // loadedKeyField(): "*, rowid AS RECNO, KPK AS LOADED_KPK, ...". A buffer
    // loaded so names its rows by the key they are stored under, whatever
    // its key columns show since (a code typed into the grid and kept in the
    // buffer alone); insert() and update() keep that column with the table.
    QString bufferColumnsWithKey() const;
    static QString loadedKeyField(const QString& keyField);

    // The condition of a statement that writes `columns` (each bound as the
    // parameter of its column's name) into the table row the buffer row
    // stands for: each column the buffer loaded, but the `keyFields` a key
    // condition finds the row by, still holds the value the row was loaded
    // or last written with (MemTable::valueAsStored), or the value bound
    // under its name (written now, or shown now), so that another program's
    // value is not written over. The loaded values go into `parameters`;
    // empty when no column is compared.
    static QString unchangedSinceStored(const MemTable& buffer, int row, const QStringList& columns,
                                        const QStringList& keyFields, QVariantMap& parameters);
    // The same over the whole row, for a deletion: each column of
    // `tableFile` the buffer loaded, but the `skipped` ones (the key the
    // statement finds the row by, a state the deletion writes itself),
    // still holds its value as loaded (or last written) or as the buffer
    // row shows it now, so that a row another program changed since does
    // not go with a value the user never saw. The shown values go into
    // `parameters` under the columns' names, beside the loaded ones; empty
    // when no column is compared. Throws DataError when the table cannot
    // be read.
    static QString rowUnchangedSinceStored(SqlConnection& connection, const QString& tableFile, const MemTable& buffer,
                                           int row, const QStringList& skipped, QVariantMap& parameters);
    // Runs `writes` as one write of the connection's tables: kept when it
    // gives true, taken back when it gives false or throws (the exception
    // passes on). Every table a statement writes stays held to the end, so
    // a row a first statement found is the row the next one finds.
    static bool inOneWrite(SqlConnection& connection, const std::function<bool()>& writes);
    // The buffer row keeps `byColumn` (values by column; a column it lacks is
    // left out) as the values its table holds.
    static void keepAsStored(MemTable& buffer, int row, const QVariantMap& byColumn);
    // The buffer row keeps `columns` as it shows them now as the values its
    // table holds: for a table whose rows have no record to read a write
    // back by, once the row shows the table's forms of what was written.
    static void keepShownAsStored(MemTable& buffer, int row, const QStringList& columns);
    // The same for every column: a row just inserted as it shows.
    static void keepShownAsStored(MemTable& buffer, int row);

    // The table's file name quoted for a statement: "\"PM.dbf\"".
    QString quotedTable() const;

    // Inserts a row with the values by column; the new row's record goes into
    // the buffer row's record column. Throws DataError.
    void insert(MemTable& buffer, int row, const QVariantMap& values) const;

    // Sets the columns of `values` in the table row that the buffer row names.
    // `previousKey` gives, by field, the key values the row was stored under
    // where the buffer already holds new ones (a renumbered order, a
    // commitment moved to another date). A column the buffer loaded must
    // still hold the value it was loaded (or last written) with, or the
    // value now written: another program's value is not written over. False
    // when no row answers; throws DataError when the statement fails.
    bool update(MemTable& buffer, int row, const QVariantMap& values, const QVariantMap& previousKey = {}) const;

    // Deletes the table row that the buffer row names in one write: its state
    // column takes `deletedValue` (RowState::Deleted; 0 in the KVK of the
    // estimate and change tables) and the row the deletion mark together, so
    // that a failure leaves neither; then the buffer row's state takes it too.
    // Every column the buffer loaded must still hold its value as loaded
    // (or last written) or as the buffer row shows it. False, with nothing
    // changed, when no row answers; throws DataError when the write fails.
    bool remove(MemTable& buffer, int row, const QString& stateField = QStringLiteral("OP"),
                const QVariant& deletedValue = OpValue(RowState::Deleted)) const;

    // The buffer row keeps the written columns (every column: none named)
    // as the table now holds them (its own forms of texts, numbers and
    // codes), for the next write to compare with; nothing for a row whose
    // record the buffer does not know.
    void keepWritten(MemTable& buffer, int row, const QStringList& written) const;

private:
    QString condition(const MemTable& buffer, int row, const QVariantMap& previousKey, QVariantMap& parameters) const;
    // Opens `read` on the table row of `record`: its `columns` (every
    // column: none named).
    void readRecord(SqlQuery& read, const QVariant& record, const QStringList& columns) const;
    // The loaded key columns of the buffer row take the key values that
    // `values` stores.
    void keepLoadedKey(MemTable& buffer, int row, const QVariantMap& values) const;

    SqlConnection& m_connection;
    QString m_table;
    QStringList m_keyFields;
};

// Raised by a register when the row a change or deletion names is no longer
// in its table as it was loaded: changed or deleted since, or never stored.
class RowNotFound : public DataError {
public:
    using DataError::DataError;
};
