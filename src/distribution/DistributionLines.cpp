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


namespace DistributionLines {
namespace {

// qrInR_Rd's columns, in the order of the statement.
const QStringList kInsertColumns = {
    QStringLiteral("KVK"),   QStringLiteral("DAGL"),  QStringLiteral("NRGL"),  QStringLiteral("UOR"),   QStringLiteral("VOR"),  QStringLiteral("DK"),   QStringLiteral("KOBL"),  QStringLiteral("KRAJ"),  QStringLiteral("KSEL"),
    QStringLiteral("KTER"),  QStringLiteral("NOB"),   QStringLiteral("NRA"),   QStringLiteral("NLSA"),  QStringLiteral("KOKPO"), QStringLiteral("KPOL"), QStringLiteral("POLUT"), QStringLiteral("NAZB"),  QStringLiteral("MFO"),
    QStringLiteral("NLSK"),  QStringLiteral("KEKV"),  QStringLiteral("KEKVD"), QStringLiteral("KFK"),   QStringLiteral("KPK"),  QStringLiteral("KFKD"), QStringLiteral("S0"),    QStringLiteral("S1"),    QStringLiteral("S2"),
    QStringLiteral("NAZ"),   QStringLiteral("FN"),    QStringLiteral("PON"),   QStringLiteral("FB"),    QStringLiteral("POB"),  QStringLiteral("RIV"),  QStringLiteral("SK"),    QStringLiteral("BUDGET"), QStringLiteral("KVKD"),
    QStringLiteral("KOD")};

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
    return {QStringLiteral("NRGL"), QStringLiteral("KOKPO"), QStringLiteral("KEKV"), vidB == u"ТКВМБ" ? QStringLiteral("KFK") : QStringLiteral("KPK")};
}

void InsertLine(SqlConnection& database, MemTable& lines, int row)
{
    const bool district = IsDistrictLevel(Program().cxRiv);
    QVariantMap values;
    for (const QString& column : kInsertColumns)
        values.insert(column, lines.value(row, column));
    values.insert(QStringLiteral("KVKD"), 0);
    values.insert(QStringLiteral("KPK"), orDefault(values.value(QStringLiteral("KPK")), 0));
    values.insert(QStringLiteral("KFK"), orDefault(values.value(QStringLiteral("KFK")), 0));
    values.insert(QStringLiteral("NAZ"), orDefault(values.value(QStringLiteral("NAZ")), QString()));
    values.insert(QStringLiteral("MFO"), orDefault(values.value(QStringLiteral("MFO")), 0));
    const QVariant bank = values.value(QStringLiteral("NAZB"));
    values.insert(QStringLiteral("NAZB"), district ? MapUkrLettersSimple(bank.toString())
                                      : MapUkrLettersSimple(bank.toString().trimmed()));
    if (!district)
        values.insert(QStringLiteral("NLSK"), orDefault(values.value(QStringLiteral("NLSK")), QString()));

    database.execute(QStringLiteral("SET NULL OFF"));
    storedLines(database).insert(lines, row, values);
    // The empty codes the table got as 0 are 0 in the buffer too, so that
    // the line's key names the row stored.
    for (const QString& code : {QStringLiteral("KPK"), QStringLiteral("KFK")}) {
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
