#include "print/ReportTotals.h"

#include "print/DisplayMask.h"

void ReportTotals::add(const QString& name, const QVariant& value)
{
    if (const auto units = displaymask::toUnits(value, kScale))
        m_totals[name] += *units;
}

std::int64_t ReportTotals::units(const QString& name) const
{
    const auto it = m_totals.find(name);
    return it == m_totals.end() ? 0 : it->second;
}
