#pragma once

#include "core/Money.h"
#include "plan_of_use/PlanRowCodes.h"
#include "plan_of_use/PlanRowTotal.h"

#include <array>
#include <optional>

class MemTable;
class PlanRowRegister;

// What a save of a row form asks of its window.
struct PlanRowSave {
    bool saved = false;
    std::optional<PlanField> focus;  // where the focus goes after a refusal
};

// The logic of the annual row form TfrmVPlanR: an annual row (SK 10) of the
// plan of use with its general-fund and special-fund sums, added to or
// changed in the register's buffer and stored through the register's save.
// The six running totals (by KVK, KPK or KFK, and KPOL, each of both funds)
// follow the year table and the sums being typed.
class PlanOfUseRowEntry {
public:
    enum Total { ZfKvk, SfKvk, ZfKpk, SfKpk, ZfKpol, SfKpol };

    PlanOfUseRowEntry(const PlanOfUseSources& sources, PlanRowRegister& reg, MemTable& buffer);

    // Mode 1 fills the form for a new row, 0 from the buffer's current row.
    void open(int mode);
    int mode() const { return m_mode; }
    bool adding() const { return m_mode == 1; }

    PlanRowCodeFields& fields() { return m_codes.fields(); }
    const PlanRowCodeFields& fields() const { return m_codes.fields(); }
    PlanRowCodes& codes() { return m_codes; }
    Money sutvg() const { return m_sutvg; }
    Money sutvsg() const { return m_sutvsg; }
    Money total(Total which) const { return m_totals[std::size_t(which)].shown(); }

    // The code fields left; the totals that depend on them follow.
    std::optional<PlanField> uorLeft() { return m_codes.uorLeft(); }
    std::optional<PlanField> kpolLeft();
    std::optional<PlanField> kpkLeft();
    std::optional<PlanField> kfkLeft();
    std::optional<PlanField> kekvLeft() { return m_codes.kekvLeft(); }

    // The sums as the fields hold them.
    void setSums(Money sutvg, Money sutvsg);
    // A sum typed: the three totals of its fund move with it.
    void sutvgChanged(Money amount);
    void sutvsgChanged(Money amount);

    // ValidatePlanOfUseRow: the missing fields and the duplicate key, as the
    // text of one error ("Виявлено помилки:" and a line each); empty when
    // the row is sound.
    QString ValidatePlanOfUseRow();

    // "&Зберегти", F4: the check, the buffer row and the register's save.
    // A new row clears the form for the next one.
    PlanRowSave save();
    // "Очистити": the economic code and the sums go, the totals are read
    // again; the focus goes back to KPK (KFK).
    void clear();

private:
    PlanRowTotal& totalOf(Total which) { return m_totals[std::size_t(which)]; }
    void runKvkTotals(const QVariant& kvkG, const QVariant& kvkS, const QVariant& sk);
    void runKpkTotals(const QVariant& sk);
    void runKpolTotals(const QVariant& kvk, const QVariant& sk);
    void moveTotals(bool generalFund);
    bool isDuplicate();

    PlanOfUseSources m_sources;
    PlanRowRegister& m_register;
    MemTable& m_buffer;
    PlanRowCodes m_codes;
    int m_mode = 1;
    Money m_sutvg, m_sutvsg;
    Money m_storedSutvg, m_storedSutvsg;  // the changed row's sums as stored
    std::array<PlanRowTotal, 6> m_totals;
};
