#include "estimates/EstimateRowSums.h"

#include "db/MemTable.h"

#include <numeric>

namespace {

Money moneyAt(const MemTable& rows, int row, const QString& column)
{
    const QVariant value = rows.value(row, column);
    return Money::fromVariant(value);
}

void put(MemTable& rows, const QString& column, Money amount)
{
    SetMoneyField(rows, column, amount);
}

QString feeColumn(int i)
{
    return QStringLiteral("S10%1").arg(i + 1);
}

QString ownOtherColumn(int i)
{
    return QStringLiteral("S20%1").arg(i + 1);
}

QString monthColumn(int i)
{
    return QStringLiteral("SUTV%1").arg(i + 1);
}

template <std::size_t N>
Money sumOf(const std::array<Money, N>& parts)
{
    return std::accumulate(parts.begin(), parts.end(), Money());
}

}  // namespace

void AnnualRowSums::feesLeft()
{
    sutvs = sumOf(fees);
}

void AnnualRowSums::ownOtherLeft()
{
    sutvd = sumOf(ownOther);
}

void AnnualRowSums::specialFundLeft()
{
    sutvsg = sutvs + sutvd + sutvi;
}

void AnnualRowSums::recompute()
{
    feesLeft();
    ownOtherLeft();
    specialFundLeft();
}

void AnnualRowSums::readFrom(const MemTable& rows, int row)
{
    sutvg = moneyAt(rows, row, QStringLiteral("SUTVG"));
    sutvsg = moneyAt(rows, row, QStringLiteral("SUTVSG"));
    sutvs = moneyAt(rows, row, QStringLiteral("SUTVS"));
    sutvd = moneyAt(rows, row, QStringLiteral("SUTVD"));
    sutvi = moneyAt(rows, row, QStringLiteral("SUTVI"));
    for (int i = 0; i < 4; ++i) {
        fees[std::size_t(i)] = moneyAt(rows, row, feeColumn(i));
        ownOther[std::size_t(i)] = moneyAt(rows, row, ownOtherColumn(i));
    }
}

void AnnualRowSums::writeTo(MemTable& rows) const
{
    put(rows, QStringLiteral("SUTVG"), sutvg);
    put(rows, QStringLiteral("SUTVSG"), sutvsg);
    put(rows, QStringLiteral("SUTVS"), sutvs);
    put(rows, QStringLiteral("SUTVD"), sutvd);
    put(rows, QStringLiteral("SUTVI"), sutvi);
    for (int i = 0; i < 4; ++i) {
        put(rows, feeColumn(i), fees[std::size_t(i)]);
        put(rows, ownOtherColumn(i), ownOther[std::size_t(i)]);
    }
}

void MonthlyRowSums::monthLeft()
{
    sutvr = sumOf(months);
}

void MonthlyRowSums::readFrom(const MemTable& rows, int row)
{
    sutvr = moneyAt(rows, row, QStringLiteral("SUTVR"));
    for (int i = 0; i < 12; ++i)
        months[std::size_t(i)] = moneyAt(rows, row, monthColumn(i));
}

void MonthlyRowSums::writeTo(MemTable& rows) const
{
    put(rows, QStringLiteral("SUTVR"), sutvr);
    for (int i = 0; i < 12; ++i)
        put(rows, monthColumn(i), months[std::size_t(i)]);
}

void ZeroMonthlyColumns(MemTable& rows)
{
    MonthlyRowSums().writeTo(rows);
}

void ZeroAnnualColumns(MemTable& rows)
{
    AnnualRowSums().writeTo(rows);
}
