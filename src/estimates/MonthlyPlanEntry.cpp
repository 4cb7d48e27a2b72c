#include "estimates/MonthlyPlanEntry.h"

#include "budget/YearTables.h"
#include "core/values/TextRoutines.h"
#include "db/MemTable.h"

namespace {

// The row codes of the general and the special fund by kind of schedule.
std::pair<int, int> fundCodes(int sk)
{
    if (sk == 22 || sk == 23)
        return {22, 23};
    if (sk == 24 || sk == 25)
        return {24, 25};
    return {11, 12};
}

}  // namespace

MonthlyPlanEntry::MonthlyPlanEntry(const RowCodeSources& codeSources, SqlConnection& database, EstimateRowStore& store,
                                   MemTable& rows)
    : EstimateRowEntry(codeSources, database, store, rows),
      m_totals{makeTotal(QStringLiteral("SUTVR"), Scope::Kpol), makeTotal(QStringLiteral("SUTVR"), Scope::Kpk),
               makeTotal(QStringLiteral("SUTVR"), Scope::Kvk)}
{
}

int MonthlyPlanEntry::newRowCode(ScheduleKind kind) const
{
    return PlanRowCode(kind, PlanFund::General);
}

QString MonthlyPlanEntry::captionOf(int sk) const
{
    if (sk == 11 || sk == 12)
        return QStringLiteral("Помісячний план асигнувань");
    if (sk == 22 || sk == 23)
        return QStringLiteral("Помісячний план надання кредитів");
    return QStringLiteral("Помісячний план повернення кредитів");
}

bool MonthlyPlanEntry::specialFund() const
{
    return m_sk == fundCodes(m_sk).second;
}

void MonthlyPlanEntry::takeStoredSums(int row)
{
    m_sums.readFrom(m_rows, row);
    m_openingYearTotal = m_sums.sutvr;
}

void MonthlyPlanEntry::writeSums(MemTable& rows) const
{
    m_sums.writeTo(rows);
    ZeroAnnualColumns(rows);
}

// ---- Fund and months -------------------------------------------------------------

void MonthlyPlanEntry::setSpecialFund(bool special)
{
    // The row's kind of schedule keeps its pair of codes.
    const auto [general, specialCode] = fundCodes(m_sk);
    m_sk = special ? specialCode : general;
    runTotal(totalOf(ByKvk), Scope::Kvk);
    totalOf(ByKpk).forget();
    totalOf(ByKpol).forget();
}

void MonthlyPlanEntry::monthLeft()
{
    const Money before = m_sums.sutvr;
    m_sums.monthLeft();
    if (m_sums.sutvr != before)
        yearTotalChanged();
}

void MonthlyPlanEntry::yearTotalChanged()
{
    const Money yearTotal = m_sums.sutvr;
    if (!adding()) {
        for (RowTotal& total : m_totals)
            total.showMovedBy(yearTotal - m_openingYearTotal);
        return;
    }
    totalOf(ByKvk).showMovedBy(yearTotal);
    // The totals by institution and by programme are read with the first
    // year total typed after their field was filled; once read they keep
    // the sum read when their field was last left.
    const RowCodeFields& f = fields();
    const std::pair<Total, QString> others[] = {{ByKpol, f.kpol},
                                                {ByKpk, RowCodes::usesFunctionCode() ? f.kfk : f.kpk}};
    for (const auto& [which, field] : others) {
        if (totalOf(which).hasRun() || field.trimmed().isEmpty())
            continue;
        runTotal(totalOf(which), which == ByKpol ? Scope::Kpol : Scope::Kpk);
        totalOf(which).showMovedBy(yearTotal);
    }
}

// ---- Totals --------------------------------------------------------------------

void MonthlyPlanEntry::openedTotals(bool)
{
    runTotal(totalOf(ByKvk), Scope::Kvk);
    if (adding())
        return;
    runTotal(totalOf(ByKpk), Scope::Kpk);
    runTotal(totalOf(ByKpol), Scope::Kpol);
}

void MonthlyPlanEntry::scopeAccepted(Scope scope)
{
    if (scope == Scope::Kpol)
        runTotal(totalOf(ByKpol), scope);
    else if (scope == Scope::Kpk)
        runTotal(totalOf(ByKpk), scope);
}

void MonthlyPlanEntry::rerunTotals()
{
    for (RowTotal& total : m_totals)
        total.rerun(m_database, yearTable());
}

// ---- Check ---------------------------------------------------------------------

bool MonthlyPlanEntry::searchesDuplicate() const
{
    if (EstimateRowEntry::searchesDuplicate())
        return true;
    return m_mode == EditMode::Change && m_rows.currentRow() >= 0
           && NullDefault(m_rows.value(m_rows.currentRow(), u"SK"), 0).toInt() != m_sk;
}

QString MonthlyPlanEntry::ValidatePlanRow()
{
    return RowErrorsText(codeLines(QStringLiteral(" показники місячного плану раніше внесені в базу!")));
}
