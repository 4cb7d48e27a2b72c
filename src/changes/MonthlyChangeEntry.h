#pragma once

#include "changes/ChangeEntry.h"

#include <array>

// The logic of the monthly change row dialog TfrmPlanZmf ("Зміни плану
// асигнувань"): the change of the monthly plan of the general or the special
// fund ("Фонд", which chooses the row code), twelve months and their sum
// SUTVR, and the certificate total of SUTVR.
class MonthlyChangeEntry : public ChangeEntry {
public:
    using ChangeEntry::ChangeEntry;

    std::array<Money, 12>& months() { return m_months; }
    const std::array<Money, 12>& months() const { return m_months; }
    Money yearTotal() const { return m_sutvr; }  // "за рік:"

    // "спеціальний" chosen (else "загальний"); set from the row's code when
    // a stored row opens.
    bool specialFund() const { return m_special; }
    // The fund changed: a new row takes the code of the fund for the
    // register's kind, a stored one keeps its code; the total is read again.
    void setSpecialFund(bool special);

    // Leaving a month: SUTVR := the sum of the twelve.
    void monthLeft();

    // "Підсумок по довідці ", "всього".
    Money certificateTotal() const;

    // ValidatePlanChangeRow, the save check: as the annual one, but a second
    // row of the key is looked for only when no other fault was found.
    QString ValidatePlanChangeRow();

protected:
    int newRowCode(ScheduleKind kind) const override;
    QString captionOf(ScheduleKind kind, bool adding) const override;
    void startStoredSums(const MemTable& buffer, int row) override;
    void clearSums() override;
    void recomputeSums() override { monthLeft(); }
    void writeSums(MemTable& buffer) const override;
    void readTotals(qlonglong kvk) override;
    QString checkRow() override { return ValidatePlanChangeRow(); }

private:
    std::array<Money, 12> m_months{};
    Money m_sutvr;
    Money m_openingSutvr;
    bool m_special = false;
    std::optional<Money> m_read;
};
