#pragma once

#include "distribution/DistributionEntry.h"

// The logic of TfrmDistrib, "Введення розподілу" of an institution of the
// network levels 2 and 3: one recipient of a regional and district
// department of the servicing body, paid by financing (S1) or for bills (S2)
// to its bank account. The department, the bank, the account and the unit of
// the network are checked as they are left; in financing mode the payee book
// Otrim.dbf of the bank learns the recipient's code and name.
class SpendingUnitEntry : public DistributionEntry {
public:
    using DistributionEntry::DistributionEntry;

    // The document, the programme or functional code of the source account,
    // the own regional department and the bank of the budget (MFOA for local
    // budgets, MFOCA for the state budget); bill payment chosen.
    void open() override;
    std::optional<DistribField> leave(DistribField field) override;
    std::optional<DistribField> pick(DistribField field) override;
    // A click into the bank field: reset as leaving the department does.
    void bankClicked();
    DistribField clear() override;

protected:
    QStringList checkLines() override;
    void writeLine(MemTable& lines) const override;

private:
    bool ownDepartment() const;
    void resetBank();
    std::optional<DistribField> uorLeft();
    std::optional<DistribField> vorLeft();
    std::optional<DistribField> mfoLeft();
    std::optional<DistribField> nlskLeft();
    std::optional<DistribField> polutLeft();
    std::optional<DistribField> pickAccount();
    void takeRecipientOfAccount();
    bool keepPayeeBook();
};
