#pragma once

#include "changes/ChangeEntry.h"
#include "core/registers/EditMode.h"
#include "reference/OtherReceipts.h"

#include <QDate>

#include <array>

// The logic of the annual change row dialog TfrmKoshtZmf ("Зміни
// кошторису"): the change of the general fund SUTVG and of the special fund,
// made of the fees S101 to S104 (their sum SUTVS), the other own receipts
// S201 to S204 (SUTVD) and the other receipts SUTVI, SUTVSG being their sum;
// the certificate totals of both funds; and the other receipts of the row,
// itemised by revenue and financing codes for an individual estimate of
// allocations.
// The other receipts table of change rows of the register of an EditMode
// (Zmnvf_ for 1 and 0, Zmnvg_ for 11 and 12) and of the year of `today`.
OtherReceiptsTable OtherReceiptsChangeTable(EditMode editMode, const QDate& today);

class AnnualChangeEntry : public ChangeEntry {
public:
    using ChangeEntry::ChangeEntry;

    struct Amounts {
        Money sutvg;                    // "(Загальний фонд) ЗФ"
        std::array<Money, 4> fees;      // S101 to S104
        std::array<Money, 4> ownOther;  // S201 to S204
        Money sutvi;                    // "Інші надходження"
        // Derived, shown read-only.
        Money sutvs, sutvd, sutvsg;
    };
    Amounts& amounts() { return m_amounts; }
    const Amounts& amounts() const { return m_amounts; }

    // Leaving a fee field: SUTVS; an own-receipts field: SUTVD; SUTVS, SUTVD
    // or "Інші надходження": SUTVSG.
    void feesLeft();
    void ownOtherLeft();
    void specialFundLeft();

    // "Всього по довідці ": the totals of the general and the special fund.
    Money generalTotal() const;
    Money specialTotal() const;

    // The other receipts button is shown for an individual estimate
    // (Vrosp "інд.") of allocations (the register's kind 1).
    bool offersOtherReceipts() const;
    // The button pressed: the row the other receipts belong to, after the
    // copies of the code tables are refreshed; nothing (after the message)
    // while the codes or the certificate number are empty.
    std::optional<OtherReceiptsKey> otherReceiptsKey();
    // The table of those items: of the register's mode and of the year the
    // register took, where its change rows lie.
    OtherReceiptsTable otherReceiptsTable() const;
    // The dialog raised the other receipts to its largest item: the field
    // and the special fund follow.
    void otherReceiptsRaised(Money amount);

    // ValidateChangeRow, the save check: the certificate, the empty code
    // fields and a second row of the key; empty when the row may be saved.
    // Throws nothing: a failed look-up is a line of the message.
    QString ValidateChangeRow();

protected:
    int newRowCode(ScheduleKind kind) const override;
    QString captionOf(ScheduleKind kind, bool adding) const override;
    void startStoredSums(const MemTable& buffer, int row) override;
    void clearSums() override;
    void recomputeSums() override;
    void writeSums(MemTable& buffer) const override;
    void readTotals(qlonglong kvk) override;
    QString checkRow() override { return ValidateChangeRow(); }

private:
    Amounts m_amounts;
    Money m_openingSutvg, m_openingSutvsg;
    std::optional<Money> m_readGeneral, m_readSpecial;
};
