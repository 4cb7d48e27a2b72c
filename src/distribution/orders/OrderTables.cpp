#include "distribution/orders/OrderTables.h"

#include "core/LetterMaps.h"
#include "core/ProgramValues.h"
#include "core/StoredRows.h"
#include "core/ValueTexts.h"
#include "db/MemTable.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "distribution/DistributionChecks.h"
#include "reference/ReferenceCopies.h"

#include <QVariantMap>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace OrderTables {
namespace {

constexpr int kLargestNumber = 99999;

// The columns the register's grid corrects, as Order.dbf spells them.
const QStringList kEditedColumns = {u"KPOL"_s, u"KOKPO"_s, u"POLUT"_s, u"KVK"_s, u"MFO"_s, u"NAZB"_s,
                                    u"NLSK"_s, u"TPKVKMB"_s, u"KEKV"_s, u"S0"_s, u"NAZ"_s};

// qrInR_Or's columns, in the order of the statement.
const QStringList kInsertColumns = {
    u"KVK"_s,   u"DAGL"_s,  u"NRGL"_s, u"UOR"_s,  u"VOR"_s,     u"NOB"_s, u"MFOP"_s, u"DK"_s,  u"NRA"_s,
    u"NLSA"_s,  u"KOKPO"_s, u"KPOL"_s, u"POLUT"_s, u"NAZB"_s,   u"MFO"_s, u"NLSK"_s, u"KEKV"_s, u"TPKVKMB"_s,
    u"KPK"_s,   u"S0"_s,    u"NAZ"_s,  u"FN"_s,   u"PON"_s,     u"FB"_s,  u"POB"_s,  u"RIV"_s, u"SK"_s,
    u"BUDGET"_s, u"NAMER"_s, u"KOKPOR"_s, u"KVKD"_s};

bool isNull(const QVariant& value)
{
    return value.isNull() || !value.isValid();
}

QDate dateOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    return QDate::fromString(value.toString(), Qt::ISODate);
}

StoredRows storedLines(SqlConnection& database)
{
    return StoredRows(database, OrderFile(), KeyColumns(Program().VidB));
}

RowNotFound lineNotFound(const MemTable& lines, int row)
{
    return RowNotFound(u"Запис №%1 (КЕКВ %2, одержувач %3) не знайдено в базі розпоряджень.\n"
                       u"Його змінено або вилучено після завантаження; завантажте розпорядження ще раз."_s.arg(row + 1)
                           .arg(lines.value(row, u"KEKV").toString(), PlainText(lines.value(row, u"KOKPO")).trimmed()));
}

// The four account masks of orders: accounts of local budgets' allocations.
const QStringList kRecipientMasks = {u"353%"_s, u"354%"_s, u"31%"_s, u"32%"_s};

}  // namespace

QString OrderFile()
{
    return u"Order.dbf"_s;
}

QString TemplateFile()
{
    return u"Zorder.Dbf"_s;
}

std::optional<int> OrderNumberOf(const QString& text)
{
    const QString digits = text.trimmed();
    if (digits.isEmpty() || digits.size() > 9
        || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    const int number = digits.toInt();
    if (number > kLargestNumber)
        return std::nullopt;
    return number;
}

QString OrderNumberRefusal(const QString& text)
{
    return u"Номер розпорядження \"%1\" невірний: потрібне ціле число від 0 до 99999 !"_s.arg(text.trimmed());
}

QList<NumberDate> OrderNumbers(SqlConnection& database)
{
    SqlQuery query(database, u"SELECT DISTINCT Nrgl, Dagl FROM "_s + QuotedFileName(OrderFile()));
    query.open();
    const MemTable& rows = query.rows();
    QList<NumberDate> numbers;
    for (int row = 0; row < rows.rowCount(); ++row)
        numbers.push_back({PlainText(rows.value(row, 0)).trimmed(), dateOf(rows.value(row, 1))});
    // By number as a number; text that is no number after the numbers.
    std::stable_sort(numbers.begin(), numbers.end(), [](const NumberDate& a, const NumberDate& b) {
        const auto na = OrderNumberOf(a.number);
        const auto nb = OrderNumberOf(b.number);
        if (na.has_value() != nb.has_value())
            return na.has_value();
        if (na && *na != *nb)
            return *na < *nb;
        if (!na && a.number != b.number)
            return a.number < b.number;
        return a.date < b.date;
    });
    return numbers;
}

std::optional<NumberDate> LastLine(SqlConnection& database)
{
    SqlQuery query(database,
                   u"SELECT Nrgl, Dagl FROM "_s + QuotedFileName(OrderFile()) + u" ORDER BY rowid DESC LIMIT 1"_s);
    query.open();
    const MemTable& rows = query.rows();
    if (rows.isEmpty())
        return std::nullopt;
    return NumberDate{PlainText(rows.value(0, 0)).trimmed(), dateOf(rows.value(0, 1))};
}

int LargestNumber(const QList<NumberDate>& numbers)
{
    int largest = 0;
    for (const NumberDate& n : numbers) {
        if (const auto number = OrderNumberOf(n.number))
            largest = std::max(largest, *number);
    }
    return largest;
}

void LoadOrder(SqlConnection& database, MemTable& lines, int number)
{
    SqlQuery query(database, u"SELECT "_s + storedLines(database).bufferColumnsWithKey() + u" FROM "_s
                                 + QuotedFileName(OrderFile()) + u" WHERE LTRIM(NRGL) = :cxDBNrgl"_s);
    query.setParameter(u"cxDBNrgl"_s, QString::number(number));
    query.open();
    lines.takeFrom(query.rows());
}

void PrepareBuffer(SqlConnection& database, MemTable& lines)
{
    SqlQuery query(database, u"SELECT "_s + storedLines(database).bufferColumnsWithKey() + u" FROM "_s
                                 + QuotedFileName(OrderFile()) + u" WHERE 1 = 0"_s);
    query.open();
    lines.takeFrom(query.rows());
}

void Redate(SqlConnection& database, int number, const QDate& date)
{
    database.execute(u"UPDATE "_s + QuotedFileName(OrderFile())
                                    + u" SET DAGL = :cxDAGL\nWHERE LTRIM(NRGL) = :NRGL AND Kvkd = 0"_s,
                                {{u"cxDAGL"_s, date}, {u"NRGL"_s, QString::number(number)}});
}

QStringList KeyColumns(const QString& vidB)
{
    return {u"NRGL"_s, u"KOKPO"_s, u"KEKV"_s, vidB == u"ТКВМБ" ? u"TPKVKMB"_s : u"KPK"_s};
}

void InsertLine(SqlConnection& database, MemTable& lines, int row)
{
    QVariantMap values;
    for (const QString& column : kInsertColumns)
        values.insert(column, lines.value(row, column));
    const auto number = OrderNumberOf(PlainText(values.value(u"NRGL"_s)).isEmpty() ? u"0"_s
                                                                                 : PlainText(values.value(u"NRGL"_s)));
    if (!number)
        throw DataError(OrderNumberRefusal(PlainText(values.value(u"NRGL"_s))));
    values.insert(u"NRGL"_s, QString::number(*number));
    for (const QString& code : {u"UOR"_s, u"VOR"_s, u"KPK"_s, u"MFO"_s}) {
        if (isNull(values.value(code)))
            values.insert(code, 0);
    }
    if (PlainText(values.value(u"TPKVKMB"_s)).isEmpty())
        values.insert(u"TPKVKMB"_s, u"0"_s);
    values.insert(u"NOB"_s, MapUkrLettersSimple(PlainText(values.value(u"NOB"_s)).trimmed()));
    values.insert(u"NAZB"_s, MapUkrLettersSimple(PlainText(values.value(u"NAZB"_s)).trimmed()));
    for (const QString& text : {u"POLUT"_s, u"NAZ"_s, u"FN"_s, u"PON"_s, u"FB"_s, u"POB"_s, u"NAMER"_s})
        values.insert(text, MapUkrLettersSimple(PlainText(values.value(text))));
    values.insert(u"KVKD"_s, 0);

    database.execute(u"SET NULL OFF"_s);
    storedLines(database).insert(lines, row, values);
}

void UpdateLine(SqlConnection& database, MemTable& lines, int row,
                const QList<QPair<QString, QVariant>>& columns)
{
    QVariantMap values;
    for (const auto& [name, value] : columns) {
        const int field = lines.fieldIndex(name);
        if (!kEditedColumns.contains(name.toUpper()) || field < 0)
            throw DataError(u"Файл %1: поле %2 не виправляється"_s.arg(OrderFile(), name));
        values.insert(lines.fieldName(field), MemTable::convert(lines.field(field), value));
    }
    if (!storedLines(database).update(lines, row, values))
        throw lineNotFound(lines, row);
}

void DeleteLine(SqlConnection& database, MemTable& lines, int row)
{
    if (!storedLines(database).remove(lines, row, u"KVKD"_s))
        throw lineNotFound(lines, row);
}

bool LoadSourceAccounts(SqlConnection& references, MemTable& accounts)
{
    SqlQuery query(references, u"SELECT *, rowid AS RECNO FROM \"AccDistr.dbf\"\n"
                                        u"WHERE Account LIKE :pa1NLSA OR Account LIKE :pa2NLSA"_s);
    query.setParameter(u"pa1NLSA"_s, u"3142%"_s);
    query.setParameter(u"pa2NLSA"_s, u"3152%"_s);
    return ReloadReferenceCopy(query, accounts, u"AccDistr.dbf"_s, true);
}

bool LoadRecipients(SqlConnection& references, MemTable& accounts, RecipientRows rows,
                    const std::optional<QString>& kpol)
{
    QStringList conditions;
    QVariantMap parameters;
    for (int i = 0; i < kRecipientMasks.size(); ++i) {
        const QString name = u"pa%1NLSA"_s.arg(i + 1);
        conditions << u"Account LIKE :"_s + name;
        parameters.insert(name, kRecipientMasks.at(i));
    }
    QString where = u'(' + conditions.join(u" OR "_s) + u')';
    if (kpol) {
        where += u" AND Kpol = :paKpol"_s;
        parameters.insert(u"paKpol"_s, CodeValue(*kpol));
    }
    const QString columns = rows == RecipientRows::Recipients
                                ? u"DISTINCT Uor, Vor, Naz, Kpol, Kokpo, Tag"_s
                                : u"Sk, Uor, Vor, Mfop, Account, Naz, Kpk, Kpol, Kokpo, Tag, rowid AS RECNO"_s;
    SqlQuery query(references, u"SELECT "_s + columns + u"\nFROM \"AccDisKr.dbf\"\nWHERE "_s + where);
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        query.setParameter(it.key(), it.value());
    try {
        query.open();
    } catch (const DbfError&) {
        return false;
    }
    accounts.takeFrom(query.rows());
    accounts.first();
    return true;
}

}  // namespace OrderTables
