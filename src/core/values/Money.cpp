#include "core/values/Money.h"

#include "core/values/TextRoutines.h"
#include "db/MemTable.h"
#include "dbf/DbfError.h"
#include "dbf/Decimal.h"
#include "dbf/ExactNumber.h"

Money Money::fromDouble(double hryvnias)
{
    std::int64_t units = 0;
    decimal::fromDouble(hryvnias, 2, units);
    return Money(units);
}

std::optional<Money> Money::parse(const QString& text)
{
    const QString t = RemoveBlanks(text);
    if (t.isEmpty())
        return std::nullopt;
    const QByteArray bytes = t.toLatin1();
    std::int64_t units = 0;
    if (!decimal::parse(std::string_view(bytes.constData(), std::size_t(bytes.size())), 2, units))
        return std::nullopt;
    return Money(units);
}

Money Money::fromVariant(const QVariant& value)
{
    std::int64_t units = 0;
    return exactnumber::units(value, 2, units) ? Money(units) : Money();
}

QVariant Money::toVariant() const
{
    return exactnumber::variant(m_kopecks, 2);
}

QString Money::toString(QChar separator) const
{
    return QString::fromStdString(decimal::format(m_kopecks, 2, char(separator.unicode())));
}

QString Money::toGroupedString(QChar groupSeparator, QChar separator) const
{
    QString s = toString(separator);
    const qsizetype point = s.indexOf(separator);
    const qsizetype start = s.startsWith(QLatin1Char('-')) ? 1 : 0;
    for (qsizetype i = point - 3; i > start; i -= 3)
        s.insert(i, groupSeparator);
    return s;
}

Money MoneySum(const MemTable& table, int field)
{
    Money total;
    for (int row = 0; row < table.rowCount(); ++row)
        total += Money::fromVariant(table.value(row, field));
    return total;
}

Money MoneySum(const MemTable& table, QStringView field)
{
    return MoneySum(table, table.requireField(field));
}

void SetMoneyField(MemTable& table, QStringView field, Money amount)
{
    const int index = table.requireField(field);
    const MemField& column = table.field(index);
    if (column.isNumeric() && column.size > 0) {
        // A column of fewer decimals (a table another program changed to
        // N 12.0) would round the kopecks away: the sum is refused whole.
        if (column.decimals < 2 && amount.kopecks() % decimal::pow10(2 - column.decimals) != 0) {
            const FieldRefusal refusal =
                FieldRefusal::lostDecimals(column.name, amount.toString(), column.decimals, column.table);
            throw DbfError(refusal.message(), &refusal);
        }
        std::int64_t stored = 0;
        if (!decimal::rescale(amount.kopecks(), 2, column.decimals, stored)
            || int(decimal::format(stored, column.decimals).size()) > column.size) {
            // As the table's writer tells it; the refusal it carries lets a
            // window that names the field say it in the user's words.
            const FieldRefusal refusal =
                FieldRefusal::tooLarge(column.name, amount.toString(), column.size, column.decimals);
            throw DbfError(QStringLiteral("Поле %1: значення %2 не вміщується в поле N %3.%4")
                               .arg(column.name, amount.toString())
                               .arg(column.size)
                               .arg(column.decimals),
                           &refusal);
        }
    }
    table.setFieldValue(index, amount.toVariant());
}
