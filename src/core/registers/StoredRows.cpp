#include "core/registers/StoredRows.h"

#include "core/registers/RowState.h"
#include "core/values/ValueTexts.h"
#include "db/MemTable.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "db/ValueKind.h"
#include "dbf/Decimal.h"
#include "dbf/ExactNumber.h"
#include "dbf/FieldRefusal.h"

#include <algorithm>

namespace {

// Parameters of the condition stand apart from those of the columns set, so
// that a key column can be set to a new value and found by its old one.
QString keyParameter(const QString& field)
{
    return QStringLiteral("key_") + field;
}

QString storedParameter(const QString& field)
{
    return QStringLiteral("was_") + field;
}

// Whether the number, stored with `decimals` decimals, fewer than a sum's
// two, would lose kopecks. A field of two decimals or more rounds what lies
// beyond them, as it always has. Not a number, or one too large to
// compare, is left to the table's writer.
bool losesKopecks(const QVariant& value, int decimals)
{
    std::int64_t kept = 0;
    std::int64_t kopecks = 0;
    std::int64_t back = 0;
    return decimals < 2 && exactnumber::units(value, decimals, kept) && exactnumber::units(value, 2, kopecks)
           && decimal::rescale(kept, decimals, 2, back) && back != kopecks;
}

// A value a register writes is kept as it is, checked against the table's
// fields as they stand now: a number whose kopecks the field would round
// away (another program made an N 17.2 an N 17.0), a date for a field that
// holds no dates and a number for a field that holds no numbers (either
// made text) are refused whole before anything is written, rather than
// rounded, told as a text too long, or stored as a text of the program's
// own form that the field's other writer and every later load by number
// do not take. Throws DataError with the refusal.
void requireValuesKept(SqlConnection& connection, const QString& table, const QVariantMap& values)
{
    const auto fraction = [](const QVariant& v) { return ValueKindOf(v) == ValueKind::Real; };
    // A truth is no number here: the tables keep it in logical fields.
    const auto number = [](const QVariant& v) { return IsNumberKind(ValueKindOf(v)) && v.typeId() != QMetaType::Bool; };
    const auto date = [](const QVariant& v) { return v.typeId() == QMetaType::QDate && v.toDate().isValid(); };
    if (std::none_of(values.cbegin(), values.cend(), [&](const QVariant& v) { return number(v) || date(v); }))
        return;
    SqlQuery layout(connection, QStringLiteral("SELECT * FROM ") + QuotedFileName(table) + QStringLiteral(" LIMIT 0"));
    layout.open();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const int field = layout.rows().fieldIndex(it.key());
        if (field < 0)
            continue;
        const MemField& column = layout.rows().field(field);
        if (date(it.value()) && column.type != MemFieldType::Date) {
            const FieldRefusal refusal = FieldRefusal::notDate(column.name, table);
            throw DataError(refusal.message(), &refusal);
        }
        if (number(it.value()) && column.type == MemFieldType::Text) {
            const FieldRefusal refusal = FieldRefusal::notNumber(column.name, table);
            throw DataError(refusal.message(), &refusal);
        }
        if (!fraction(it.value()) || !column.isNumeric() || column.size == 0
            || !losesKopecks(it.value(), column.decimals))
            continue;
        // The sum to its kopecks, as the windows show sums and the other
        // roads of a sum tell it.
        std::int64_t kopecks = 0;
        exactnumber::units(it.value(), 2, kopecks);
        const FieldRefusal refusal =
            FieldRefusal::lostDecimals(column.name, QString::fromStdString(decimal::format(kopecks, 2)),
                                       column.decimals, table);
        throw DataError(refusal.message(), &refusal);
    }
}

}  // namespace

StoredRows::StoredRows(SqlConnection& connection, QString tableFile, QStringList keyFields)
    : m_connection(connection), m_table(std::move(tableFile)), m_keyFields(std::move(keyFields))
{
}

QString StoredRows::recordField()
{
    return QStringLiteral("RECNO");
}

QString StoredRows::bufferColumns()
{
    return QStringLiteral("*, rowid AS ") + recordField();
}

QString StoredRows::bufferColumnsWithKey() const
{
    QString columns = bufferColumns();
    for (const QString& field : m_keyFields)
        columns += QStringLiteral(", ") + field + QStringLiteral(" AS ") + loadedKeyField(field);
    return columns;
}

QString StoredRows::loadedKeyField(const QString& keyField)
{
    return QStringLiteral("LOADED_") + keyField;
}

QString StoredRows::quotedTable() const
{
    return QuotedFileName(m_table);
}

QString StoredRows::condition(const MemTable& buffer, int row, const QVariantMap& previousKey,
                              QVariantMap& parameters) const
{
    QStringList terms{QStringLiteral("rowid = :") + keyParameter(recordField())};
    parameters.insert(keyParameter(recordField()), buffer.value(row, recordField()));
    for (const QString& field : m_keyFields) {
        const int loaded = buffer.fieldIndex(loadedKeyField(field));
        const QVariant value = previousKey.contains(field) ? previousKey.value(field)
                               : loaded >= 0               ? buffer.value(row, loaded)
                                                           : buffer.value(row, field);
        // An empty key value names the rows whose value is empty too: a
        // blank date reads as null, blank text as an empty text.
        if (value.isNull() || !value.isValid()) {
            terms << QStringLiteral("(%1 IS NULL OR %1 = '')").arg(field);
            continue;
        }
        terms << field + QStringLiteral(" = :") + keyParameter(field);
        parameters.insert(keyParameter(field), value);
    }
    return terms.join(QStringLiteral(" AND "));
}

QString StoredRows::unchangedSinceStored(const MemTable& buffer, int row, const QStringList& columns,
                                         const QStringList& keyFields, QVariantMap& parameters)
{
    QStringList terms;
    for (const QString& column : columns) {
        const int field = buffer.fieldIndex(column);
        if (field < 0 || keyFields.contains(column, Qt::CaseInsensitive))
            continue;  // not loaded, or found by the key condition
        const QVariant was = buffer.valueAsStored(row, field);
        // Loaded empty, the column may read as null or as an empty text.
        if (was.isNull() || !was.isValid() || (was.typeId() == QMetaType::QString && was.toString().isEmpty())) {
            terms << QStringLiteral("(%1 IS NULL OR %1 = '' OR %1 IS :%1)").arg(column);
            continue;
        }
        terms << QStringLiteral("(%1 IS :%2 OR %1 IS :%1)").arg(column, storedParameter(column));
        parameters.insert(storedParameter(column), was);
    }
    return terms.join(QStringLiteral(" AND "));
}

QString StoredRows::rowUnchangedSinceStored(SqlConnection& connection, const QString& tableFile, const MemTable& buffer,
                                            int row, const QStringList& skipped, QVariantMap& parameters)
{
    SqlQuery layout(connection,
                    QStringLiteral("SELECT * FROM ") + QuotedFileName(tableFile) + QStringLiteral(" LIMIT 0"));
    layout.open();
    QStringList columns;
    for (const MemField& column : layout.rows().fields()) {
        const int field = buffer.fieldIndex(column.name);
        if (field < 0 || skipped.contains(column.name, Qt::CaseInsensitive))
            continue;
        columns << column.name;
        parameters.insert(column.name, buffer.value(row, field));
    }
    return unchangedSinceStored(buffer, row, columns, {}, parameters);
}

bool StoredRows::inOneWrite(SqlConnection& connection, const std::function<bool()>& writes)
{
    connection.execute(QStringLiteral("BEGIN"));
    try {
        if (!writes()) {
            connection.execute(QStringLiteral("ROLLBACK"));
            return false;
        }
        connection.execute(QStringLiteral("COMMIT"));
    } catch (...) {
        try {
            connection.execute(QStringLiteral("ROLLBACK"));
        } catch (const DbfError&) {
            // The failed statement ended the transaction already.
        }
        throw;
    }
    return true;
}

void StoredRows::keepAsStored(MemTable& buffer, int row, const QVariantMap& byColumn)
{
    QHash<int, QVariant> stored;
    for (auto it = byColumn.cbegin(); it != byColumn.cend(); ++it) {
        if (const int field = buffer.fieldIndex(it.key()); field >= 0)
            stored.insert(field, it.value());
    }
    buffer.keepAsStored(row, stored);
}

void StoredRows::keepShownAsStored(MemTable& buffer, int row, const QStringList& columns)
{
    QVariantMap shown;
    for (const QString& column : columns) {
        if (const int field = buffer.fieldIndex(column); field >= 0)
            shown.insert(column, buffer.value(row, field));
    }
    keepAsStored(buffer, row, shown);
}

void StoredRows::keepShownAsStored(MemTable& buffer, int row)
{
    QStringList columns;
    for (int field = 0; field < buffer.fieldCount(); ++field)
        columns << buffer.fieldName(field);
    keepShownAsStored(buffer, row, columns);
}

void StoredRows::readRecord(SqlQuery& read, const QVariant& record, const QStringList& columns) const
{
    read.setSql(QStringLiteral("SELECT ")
                + (columns.isEmpty() ? QStringLiteral("*") : columns.join(QStringLiteral(", ")))
                + QStringLiteral(" FROM ") + quotedTable() + QStringLiteral("\nWHERE rowid = :record"));
    read.setParameter(QStringLiteral("record"), record);
    read.open();
}

void StoredRows::keepWritten(MemTable& buffer, int row, const QStringList& written) const
{
    const QVariant record = buffer.value(row, recordField());
    if (record.isNull())
        return;
    SqlQuery read(m_connection);
    readRecord(read, record, written);
    if (read.isEmpty())
        return;
    QVariantMap stored;
    for (int column = 0; column < read.rows().fieldCount(); ++column)
        stored.insert(read.rows().fieldName(column), read.rows().value(0, column));
    keepAsStored(buffer, row, stored);
}

void StoredRows::insert(MemTable& buffer, int row, const QVariantMap& values) const
{
    requireValuesKept(m_connection, m_table, values);
    QStringList columns;
    QStringList parameters;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        columns << it.key();
        parameters << QLatin1Char(':') + it.key();
    }
    m_connection.execute(QStringLiteral("INSERT INTO ") + quotedTable() + QStringLiteral(" (")
                             + columns.join(QStringLiteral(", ")) + QStringLiteral(")\nVALUES (")
                             + parameters.join(QStringLiteral(", ")) + QLatin1Char(')'),
                         values);
    const int field = buffer.fieldIndex(recordField());
    if (field >= 0)
        buffer.setValue(row, field, m_connection.lastInsertedRecord());
    keepLoadedKey(buffer, row, values);
    // The columns the statement did not name hold the table's empty values
    // now, which the buffer row may show otherwise (null for a blank sum).
    keepWritten(buffer, row, {});
}

void StoredRows::keepLoadedKey(MemTable& buffer, int row, const QVariantMap& values) const
{
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        for (const QString& field : m_keyFields) {
            const int loaded = buffer.fieldIndex(loadedKeyField(field));
            if (loaded >= 0 && it.key().compare(field, Qt::CaseInsensitive) == 0)
                buffer.setValue(row, loaded, it.value());
        }
    }
}

bool StoredRows::update(MemTable& buffer, int row, const QVariantMap& values, const QVariantMap& previousKey) const
{
    requireValuesKept(m_connection, m_table, values);
    QVariantMap parameters = values;
    QStringList sets;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        sets << it.key() + QStringLiteral(" = :") + it.key();
    QString where = condition(buffer, row, previousKey, parameters);
    if (const QString unchanged = unchangedSinceStored(buffer, row, values.keys(), m_keyFields, parameters);
        !unchanged.isEmpty())
        where += QStringLiteral(" AND ") + unchanged;
    if (m_connection.execute(QStringLiteral("UPDATE ") + quotedTable() + QStringLiteral(" SET ")
                                 + sets.join(QStringLiteral(", ")) + QStringLiteral("\nWHERE ") + where,
                             parameters)
        == 0)
        return false;
    keepLoadedKey(buffer, row, values);
    keepWritten(buffer, row, values.keys());
    return true;
}

bool StoredRows::remove(MemTable& buffer, int row, const QString& stateField, const QVariant& deletedValue) const
{
    QVariantMap parameters;
    const QString where = condition(buffer, row, {}, parameters);
    QVariantMap withState = parameters;
    // Longer than any field's name, so no column's value is bound over it.
    const QString state = QStringLiteral("deleted_state");
    withState.insert(state, deletedValue);
    // The row goes only as the user saw it: each column holds its value as
    // loaded, or as the buffer shows it now (written since by another of
    // the register's commands); another program's value makes the row
    // answer to nothing.
    QString unchanged = rowUnchangedSinceStored(m_connection, m_table, buffer, row, m_keyFields, withState);
    if (!unchanged.isEmpty())
        unchanged.prepend(QStringLiteral(" AND "));
    // Both statements change the one record, which the table then writes
    // once when the write ends: the state never stands in the file without
    // the mark, nor the mark without the state. The first holds the table
    // to the end, so the second finds the row by its record and key.
    if (!inOneWrite(m_connection, [&] {
            if (m_connection.execute(QStringLiteral("UPDATE ") + quotedTable() + QStringLiteral(" SET ") + stateField
                                         + QStringLiteral(" = :") + state + QStringLiteral("\nWHERE ") + where
                                         + unchanged,
                                     withState)
                == 0)
                return false;
            m_connection.execute(QStringLiteral("DELETE FROM ") + quotedTable() + QStringLiteral("\nWHERE ") + where,
                                 parameters);
            return true;
        }))
        return false;
    buffer.setValue(row, buffer.fieldIndex(stateField), deletedValue);
    return true;
}
