/*
 * Sums up rows as one total per column, held as 128-bit integers so that the order of addition
 * cannot change the result. Rows come in one at a time from a stepped SQLite statement or all at
 * once from a memory table, and both paths weigh a value by the same rules, which is what makes
 * their totals comparable. The comparison then pairs columns by name, not by position, and the
 * text form turns the integer totals back into decimals.
 */
#include "ResultSums.h"

#include "Bench.h"

#include "db/MemTable.h"

#include <sqlite3.h>

#include <QDate>

#include <cmath>

namespace bench {
namespace {

constexpr double kUnits = 1e4;

__int128 unitsOf(double value)
{
    return __int128(std::llround(value * kUnits));
}

QString unitsText(__int128 units)
{
    const bool negative = units < 0;
    unsigned __int128 magnitude = negative ? -units : units;
    const unsigned fraction = unsigned(magnitude % 10000);
    magnitude /= 10000;
    QString whole;
    // Runs at least once, so that a magnitude below one still gets its leading 0: -5000 units
    // become "-0.5".
    do {
        whole.prepend(QChar(u'0' + int(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude > 0);
    QString text = (negative ? QStringLiteral("-") : QString()) + whole;
    if (fraction != 0) {
        // The padding keeps zeros after the point: 500 units give "0500", trimmed to "05", hence
        // "0.05".
        QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    return text;
}

}  // namespace

void ResultSums::addRow(sqlite3_stmt* statement)
{
    const int columns = sqlite3_column_count(statement);
    // Names are taken from the first row, so a statement that gives no row leaves them empty.
    if (m_names.isEmpty()) {
        for (int c = 0; c < columns; ++c)
            m_names << QString::fromUtf8(sqlite3_column_name(statement, c));
        m_sums.assign(std::size_t(columns), 0);
    }
    ++m_rows;
    for (int c = 0; c < columns && c < int(m_sums.size()); ++c) {
        __int128& sum = m_sums[std::size_t(c)];
        switch (sqlite3_column_type(statement, c)) {
        case SQLITE_INTEGER:
            // Widened before the multiplication, since a large 64-bit integer times 10,000 would
            // overflow.
            sum += __int128(sqlite3_column_int64(statement, c)) * std::int64_t(kUnits);
            break;
        case SQLITE_FLOAT:
            sum += unitsOf(sqlite3_column_double(statement, c));
            break;
        case SQLITE_TEXT:
            sum += __int128(sqlite3_column_bytes(statement, c)) * std::int64_t(kUnits);
            break;
        default:
            break;
        }
    }
}

void ResultSums::addValue(int column, const QVariant& value)
{
    __int128& sum = m_sums[std::size_t(column)];
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool:
        sum += __int128(value.toLongLong()) * std::int64_t(kUnits);
        break;
    case QMetaType::Double:
        sum += unitsOf(value.toDouble());
        break;
    case QMetaType::QString:
        // Counted in UTF-8 bytes to match sqlite3_column_bytes in addRow; QString's own size
        // counts UTF-16 units.
        sum += __int128(value.toString().toUtf8().size()) * std::int64_t(kUnits);
        break;
    case QMetaType::QDate:
        // Ten is the length of a date stored as yyyy-mm-dd text, which addRow counts by its bytes.
        sum += value.toDate().isValid() ? __int128(10) * std::int64_t(kUnits) : 0;
        break;
    default:
        // A sum too wide for a double (ExactNumber) reads as text.
        if (value.isValid())
            sum += unitsOf(value.toString().toDouble());
        break;
    }
}

ResultSums ResultSums::of(const MemTable& table)
{
    ResultSums sums;
    for (int c = 0; c < table.fieldCount(); ++c)
        sums.m_names << table.fieldName(c);
    sums.m_sums.assign(std::size_t(table.fieldCount()), 0);
    sums.m_rows = table.rowCount();
    for (int r = 0; r < table.rowCount(); ++r) {
        for (int c = 0; c < table.fieldCount(); ++c)
            sums.addValue(c, table.value(r, c));
    }
    return sums;
}

int ResultSums::columnOf(const QString& name) const
{
    for (int c = 0; c < int(m_names.size()); ++c) {
        if (m_names[c].compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

QStringList ResultSums::differingColumns(const ResultSums& other) const
{
    QStringList columns;
    for (int c = 0; c < int(m_names.size()); ++c) {
        const int o = other.columnOf(m_names[c]);
        // A column the other side lacks is passed over, not reported.
        if (o >= 0 && (m_rows != other.m_rows || m_sums[std::size_t(c)] != other.m_sums[std::size_t(o)]))
            columns << m_names[c];
    }
    return columns;
}

bool ResultSums::agreesWith(const ResultSums& other) const
{
    // Without rows there is nothing to sum, so column names are not looked at.
    return m_rows == other.m_rows && (m_rows == 0 || differingColumns(other).isEmpty());
}

QString ResultSums::text(const QStringList& columns) const
{
    QStringList parts;
    for (int c = 0; c < int(m_names.size()); ++c) {
        if (columns.isEmpty() || columns.contains(m_names[c], Qt::CaseInsensitive))
            parts << m_names[c] + QLatin1Char(' ') + unitsText(m_sums[std::size_t(c)]);
    }
    const QString rows = thousands(m_rows) + (m_rows == 1 ? QStringLiteral(" row") : QStringLiteral(" rows"));
    return parts.isEmpty() ? rows : rows + QStringLiteral("; ") + parts.join(QStringLiteral(", "));
}

}  // namespace bench
