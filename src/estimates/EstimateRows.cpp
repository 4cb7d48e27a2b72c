#include "estimates/EstimateRows.h"

#include "core/StoredRows.h"
#include "core/TextRoutines.h"
#include "db/MemTable.h"
#include "db/SqlConnection.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {

const QStringList kKeyColumns = {u"KPOL"_s, u"KPK"_s, u"KFK"_s, u"KEKV"_s, u"SK"_s};

// A year table's rows as the machinery names them: by record and key.
StoredRows storedRows(SqlConnection& connection, const QString& fileName)
{
    return StoredRows(connection, fileName, kKeyColumns);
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

QVariantMap valuesOf(const MemTable& rows, int row, const QStringList& columns)
{
    QVariantMap values;
    for (const QString& c : columns)
        values.insert(c, valueOf(rows, row, c));
    return values;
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
        QStringList c{u"BUDGET"_s, u"SRK"_s,   u"KVK"_s,    u"KPOL"_s,  u"UOR"_s,  u"VOR"_s,  u"KPK"_s,  u"KFK"_s,
                      u"KEKV"_s,   u"SK"_s,    u"SUTVG"_s,  u"SUTVSG"_s, u"SUTVS"_s, u"S101"_s, u"S102"_s, u"S103"_s,
                      u"S104"_s,   u"SUTVD"_s, u"S201"_s,   u"S202"_s,  u"S203"_s, u"S204"_s, u"SUTVI"_s, u"SUTVR"_s};
        for (int m = 1; m <= 12; ++m)
            c << QStringLiteral("SUTV%1").arg(m);
        return c;
    }();
    return columns;
}

QString EstimateBufferSelect(const QString& fileName)
{
    // The table on a line of its own, as a bare file name.
    return QStringLiteral("SELECT ") + StoredRows::bufferColumns() + QStringLiteral(" FROM\n") + fileName
           + QLatin1Char('\n');
}

void InsertEstimateRow(SqlConnection& connection, const QString& fileName, MemTable& rows, int row)
{
    storedRows(connection, fileName).insert(rows, row, valuesOf(rows, row, EstimateRowColumns()));
}

void UpdateEstimateRow(SqlConnection& connection, const QString& fileName, MemTable& rows, int row,
                       const EstimateRowKey& oldKey)
{
    QStringList columns = EstimateRowColumns();
    columns.removeAll(u"BUDGET"_s);  // the stored row keeps its budget and departmental code
    columns.removeAll(u"KVK"_s);
    QVariantMap values = valuesOf(rows, row, columns);
    values.insert(u"VOR"_s, NullDefault(values.value(u"VOR"_s), 0));
    const QVariantMap previousKey{{u"KPOL"_s, oldKey.kpol},
                                  {u"KPK"_s, oldKey.kpk},
                                  {u"KFK"_s, oldKey.kfk},
                                  {u"KEKV"_s, oldKey.kekv},
                                  {u"SK"_s, oldKey.sk}};
    if (!storedRows(connection, fileName).update(rows, row, values, previousKey))
        throw RowNotFound(EstimateRowNotFoundText(fileName, oldKey));
}

void DeleteEstimateRow(SqlConnection& connection, const QString& fileName, MemTable& rows, int row)
{
    // A deleted row of these tables has no row state: KVK 0 marks it.
    if (!storedRows(connection, fileName).remove(rows, row, u"KVK"_s, 0))
        throw RowNotFound(EstimateRowNotFoundText(fileName, EstimateRowKeyOf(rows, row)));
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

QString FundManagersSelect(const QString& quotedTable, const QString& rowCondition)
{
    return QStringLiteral("SELECT DISTINCT t.Kvk, t.Kpol, t.Uor, t.Vor,\n"
                          "  (SELECT f.Npop FROM \"Fpo.dbf\" f WHERE f.Kpol = t.Kpol AND f.Uor = t.Uor) AS Npopr\n"
                          "FROM\n%1 t\nWHERE t.Kvk <> 0%2\nORDER BY t.Kpol")
        .arg(quotedTable, rowCondition.isEmpty() ? QString() : QStringLiteral(" AND ") + rowCondition);
}
