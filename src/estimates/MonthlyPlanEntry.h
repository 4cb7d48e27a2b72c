#pragma once

#include "estimates/EstimateRowEntry.h"
#include "estimates/EstimateRowSums.h"

#include <array>

// The logic of the monthly plan row form TfrmPlan ("Помісячний план
// асигнувань", "... надання кредитів", "... повернення кредитів"): a row of
// the general fund (SK 11, 22, 24) or the special fund (12, 23, 25) with
// the twelve months and their year total, three running totals of the year
// table's year totals (by institution, by programme or functional code, by
// departmental code) that follow the year total, and the row check
// ValidatePlanRow.
class MonthlyPlanEntry : public EstimateRowEntry {
public:
    enum Total { ByKpol, ByKpk, ByKvk };

    MonthlyPlanEntry(const RowCodeSources& codeSources, SqlConnection& database, EstimateRowStore& store,
                     MemTable& rows);

    const MonthlyRowSums& sums() const { return m_sums; }
    Money total(Total which) const { return m_totals[std::size_t(which)].shown(); }
    // The fund: false "загальний", true "спеціальний".
    bool specialFund() const;

    // "Фонд" chosen: the row code of the kind and fund; the total by
    // department is read for it, the other two show 0 until their fields
    // are left again.
    void setSpecialFund(bool special);
    // A month typed, and a month field left: the year total follows, and
    // the totals with it.
    void setMonth(int index, Money amount) { m_sums.months[std::size_t(index)] = amount; }
    void monthLeft();

    // ValidatePlanRow: the empty fields and a second row of the key; empty
    // when the row is sound. Throws DataError.
    QString ValidatePlanRow();

protected:
    int newRowCode(ScheduleKind kind) const override;
    QString captionOf(int sk) const override;
    void takeStoredSums(int row) override;
    void clearSums() override { m_sums.clear(); }
    void recomputeSums() override { m_sums.monthLeft(); }
    void writeSums(MemTable& rows) const override;
    QString checkRow() override { return ValidatePlanRow(); }
    void openedTotals(bool singleUnit) override;
    void scopeAccepted(Scope scope) override;
    void rerunTotals() override;
    // A stored row is also searched for when only its fund changed: the
    // other fund's row of the same codes may stand in the table already.
    bool searchesDuplicate() const override;

private:
    RowTotal& totalOf(Total which) { return m_totals[std::size_t(which)]; }
    void yearTotalChanged();

    MonthlyRowSums m_sums;
    Money m_openingYearTotal;
    std::array<RowTotal, 3> m_totals;
};
