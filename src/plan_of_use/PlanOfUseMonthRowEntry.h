#pragma once

#include "core/Money.h"
#include "plan_of_use/PlanRowEntry.h"
#include "plan_of_use/PlanRowTotal.h"

#include <array>

// The logic of the monthly row form TfrmVPlanm: a monthly row of the plan of
// use, general fund (SK 11) or special fund (SK 12), with the twelve months
// and their year total, added to or changed in the register's buffer and
// stored through the register's save. Three running totals of the year
// table's year totals (by KVK, by KPK or KFK, by KPOL) follow the year total.
class PlanOfUseMonthRowEntry : public PlanRowEntry {
public:
    enum Total { ByKvk, ByKpk, ByKpol };

    PlanOfUseMonthRowEntry(const PlanOfUseSources& sources, PlanRowRegister& reg, MemTable& buffer);

    // Mode 1 fills the form for a new row, 0 from the buffer's current row.
    void open(int mode);

    // The fund: 11 general ("загальний"), 12 special ("спеціальний").
    int sk() const { return m_sk; }
    Money month(int index) const { return m_months[std::size_t(index)]; }  // 0 is January
    Money yearTotal() const { return m_yearTotal; }
    Money total(Total which) const { return m_totals[std::size_t(which)].shown(); }

    // The fund chosen: the total by KVK is read for it, the other two show 0
    // until their fields are left again.
    void setFund(int sk);
    // A month typed; the year total follows when the month's field is left.
    void setMonth(int index, Money amount) { m_months[std::size_t(index)] = amount; }
    void monthLeft();

    // ValidatePlanOfUseMonthRow: the missing fields and the duplicate key as
    // the text of one error; empty when the row is sound. A changed row is
    // searched for when a code of its key or its fund changed.
    QString ValidatePlanOfUseMonthRow();

    void clear() override;

private:
    void kpolAccepted() override { runTotal(ByKpol); }
    void programmeAccepted() override { runTotal(ByKpk); }
    // A save from a month field that still has the focus counts that month.
    void beforeSave() override { monthLeft(); }
    QString checkRow() override { return ValidatePlanOfUseMonthRow(); }
    int rowKind() const override { return m_sk; }
    void writeSums(MemTable& row) const override;

    PlanRowTotal& totalOf(Total which) { return m_totals[std::size_t(which)]; }
    QVariant kvk() const;
    void runTotal(Total which);
    void setYearTotal(Money total);

    int m_sk = 11;
    std::array<Money, 12> m_months{};
    Money m_yearTotal;
    Money m_storedYearTotal;  // the changed row's year total as stored
    std::array<PlanRowTotal, 3> m_totals;
};
