#include "changes/ChangeTables.h"

#include "core/StoredRows.h"
#include "db/MemTable.h"
#include "db/SqlConnection.h"

using namespace Qt::StringLiterals;

namespace {

QStringList months(const QString& prefix)
{
    QStringList names;
    for (int m = 1; m <= 12; ++m)
        names << prefix + QString::number(m);
    return names;
}

QVariant valueOf(const MemTable& rows, int row, const QString& field)
{
    const int index = rows.fieldIndex(field);
    return index < 0 ? QVariant() : rows.value(row, index);
}

QVariantMap columnValues(const MemTable& rows, int row, const QStringList& columns)
{
    QVariantMap values;
    for (const QString& c : columns)
        values.insert(c, valueOf(rows, row, c));
    return values;
}

}  // namespace

YearTableFamily ChangeRowsFamily(ChangeFamily family)
{
    return family == ChangeFamily::Ministry ? YearTableFamily::Change : YearTableFamily::ManagerChange;
}

YearTableFamily ChangeReceiptsFamily(ChangeFamily family)
{
    return family == ChangeFamily::Ministry ? YearTableFamily::ChangeOtherReceipts
                                            : YearTableFamily::ManagerChangeOtherReceipts;
}

int AddMode(ChangeFamily family)
{
    return family == ChangeFamily::Ministry ? 1 : 11;
}

int ChangeMode(ChangeFamily family)
{
    return family == ChangeFamily::Ministry ? 0 : 12;
}

std::optional<ChangeFamily> FamilyOfMode(int editMode)
{
    switch (editMode) {
    case 0:
    case 1:
        return ChangeFamily::Ministry;
    case 11:
    case 12:
        return ChangeFamily::MainManager;
    default:
        return std::nullopt;
    }
}

bool IsAddMode(int editMode)
{
    return editMode == 1 || editMode == 11;
}

bool IsChangeMode(int editMode)
{
    return editMode == 0 || editMode == 12;
}

const QStringList& ChangeRowColumns()
{
    static const QStringList columns =
        QStringList{u"BUDGET"_s, u"SRK"_s,  u"NR"_s,  u"NOM"_s, u"DAT"_s, u"KVK"_s,    u"KPOL"_s,
                    u"UOR"_s,    u"VOR"_s,  u"KPK"_s, u"KFK"_s, u"KEKV"_s, u"SK"_s,    u"SUTVG"_s,
                    u"SUTVSG"_s, u"SUTVS"_s, u"S101"_s, u"S102"_s, u"S103"_s, u"S104"_s, u"SUTVD"_s,
                    u"S201"_s,   u"S202"_s, u"S203"_s, u"S204"_s, u"SUTVI"_s, u"SUTVR"_s}
        + months(u"SUTV"_s);
    return columns;
}

const QStringList& ChangeUpdateColumns()
{
    static const QStringList columns = [] {
        QStringList c = ChangeRowColumns();
        c.removeAll(u"BUDGET"_s);
        c.removeAll(u"KVK"_s);
        return c;
    }();
    return columns;
}

const QStringList& CertificateSumColumns(bool monthly)
{
    static const QStringList annual{u"SUTVG"_s, u"SUTVSG"_s};
    static const QStringList months = QStringList{u"SUTVR"_s} + ::months(u"SUTV"_s);
    return monthly ? months : annual;
}

const QStringList& CertificateColumns(bool monthly)
{
    static const QStringList key{u"BUDGET"_s, u"DATVV"_s, u"NMIN"_s, u"DTSP"_s, u"KVK"_s,
                                 u"KPK"_s,    u"KFK"_s,   u"KEKV"_s, u"SK"_s};
    static const QStringList annual = key + CertificateSumColumns(false);
    static const QStringList monthlyColumns = key + CertificateSumColumns(true);
    return monthly ? monthlyColumns : annual;
}

const QStringList& ChangeKeyColumns()
{
    static const QStringList columns{u"KPOL"_s, u"KPK"_s, u"KFK"_s, u"KEKV"_s, u"SK"_s, u"NR"_s, u"NOM"_s};
    return columns;
}

ChangeRowKey ChangeRowKeyOf(const MemTable& rows, int row)
{
    auto code = [&](const QString& field) { return valueOf(rows, row, field).toLongLong(); };
    return {code(u"KPOL"_s), code(u"KPK"_s), code(u"KFK"_s), code(u"KEKV"_s),
            code(u"SK"_s),   code(u"NR"_s),  valueOf(rows, row, u"NOM"_s).toString().trimmed()};
}

QVariantMap ChangeKeyValues(const ChangeRowKey& key)
{
    return {{u"KPOL"_s, key.kpol}, {u"KPK"_s, key.kpk}, {u"KFK"_s, key.kfk}, {u"KEKV"_s, key.kekv},
            {u"SK"_s, key.sk},     {u"NR"_s, key.nr},   {u"NOM"_s, key.nom}};
}

QString ChangeBufferSelect(const QString& fileName, const QString& condition)
{
    return QStringLiteral("SELECT ") + StoredRows::bufferColumns() + QStringLiteral(" FROM\n\"") + fileName
           + QStringLiteral("\"\nWHERE ") + condition;
}

void InsertChangeRow(SqlConnection& connection, const QString& fileName, MemTable& rows, int row)
{
    StoredRows(connection, fileName, ChangeKeyColumns()).insert(rows, row, columnValues(rows, row, ChangeRowColumns()));
}

void UpdateChangeRow(SqlConnection& connection, const QString& fileName, MemTable& rows, int row,
                     const ChangeRowKey& oldKey)
{
    QVariantMap values = columnValues(rows, row, ChangeUpdateColumns());
    if (values.value(u"VOR"_s).isNull())
        values.insert(u"VOR"_s, 0);
    if (!StoredRows(connection, fileName, ChangeKeyColumns()).update(rows, row, values, ChangeKeyValues(oldKey)))
        throw RowNotFound(ChangeRowNotFoundText(fileName, oldKey));
}

void DeleteLiveRow(SqlConnection& connection, const QString& fileName, MemTable& rows, int row,
                   const QStringList& keyColumns, const QString& notFoundText)
{
    if (!StoredRows(connection, fileName, keyColumns).remove(rows, row, u"KVK"_s, 0))
        throw RowNotFound(notFoundText);
}

QString ChangeRowNotFoundText(const QString& fileName, const ChangeRowKey& key)
{
    return QStringLiteral("Рядок змін (КПОЛ %1, КПК %2, КФК %3, КЕКВ %4, вид розпису %5, реєстр %6, довідка %7) "
                          "не знайдено в файлі %8.\nЙого змінено або вилучено після завантаження; "
                          "завантажте дані ще раз.")
        .arg(key.kpol)
        .arg(key.kpk)
        .arg(key.kfk)
        .arg(key.kekv)
        .arg(key.sk)
        .arg(key.nr)
        .arg(key.nom, fileName);
}
