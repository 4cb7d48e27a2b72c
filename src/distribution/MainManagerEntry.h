#pragma once

#include "distribution/DistributionEntry.h"

// The logic of TfrmDistribR, "Введення розподілу" of a main fund manager
// (network level 1): a payment of bills (S2) to a unit of the manager's
// network, under a programme code typed or picked, with an optional source
// of financing (a programme, financing or revenue code). No bank and no
// account: the servicing body pays the unit's own account.
class MainManagerEntry : public DistributionEntry {
public:
    using DistributionEntry::DistributionEntry;

    // The document and the programme code of the source account; no source
    // chosen.
    void open() override;
    // Whether the source block ("Джерело фінансування") is shown: a state
    // budget at level 1 shows it only for the funds 2, 3, 6, 7 and 9.
    bool sourceShown() const;
    // A kind of source chosen; another kind than before empties the code.
    void sourceKindChosen(int kind);

    std::optional<DistribField> leave(DistribField field) override;
    std::optional<DistribField> pick(DistribField field) override;
    DistribField clear() override;

protected:
    QStringList checkLines() override;
    void writeLine(MemTable& lines) const override;
};
