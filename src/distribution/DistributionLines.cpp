#include "distribution/DistributionLines.h"

#include "core/LetterMaps.h"
#include "core/ProgramValues.h"
#include "core/StoredRows.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "db/MemTable.h"
#include "distribution/DistributionTables.h"
#include "reference/ReferenceChecks.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace DistributionLines {
namespace {

// qrInR_Rd's columns, in the order of the statement.
const QStringList kInsertColumns = {
    u"KVK"_s,   u"DAGL"_s,  u"NRGL"_s,  u"UOR"_s,   u"VOR"_s,  u"DK"_s,   u"KOBL"_s,  u"KRAJ"_s,  u"KSEL"_s,
    u"KTER"_s,  u"NOB"_s,   u"NRA"_s,   u"NLSA"_s,  u"KOKPO"_s, u"KPOL"_s, u"POLUT"_s, u"NAZB"_s,  u"MFO"_s,
    u"NLSK"_s,  u"KEKV"_s,  u"KEKVD"_s, u"KFK"_s,   u"KPK"_s,  u"KFKD"_s, u"S0"_s,    u"S1"_s,    u"S2"_s,
    u"NAZ"_s,   u"FN"_s,    u"PON"_s,   u"FB"_s,    u"POB"_s,  u"RIV"_s,  u"SK"_s,    u"BUDGET"_s, u"KVKD"_s,
    u"KOD"_s};

QVariant orDefault(const QVariant& value, const QVariant& fallback)
{
    return value.isNull() || !value.isValid() ? fallback : value;
}

// The lines of Vdd.dbf, each named by its record and its key.
StoredRows storedLines(SqlConnection& database)
{
    return StoredRows(database, DistributionTables::CurrentFile(), KeyColumns(Program().VidB));
}

RowNotFound lineNotFound(const MemTable& lines, int row)
{
    return RowNotFound(QStringLiteral("Запис №%1 (КЕКВ %2, одержувач %3) не знайдено в базі розподілів.\n"
                                      "Його змінено або вилучено після завантаження; завантажте розподіл ще раз.")
                           .arg(row + 1)
                           .arg(lines.value(row, u"KEKV").toString(), lines.value(row, u"KOKPO").toString().trimmed()));
}

}  // namespace

QStringList KeyColumns(const QString& vidB)
{
    return {u"NRGL"_s, u"KOKPO"_s, u"KEKV"_s, vidB == u"ТКВМБ" ? u"KFK"_s : u"KPK"_s};
}

void InsertLine(SqlConnection& database, MemTable& lines, int row)
{
    const bool district = IsDistrictLevel(Program().cxRiv);
    QVariantMap values;
    for (const QString& column : kInsertColumns)
        values.insert(column, lines.value(row, column));
    values.insert(u"KVKD"_s, 0);
    values.insert(u"KPK"_s, orDefault(values.value(u"KPK"_s), 0));
    values.insert(u"KFK"_s, orDefault(values.value(u"KFK"_s), 0));
    values.insert(u"NAZ"_s, orDefault(values.value(u"NAZ"_s), QString()));
    values.insert(u"MFO"_s, orDefault(values.value(u"MFO"_s), 0));
    const QVariant bank = values.value(u"NAZB"_s);
    values.insert(u"NAZB"_s, district ? MapUkrLettersSimple(bank.toString())
                                      : MapUkrLettersSimple(bank.toString().trimmed()));
    if (!district)
        values.insert(u"NLSK"_s, orDefault(values.value(u"NLSK"_s), QString()));

    database.execute(QStringLiteral("SET NULL OFF"));
    storedLines(database).insert(lines, row, values);
    // The empty codes the table got as 0 are 0 in the buffer too, so that
    // the line's key names the row stored.
    for (const QString& code : {u"KPK"_s, u"KFK"_s}) {
        const int field = lines.fieldIndex(code);
        if (field >= 0 && lines.value(row, field).isNull())
            lines.setValue(row, field, 0);
    }
}

void BuildDistributionUpdateSql(SqlConnection& database, MemTable& lines, int row,
                                const QList<QPair<QString, QVariant>>& columns)
{
    QVariantMap values;
    for (const auto& [name, value] : columns) {
        const int field = lines.fieldIndex(name);
        if (field < 0)
            throw DataError(QStringLiteral("Файл %1: немає поля %2").arg(DistributionTables::CurrentFile(), name));
        values.insert(lines.fieldName(field), MemTable::convert(lines.field(field), value));
    }
    if (!storedLines(database).update(lines, row, values))
        throw lineNotFound(lines, row);
}

void DeleteLine(SqlConnection& database, MemTable& lines, int row)
{
    if (!storedLines(database).remove(lines, row, QStringLiteral("KVKD")))
        throw lineNotFound(lines, row);
}

}  // namespace DistributionLines
