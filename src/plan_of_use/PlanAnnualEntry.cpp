#include "plan_of_use/PlanAnnualEntry.h"

#include "db/MemTable.h"
#include "plan_of_use/PlanRowCheck.h"

void PlanAnnualEntry::setSums(Money sutvg, Money sutvsg)
{
    m_sutvg = sutvg;
    m_sutvsg = sutvsg;
}

void PlanAnnualEntry::sutvgChanged(Money amount)
{
    m_sutvg = amount;
    moveTotals(true, adding() ? m_sutvg : m_sutvg - m_storedSutvg);
}

void PlanAnnualEntry::sutvsgChanged(Money amount)
{
    m_sutvsg = amount;
    moveTotals(false, adding() ? m_sutvsg : m_sutvsg - m_storedSutvsg);
}

void PlanAnnualEntry::takeStoredSums(int row)
{
    m_storedSutvg = m_sutvg = Money::fromVariant(m_buffer.value(row, u"SUTVG"));
    m_storedSutvsg = m_sutvsg = Money::fromVariant(m_buffer.value(row, u"SUTVSG"));
}

void PlanAnnualEntry::writeColumns(MemTable& row) const
{
    SetMoneyField(row, u"SUTVG", m_sutvg);
    SetMoneyField(row, u"SUTVSG", m_sutvsg);
    WriteMonthlySums(row, Money(), {});
}

void PlanAnnualEntry::clearSums()
{
    fields().kekv.clear();
    m_sutvg = m_sutvsg = Money();
}
