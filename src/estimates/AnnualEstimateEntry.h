#pragma once

#include "estimates/EstimateRowEntry.h"
#include "estimates/EstimateRowSums.h"

#include <array>
#include <optional>

struct OtherReceiptsKey;

// The logic of the annual row form TfrmKosht ("Річний кошторис асигнувань",
// "... надання кредитів", "... повернення кредитів"): a row of SK 10, 20 or
// 21 with the general fund and the special fund made of its parts, six
// running totals of the year table (each fund by departmental code, by
// programme or functional code and by institution) that follow the funds as
// they are typed, the row check ValidateEstimateRow, and for an individual
// estimate of allocations the other receipts of the row itemised by revenue
// and financing codes.
class AnnualEstimateEntry : public EstimateRowEntry {
public:
    enum Total { GeneralByKvk, SpecialByKvk, GeneralByKpk, SpecialByKpk, GeneralByKpol, SpecialByKpol };

    AnnualEstimateEntry(const RowCodeSources& codeSources, SqlConnection& database, EstimateRowStore& store,
                        MemTable& rows);

    const AnnualRowSums& sums() const { return m_sums; }
    // What a total shows.
    Money total(Total which) const { return m_totals[std::size_t(which)].shown(); }

    // Typing: the general fund moves its three totals at once; the parts of
    // the special fund count when their fields are left.
    void setGeneralFund(Money amount);
    void setFee(int index, Money amount) { m_sums.fees[std::size_t(index)] = amount; }
    void setOwnOther(int index, Money amount) { m_sums.ownOther[std::size_t(index)] = amount; }
    void setOtherReceipts(Money amount) { m_sums.sutvi = amount; }
    // Leaving a fee field (SUTVS follows), an own-receipts field (SUTVD),
    // the other receipts or a subtotal (SUTVSG, and its three totals).
    void feesLeft() { m_sums.feesLeft(); }
    void ownOtherLeft() { m_sums.ownOtherLeft(); }
    void specialFundLeft();

    // ValidateEstimateRow: the empty fields, a second row of the key, and
    // other receipts below their largest item; empty when the row is sound.
    // Throws DataError.
    QString ValidateEstimateRow();

    // The other receipts button: shown for an individual estimate (Vrosp
    // "інд.") of allocations.
    bool offersOtherReceipts() const;
    // The button pressed: the row the other receipts belong to; nothing
    // (after "Попередньо потрібно заповнити дані кошторису!") while a code
    // is missing.
    std::optional<OtherReceiptsKey> otherReceiptsKey() const;
    // The other receipts table of the register's year.
    QString otherReceiptsTable() const { return m_store.otherReceiptsTableName(); }
    // The dialog raised the other receipts to its largest item: the special
    // fund follows.
    void otherReceiptsRaised(Money amount);

protected:
    int newRowCode(ScheduleKind kind) const override;
    QString captionOf(int sk) const override;
    void takeStoredSums(int row) override;
    void clearSums() override { m_sums.clear(); }
    void recomputeSums() override { m_sums.recompute(); }
    void writeSums(MemTable& rows) const override;
    QString checkRow() override { return ValidateEstimateRow(); }
    void openedTotals(bool singleUnit) override;
    void scopeAccepted(Scope scope) override;
    void rerunTotals() override;

private:
    RowTotal& totalOf(Total which) { return m_totals[std::size_t(which)]; }
    void runBoth(Scope scope);
    // The totals of one fund follow its sum: a new row adds it to the sums
    // read, a stored one what it moved since the form opened.
    void moveTotals(bool general);
    // The largest other receipt stored for the row, when the table exists.
    std::optional<Money> largestOtherReceipt();

    AnnualRowSums m_sums;
    Money m_openingGeneral, m_openingSpecial;
    std::array<RowTotal, 6> m_totals;
};
