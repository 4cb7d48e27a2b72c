#include "plan_of_use/PlanOfUseMonthRowEntry.h"

#include "core/MemTable.h"
#include "plan_of_use/PlanRowCheck.h"
#include "plan_of_use/PlanRowRegister.h"

#include <numeric>

PlanOfUseMonthRowEntry::PlanOfUseMonthRowEntry(const PlanOfUseSources& sources, PlanRowRegister& reg,
                                               MemTable& buffer)
    : PlanRowEntry(sources, reg, buffer),
      m_totals{PlanRowTotal(QStringLiteral("SUTVR"), {QStringLiteral("Kvk"), QStringLiteral("Sk")}),
               PlanRowTotal(QStringLiteral("SUTVR"), {QStringLiteral("Kpk"), QStringLiteral("Kfk"), QStringLiteral("Sk")}),
               PlanRowTotal(QStringLiteral("SUTVR"), {QStringLiteral("Kvk"), QStringLiteral("Kpol"), QStringLiteral("Sk")})}
{
}

void PlanOfUseMonthRowEntry::open(int mode)
{
    m_mode = mode;
    if (mode == 1) {
        m_codes.startNew(m_register.kekvbText());
        m_sk = 11;
        runTotal(ByKvk);
        return;
    }
    // A stored row that cannot be shown whole is shown as far as it could be
    // read; the save checks the row again.
    try {
        const int row = m_buffer.currentRow();
        m_codes.startStored(m_buffer, row);
        m_sk = m_buffer.value(row, u"SK").toInt();
        for (Total t : {ByKvk, ByKpk, ByKpol})
            runTotal(t);
        m_storedYearTotal = m_yearTotal = Money::fromDouble(m_buffer.value(row, u"SUTVR").toDouble());
        for (int m = 0; m < 12; ++m)
            m_months[std::size_t(m)] = Money::fromDouble(m_buffer.value(row, QStringLiteral("SUTV%1").arg(m + 1)).toDouble());
    } catch (const std::exception&) {
    }
}

// ---- Totals --------------------------------------------------------------------

// The form's KVK: the chosen budget's for a new row, the row's for a stored one.
QVariant PlanOfUseMonthRowEntry::kvk() const
{
    return fields().kvk;
}

void PlanOfUseMonthRowEntry::runTotal(Total which)
{
    QVariantList values;
    switch (which) {
    case ByKvk:
        values = {kvk(), m_sk};
        break;
    case ByKpk:
        values = {fields().kpk, fields().kfk, m_sk};
        break;
    case ByKpol:
        values = {kvk(), fields().kpol, m_sk};
        break;
    }
    totalOf(which).run(m_sources.database, m_register.yearTableName(), values);
}

void PlanOfUseMonthRowEntry::setFund(int sk)
{
    m_sk = sk;
    totalOf(ByKvk).run(m_sources.database, m_register.yearTableName(),
                       {m_sources.budgets.fieldValue(u"KVK"), m_sk});
    totalOf(ByKpk).forget();
    totalOf(ByKpol).forget();
}

void PlanOfUseMonthRowEntry::monthLeft()
{
    const Money total = std::accumulate(m_months.begin(), m_months.end(), Money());
    if (total != m_yearTotal)
        setYearTotal(total);
}

void PlanOfUseMonthRowEntry::setYearTotal(Money total)
{
    m_yearTotal = total;
    if (!adding()) {
        for (PlanRowTotal& t : m_totals)
            t.showMovedBy(total - m_storedYearTotal);
        return;
    }
    totalOf(ByKvk).showMovedBy(total);
    // The totals by KPK and KPOL are read once, with the first year total
    // typed after their field was filled; afterwards they keep the sum read
    // when their field was last left.
    const std::pair<Total, QString> others[] = {{ByKpk, PlanRowCodes::usesFunctionCode() ? fields().kfk : fields().kpk},
                                                {ByKpol, fields().kpol}};
    for (const auto& [which, field] : others) {
        if (totalOf(which).hasRun() || field.trimmed().isEmpty())
            continue;
        runTotal(which);
        totalOf(which).showMovedBy(total);
    }
}

// ---- Save --------------------------------------------------------------------------

QString PlanOfUseMonthRowEntry::ValidatePlanOfUseMonthRow()
{
    const int row = m_buffer.currentRow();
    // A change of the fund alone makes the row another row's duplicate too.
    const bool search =
        adding() || m_codes.keyDiffersFrom(m_buffer, row) || m_buffer.value(row, u"SK").toInt() != m_sk;
    return ErrorsText(checkLines(
        search, QStringLiteral(" показники помісячного плану використання бюджетних коштів раніше внесені в базу!")));
}

void PlanOfUseMonthRowEntry::writeSums(MemTable& row) const
{
    row.setFieldValue(u"SUTVG", 0.0);
    row.setFieldValue(u"SUTVSG", 0.0);
    WriteMonthlySums(row, m_yearTotal, m_months);
}

void PlanOfUseMonthRowEntry::clear()
{
    fields().kekv.clear();
    m_months.fill(Money());
    m_yearTotal = Money();
    for (PlanRowTotal& total : m_totals)
        total.rerun(m_sources.database, m_register.yearTableName());
}
