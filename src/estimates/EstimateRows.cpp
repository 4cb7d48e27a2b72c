#include "estimates/EstimateRows.h"

#include "core/StoredRows.h"
#include "core/TextRoutines.h"
#include "db/MemTable.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {

const QStringList kKeyColumns = {u"KPOL"_s, u"KPK"_s, u"KFK"_s, u"KEKV"_s, u"SK"_s};

// The columns a change writes: all but BUDGET and KVK.
QStringList updateColumns()
{
    QStringList columns = EstimateRowColumns();
    columns.removeAll(u"BUDGET"_s);
    columns.removeAll(u"KVK"_s);
    return columns;
}

QVariant valueOf(const MemTable& rows, int row, const QString& field)
{
    const int index = rows.fieldIndex(field);
    return index < 0 ? QVariant() : rows.value(row, index);
}

int codeOf(const MemTable& rows, int row, const QString& field)
{
    return NullDefault(valueOf(rows, row, field), 0).toInt();
}

// The stored row of a record and a key; an empty code is 0, as in the key.
QString rowCondition()
{
    QStringList parts{QStringLiteral("rowid = :RECNO")};
    for (const QString& c : kKeyColumns)
        parts << QStringLiteral("COALESCE(%1, 0) = :o%1").arg(c);
    return parts.join(u" AND "_s);
}

QVariantMap keyParameters(const MemTable& rows, int row, const EstimateRowKey& key)
{
    return {{StoredRows::recordField(), valueOf(rows, row, StoredRows::recordField())},
            {u"oKPOL"_s, key.kpol},
            {u"oKPK"_s, key.kpk},
            {u"oKFK"_s, key.kfk},
            {u"oKEKV"_s, key.kekv},
            {u"oSK"_s, key.sk}};
}

// The table on a line of its own, as a bare file name.
QString tableLine(const QString& fileName)
{
    return QLatin1Char('\n') + fileName + QLatin1Char('\n');
}

qlonglong lastInsertedRecord(SqlConnection& connection)
{
    SqlQuery query(connection, QStringLiteral("SELECT last_insert_rowid() AS REC"));
    query.open();
    return query.value(u"REC").toLongLong();
}

}  // namespace

EstimateRowKey EstimateRowKeyOf(const MemTable& rows, int row)
{
    return {codeOf(rows, row, u"KPOL"_s), codeOf(rows, row, u"KPK"_s), codeOf(rows, row, u"KFK"_s),
            codeOf(rows, row, u"KEKV"_s), codeOf(rows, row, u"SK"_s)};
}

const QStringList& EstimateRowColumns()
{
    static const QStringList columns = [] {
        QStringList c{u"BUDGET"_s, u"SRK"_s, u"KVK"_s, u"KPOL"_s, u"UOR"_s, u"VOR"_s,  u"KPK"_s,   u"KFK"_s,
                      u"KEKV"_s,   u"SK"_s,  u"SUTVG"_s, u"SUTVSG"_s, u"SUTVS"_s, u"S101"_s, u"S102"_s,
                      u"S103"_s,   u"S104"_s, u"SUTVD"_s, u"S201"_s, u"S202"_s, u"S203"_s, u"S204"_s,
                      u"SUTVI"_s,  u"SUTVR"_s};
        for (int m = 1; m <= 12; ++m)
            c << QStringLiteral("SUTV%1").arg(m);
        return c;
    }();
    return columns;
}

QString EstimateBufferSelect(const QString& fileName)
{
    return QStringLiteral("SELECT ") + StoredRows::bufferColumns() + QStringLiteral(" FROM") + tableLine(fileName);
}

void InsertEstimateRow(SqlConnection& connection, const QString& fileName, MemTable& rows, int row)
{
    const QStringList& columns = EstimateRowColumns();
    QStringList parameters;
    QVariantMap values;
    for (const QString& c : columns) {
        parameters << QLatin1Char(':') + c;
        values.insert(c, valueOf(rows, row, c));
    }
    connection.execute(QStringLiteral("INSERT INTO") + tableLine(fileName) + QLatin1Char('(') + columns.join(u", "_s)
                           + QStringLiteral(")\nVALUES (") + parameters.join(u", "_s) + QLatin1Char(')'),
                       values);
    const int record = rows.fieldIndex(StoredRows::recordField());
    if (record >= 0)
        rows.setValue(row, record, lastInsertedRecord(connection));
}

void UpdateEstimateRow(SqlConnection& connection, const QString& fileName, const MemTable& rows, int row,
                       const EstimateRowKey& oldKey)
{
    QStringList sets;
    QVariantMap values = keyParameters(rows, row, oldKey);
    for (const QString& c : updateColumns()) {
        sets << c + QStringLiteral(" = :") + c;
        values.insert(c, valueOf(rows, row, c));
    }
    values.insert(u"VOR"_s, NullDefault(values.value(u"VOR"_s), 0));
    const int changed = connection.execute(QStringLiteral("UPDATE") + tableLine(fileName) + QStringLiteral("SET ")
                                               + sets.join(u", "_s) + QStringLiteral("\nWHERE ") + rowCondition(),
                                           values);
    if (changed == 0)
        throw RowNotFound(EstimateRowNotFoundText(fileName, oldKey));
}

void DeleteEstimateRow(SqlConnection& connection, const QString& fileName, MemTable& rows, int row)
{
    const EstimateRowKey key = EstimateRowKeyOf(rows, row);
    const QVariantMap parameters = keyParameters(rows, row, key);
    // Both statements change the one record, which the table then writes
    // once at the end: KVK 0 never stands in the file without the mark.
    connection.execute(QStringLiteral("BEGIN"));
    try {
        if (connection.execute(QStringLiteral("UPDATE") + tableLine(fileName) + QStringLiteral("SET KVK = 0\nWHERE ")
                                   + rowCondition() + QStringLiteral(" AND KVK <> 0"),
                               parameters)
            == 0)
            throw RowNotFound(EstimateRowNotFoundText(fileName, key));
        connection.execute(QStringLiteral("DELETE FROM") + tableLine(fileName) + QStringLiteral("WHERE rowid = :RECNO"),
                           {{StoredRows::recordField(), parameters.value(StoredRows::recordField())}});
        connection.execute(QStringLiteral("COMMIT"));
    } catch (...) {
        try {
            connection.execute(QStringLiteral("ROLLBACK"));
        } catch (const DbfError&) {
            // The statement that failed ended the transaction already.
        }
        throw;
    }
    rows.setValue(row, rows.fieldIndex(u"KVK"_s), 0);
}

void RevertEstimateRow(SqlConnection& connection, const QString& fileName, MemTable& rows, int row)
{
    const QVariant record = valueOf(rows, row, StoredRows::recordField());
    if (record.isNull()) {
        rows.removeRow(row);
        return;
    }
    try {
        SqlQuery query(connection, EstimateBufferSelect(fileName) + QStringLiteral("WHERE rowid = :RECNO"));
        query.setParameter(StoredRows::recordField(), record);
        query.open();
        if (query.isEmpty())
            return;
        const MemTable& stored = query.rows();
        for (int f = 0; f < stored.fieldCount(); ++f) {
            const int field = rows.fieldIndex(stored.fieldName(f));
            if (field >= 0)
                rows.setValue(row, field, stored.value(0, f));
        }
    } catch (const DbfError&) {
        // The table cannot be read: the row stays as the dialog left it.
    }
}

QString EstimateRowNotFoundText(const QString& fileName, const EstimateRowKey& key)
{
    return QStringLiteral("Рядок кошторису (КПОЛ %1, КПК %2, КФК %3, КЕКВ %4, вид розпису %5) не знайдено в файлі %6.\n"
                          "Його змінено або вилучено після завантаження; завантажте дані ще раз.")
        .arg(key.kpol)
        .arg(key.kpk)
        .arg(key.kfk)
        .arg(key.kekv)
        .arg(key.sk)
        .arg(fileName);
}
