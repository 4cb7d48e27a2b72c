#pragma once

#include "plan_of_use/PlanOfUseRowEntry.h"

#include <array>

// The logic of the monthly row form TfrmVPlanm: a monthly row of the plan of
// use, general fund (SK 11) or special fund (SK 12), with the twelve months
// and their year total, added to or changed in the register's buffer and
// stored through the register's save. Three running totals of the year
// table's year totals (by KVK, by KPK or KFK, by KPOL) follow the year total.
class PlanOfUseMonthRowEntry {
public:
    enum Total { ByKvk, ByKpk, ByKpol };

    PlanOfUseMonthRowEntry(const PlanOfUseSources& sources, PlanRowRegister& reg, MemTable& buffer);

    // Mode 1 fills the form for a new row, 0 from the buffer's current row.
    void open(int mode);
    bool adding() const { return m_mode == 1; }

    PlanRowCodeFields& fields() { return m_codes.fields(); }
    const PlanRowCodeFields& fields() const { return m_codes.fields(); }
    PlanRowCodes& codes() { return m_codes; }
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

    std::optional<PlanField> uorLeft() { return m_codes.uorLeft(); }
    std::optional<PlanField> kpolLeft();
    std::optional<PlanField> kpkLeft();
    std::optional<PlanField> kfkLeft();
    std::optional<PlanField> kekvLeft() { return m_codes.kekvLeft(); }

    // ValidatePlanOfUseMonthRow: the missing fields and the duplicate key as
    // the text of one error; empty when the row is sound.
    QString ValidatePlanOfUseMonthRow();

    // "&Зберегти", F4: the year total from the months, the check, the
    // buffer row and the register's save. A new row clears the form.
    PlanRowSave save();
    // "Очистити": the economic code, months and year total go; the totals
    // are read again.
    void clear();

private:
    PlanRowTotal& totalOf(Total which) { return m_totals[std::size_t(which)]; }
    QVariant kvk() const;
    void runTotal(Total which);
    void setYearTotal(Money total);

    PlanOfUseSources m_sources;
    PlanRowRegister& m_register;
    MemTable& m_buffer;
    PlanRowCodes m_codes;
    int m_mode = 1;
    int m_sk = 11;
    std::array<Money, 12> m_months{};
    Money m_yearTotal;
    Money m_storedYearTotal;  // the changed row's year total as stored
    std::array<PlanRowTotal, 3> m_totals;
};
