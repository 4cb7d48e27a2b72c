#include "distribution/orders/OrderTables.h"

#include "core/values/LetterMaps.h"
#include "core/settings/ProgramValues.h"
#include "core/registers/StoredRows.h"
#include "core/values/ValueTexts.h"
#include "db/MemTable.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "distribution/DistributionChecks.h"
#include "distribution/StoredLines.h"
#include "reference/ReferenceCopies.h"

#include <QVariantMap>

#include <algorithm>


namespace OrderTables {
namespace {

constexpr int kLargestNumber = 99999;

// The columns the register's grid corrects, as Order.dbf spells them.
const QStringList kEditedColumns = {QStringLiteral("KPOL"), QStringLiteral("KOKPO"),   QStringLiteral("POLUT"),
                                    QStringLiteral("KVK"),  QStringLiteral("MFO"),     QStringLiteral("NAZB"),
                                    QStringLiteral("NLSK"), QStringLiteral("TPKVKMB"), QStringLiteral("KEKV"),
                                    QStringLiteral("S0"),   QStringLiteral("NAZ")};

// qrInR_Or's columns, in the order of the statement.
const QStringList kInsertColumns = {QStringLiteral("KVK"),    QStringLiteral("DAGL"),  QStringLiteral("NRGL"),
                                    QStringLiteral("UOR"),    QStringLiteral("VOR"),   QStringLiteral("NOB"),
                                    QStringLiteral("MFOP"),   QStringLiteral("DK"),    QStringLiteral("NRA"),
                                    QStringLiteral("NLSA"),   QStringLiteral("KOKPO"), QStringLiteral("KPOL"),
                                    QStringLiteral("POLUT"),  QStringLiteral("NAZB"),  QStringLiteral("MFO"),
                                    QStringLiteral("NLSK"),   QStringLiteral("KEKV"),  QStringLiteral("TPKVKMB"),
                                    QStringLiteral("KPK"),    QStringLiteral("S0"),    QStringLiteral("NAZ"),
                                    QStringLiteral("FN"),     QStringLiteral("PON"),   QStringLiteral("FB"),
                                    QStringLiteral("POB"),    QStringLiteral("RIV"),   QStringLiteral("SK"),
                                    QStringLiteral("BUDGET"), QStringLiteral("NAMER"), QStringLiteral("KOKPOR"),
                                    QStringLiteral("KVKD")};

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

// The lines of Order.dbf, each named by its record and its key.
StoredLineTable lineTable()
{
    return {OrderFile(), KeyColumns(Program().VidB), QStringLiteral("розпоряджень"), QStringLiteral("розпорядження")};
}

// The four account masks of orders: accounts of local budgets' allocations.
const QStringList kRecipientMasks = {QStringLiteral("353%"), QStringLiteral("354%"), QStringLiteral("31%"),
                                     QStringLiteral("32%")};

}  // namespace

QString OrderFile()
{
    return QStringLiteral("Order.dbf");
}

QString TemplateFile()
{
    return QStringLiteral("Zorder.Dbf");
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
    return QStringLiteral("Номер розпорядження \"%1\" невірний: потрібне ціле число від 0 до 99999 !")
        .arg(text.trimmed());
}

QList<NumberDate> OrderNumbers(SqlConnection& database)
{
    SqlQuery query(database, QStringLiteral("SELECT DISTINCT Nrgl, Dagl FROM ") + QuotedFileName(OrderFile()));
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
    SqlQuery query(database, QStringLiteral("SELECT Nrgl, Dagl FROM ") + QuotedFileName(OrderFile())
                                 + QStringLiteral(" ORDER BY rowid DESC LIMIT 1"));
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
    SqlQuery query(database, QStringLiteral("SELECT ") + lineTable().rows(database).bufferColumnsWithKey()
                                 + QStringLiteral(" FROM ") + QuotedFileName(OrderFile())
                                 + QStringLiteral(" WHERE LTRIM(NRGL) = :cxDBNrgl"));
    query.setParameter(QStringLiteral("cxDBNrgl"), QString::number(number));
    query.open();
    lines.takeFrom(query.rows());
}

void PrepareBuffer(SqlConnection& database, MemTable& lines)
{
    SqlQuery query(database, QStringLiteral("SELECT ") + lineTable().rows(database).bufferColumnsWithKey()
                                 + QStringLiteral(" FROM ") + QuotedFileName(OrderFile())
                                 + QStringLiteral(" WHERE 1 = 0"));
    query.open();
    lines.takeFrom(query.rows());
}

void Redate(SqlConnection& database, int number, const QDate& date)
{
    database.execute(QStringLiteral("UPDATE ") + QuotedFileName(OrderFile())
                         + QStringLiteral(" SET DAGL = :cxDAGL\nWHERE LTRIM(NRGL) = :NRGL AND Kvkd = 0"),
                     {{QStringLiteral("cxDAGL"), date}, {QStringLiteral("NRGL"), QString::number(number)}});
}

QStringList KeyColumns(const QString& vidB)
{
    return {QStringLiteral("NRGL"), QStringLiteral("KOKPO"), QStringLiteral("KEKV"),
            vidB == u"ТКВМБ" ? QStringLiteral("TPKVKMB") : QStringLiteral("KPK")};
}

void InsertLine(SqlConnection& database, MemTable& lines, int row)
{
    QVariantMap values;
    for (const QString& column : kInsertColumns)
        values.insert(column, lines.value(row, column));
    const auto number = OrderNumberOf(PlainText(values.value(QStringLiteral("NRGL"))).isEmpty()
                                          ? QStringLiteral("0")
                                          : PlainText(values.value(QStringLiteral("NRGL"))));
    if (!number)
        throw DataError(OrderNumberRefusal(PlainText(values.value(QStringLiteral("NRGL")))));
    values.insert(QStringLiteral("NRGL"), QString::number(*number));
    for (const QString& code :
         {QStringLiteral("UOR"), QStringLiteral("VOR"), QStringLiteral("KPK"), QStringLiteral("MFO")}) {
        if (isNull(values.value(code)))
            values.insert(code, 0);
    }
    if (PlainText(values.value(QStringLiteral("TPKVKMB"))).isEmpty())
        values.insert(QStringLiteral("TPKVKMB"), QStringLiteral("0"));
    values.insert(QStringLiteral("NOB"), MapUkrLettersSimple(PlainText(values.value(QStringLiteral("NOB"))).trimmed()));
    values.insert(QStringLiteral("NAZB"),
                  MapUkrLettersSimple(PlainText(values.value(QStringLiteral("NAZB"))).trimmed()));
    for (const QString& text :
         {QStringLiteral("POLUT"), QStringLiteral("NAZ"), QStringLiteral("FN"), QStringLiteral("PON"),
          QStringLiteral("FB"), QStringLiteral("POB"), QStringLiteral("NAMER")})
        values.insert(text, MapUkrLettersSimple(PlainText(values.value(text))));
    values.insert(QStringLiteral("KVKD"), 0);

    database.execute(QStringLiteral("SET NULL OFF"));
    lineTable().rows(database).insert(lines, row, values);
}

void UpdateLine(SqlConnection& database, MemTable& lines, int row, const QList<QPair<QString, QVariant>>& columns)
{
    // Only the grid's columns; any other name is refused before a statement is built.
    for (const auto& column : columns) {
        if (!kEditedColumns.contains(column.first.toUpper()) || lines.fieldIndex(column.first) < 0)
            throw DataError(QStringLiteral("Файл %1: поле %2 не виправляється").arg(OrderFile(), column.first));
    }
    UpdateStoredLine(database, lineTable(), lines, row, columns);
}

void DeleteLine(SqlConnection& database, MemTable& lines, int row)
{
    DeleteStoredLine(database, lineTable(), lines, row);
}

bool LoadSourceAccounts(SqlConnection& references, MemTable& accounts)
{
    SqlQuery query(references, QStringLiteral("SELECT *, rowid AS RECNO FROM \"AccDistr.dbf\"\n"
                                              "WHERE Account LIKE :pa1NLSA OR Account LIKE :pa2NLSA"));
    query.setParameter(QStringLiteral("pa1NLSA"), QStringLiteral("3142%"));
    query.setParameter(QStringLiteral("pa2NLSA"), QStringLiteral("3152%"));
    return ReloadReferenceCopy(query, accounts, QStringLiteral("AccDistr.dbf"), true);
}

LoadOutcome LoadRecipients(SqlConnection& references, MemTable& accounts, RecipientRows rows,
                           const std::optional<QString>& kpol)
{
    QStringList conditions;
    QVariantMap parameters;
    for (int i = 0; i < kRecipientMasks.size(); ++i) {
        const QString name = QStringLiteral("pa%1NLSA").arg(i + 1);
        conditions << QStringLiteral("Account LIKE :") + name;
        parameters.insert(name, kRecipientMasks.at(i));
    }
    QString where = u'(' + conditions.join(QStringLiteral(" OR ")) + u')';
    if (kpol) {
        where += QStringLiteral(" AND Kpol = :paKpol");
        parameters.insert(QStringLiteral("paKpol"), CodeValue(*kpol));
    }
    const QString columns =
        rows == RecipientRows::Recipients
            ? QStringLiteral("DISTINCT Uor, Vor, Naz, Kpol, Kokpo, Tag")
            : QStringLiteral("Sk, Uor, Vor, Mfop, Account, Naz, Kpk, Kpol, Kokpo, Tag, rowid AS RECNO");
    SqlQuery query(references,
                   QStringLiteral("SELECT ") + columns + QStringLiteral("\nFROM \"AccDisKr.dbf\"\nWHERE ") + where);
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        query.setParameter(it.key(), it.value());
    try {
        query.open();
    } catch (const DbfError& e) {
        return LoadOutcome::failed(e);
    }
    accounts.takeFrom(query.rows());
    accounts.first();
    return {};
}

}  // namespace OrderTables
