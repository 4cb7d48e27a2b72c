#include "plan_of_use/PlanMonthEntry.h"

#include "db/MemTable.h"
#include "plan_of_use/PlanRowCheck.h"

#include <numeric>

void PlanMonthEntry::setFund(int sk)
{
    m_sk = sk;
    fundChosen();
}

void PlanMonthEntry::monthLeft()
{
    const Money total = std::accumulate(m_months.begin(), m_months.end(), Money());
    if (total == m_yearTotal)
        return;
    m_yearTotal = total;
    yearTotalChanged();
}

void PlanMonthEntry::takeStoredMonths(int row)
{
    m_sk = m_buffer.value(row, u"SK").toInt();
    m_storedYearTotal = m_yearTotal = Money::fromVariant(m_buffer.value(row, u"SUTVR"));
    for (int m = 0; m < 12; ++m)
        m_months[std::size_t(m)] = Money::fromVariant(m_buffer.value(row, QStringLiteral("SUTV%1").arg(m + 1)));
}

bool PlanMonthEntry::searchesDuplicate() const
{
    const int row = m_buffer.currentRow();
    return adding() || m_codes.keyDiffersFrom(m_buffer, row) || m_buffer.value(row, u"SK").toInt() != m_sk;
}

void PlanMonthEntry::writeColumns(MemTable& row) const
{
    row.setFieldValue(u"SUTVG", 0.0);
    row.setFieldValue(u"SUTVSG", 0.0);
    WriteMonthlySums(row, m_yearTotal, m_months);
}

void PlanMonthEntry::clearMonths()
{
    fields().kekv.clear();
    m_months.fill(Money());
    m_yearTotal = Money();
}
