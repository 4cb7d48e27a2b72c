#include "distribution/DistributionLines.h"

#include "core/LetterMaps.h"
#include "core/ProgramValues.h"
#include "datamodule/Tdm.h"
#include "db/MemTable.h"
#include "distribution/DistributionTables.h"
#include "documents/DocumentTables.h"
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

QString table()
{
    return QLatin1Char('"') + DistributionTables::CurrentFile() + QLatin1Char('"');
}

QVariant orDefault(const QVariant& value, const QVariant& fallback)
{
    return value.isNull() || !value.isValid() ? fallback : value;
}

// The condition that names the stored line of a buffer row, and its values.
// An empty number of the buffer matches a blank number of the file (0), an
// empty text an empty one.
QString lineCondition()
{
    QStringList parts{QStringLiteral("rowid = :RECNO")};
    for (const QString& column : KeyColumns(Program().VidB)) {
        if (column == u"KOKPO")
            parts << QStringLiteral("KOKPO = :paKOKPO");
        else if (column == u"NRGL")
            parts << QStringLiteral("IFNULL(NRGL, 0) = :NRGL");
        else
            parts << QStringLiteral("IFNULL(%1, 0) = :pa%1").arg(column);
    }
    parts << QStringLiteral("Kvkd = 0");
    return QStringLiteral("\nWHERE ") + parts.join(QStringLiteral(" AND "));
}

QVariantMap lineKey(const MemTable& lines, int row)
{
    QVariantMap key{{StoredRows::recordField(), lines.value(row, StoredRows::recordField())}};
    for (const QString& column : KeyColumns(Program().VidB)) {
        const QVariant value = lines.value(row, column);
        if (column == u"KOKPO")
            key.insert(QStringLiteral("paKOKPO"), orDefault(value, QString()));
        else if (column == u"NRGL")
            key.insert(column, orDefault(value, 0));
        else
            key.insert(QStringLiteral("pa") + column, orDefault(value, 0));
    }
    return key;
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

void InsertLine(MemTable& lines, int row)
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

    QStringList parameters;
    for (const QString& column : kInsertColumns)
        parameters << QLatin1Char(':') + column;
    Tdm& d = dm();
    d.ADOCommand2Execute();
    d.ADOConnection2.execute(QStringLiteral("INSERT INTO ") + table() + QStringLiteral(" (")
                                 + kInsertColumns.join(u", ") + QStringLiteral(")\nVALUES (")
                                 + parameters.join(u", ") + QLatin1Char(')'),
                             values);
    SqlQuery last(d.ADOConnection2, QStringLiteral("SELECT last_insert_rowid() AS REC"));
    last.open();
    const int record = lines.fieldIndex(StoredRows::recordField());
    if (record >= 0)
        lines.setValue(row, record, last.value(u"REC").toLongLong());
}

void BuildDistributionUpdateSql(const MemTable& lines, int row, const QList<QPair<QString, QVariant>>& columns)
{
    QStringList sets;
    QVariantMap parameters = lineKey(lines, row);
    for (const auto& [name, value] : columns) {
        const int field = lines.fieldIndex(name);
        if (field < 0)
            throw DataError(QStringLiteral("Файл %1: немає поля %2").arg(DistributionTables::CurrentFile(), name));
        const QString column = lines.fieldName(field);
        sets << column + QStringLiteral(" = :") + column;
        parameters.insert(column, MemTable::convert(lines.field(field), value));
    }
    if (dm().ADOConnection2.execute(QStringLiteral("UPDATE ") + table() + QStringLiteral("\nSET ")
                                        + sets.join(u", ") + lineCondition(),
                                    parameters)
        == 0)
        throw lineNotFound(lines, row);
}

void DeleteLine(MemTable& lines, int row)
{
    const QString condition = lineCondition();
    QVariantMap key = lineKey(lines, row);
    SqlConnection& connection = dm().ADOConnection2;
    // qrUpKvkd
    QVariantMap marked = key;
    marked.insert(u"KVKD"_s, 3);
    if (connection.execute(QStringLiteral("UPDATE ") + table() + QStringLiteral(" SET KVKD = :KVKD") + condition,
                           marked)
        == 0)
        throw lineNotFound(lines, row);
    // qrDelR_Rd: the line now carries mark 3.
    QString deleted = condition;
    deleted.replace(QStringLiteral("Kvkd = 0"), QStringLiteral("Kvkd = 3"));
    try {
        connection.execute(QStringLiteral("DELETE FROM ") + table() + deleted, key);
    } catch (const DbfError&) {
        try {
            connection.execute(QStringLiteral("UPDATE ") + table() + QStringLiteral(" SET KVKD = 0") + deleted, key);
        } catch (const DbfError&) {
            // The deletion's own failure is the one to report.
        }
        throw;
    }
    lines.setValue(row, lines.fieldIndex(u"Kvkd"), 3);
}

}  // namespace DistributionLines
