#pragma once

#include "distribution/DistributionEntry.h"

// The logic of TfrmDistribT, "Введення розподілу міжбюджетних трансфертів":
// a transfer (DK 30) of a sum under one economic code to another budget,
// named by its code in the finance ministry's list (tbBudMF, stored in NLSK),
// with a revenue code (tbKKDAll, stored in KOD) and the general or special
// fund (SK 0 or 6). The recipient is the budget: KPOL is the network code of
// the chosen budget, VOR the district part of the recipient's territory code.
class TransferEntry : public DistributionEntry {
public:
    using DistributionEntry::DistributionEntry;

    // The document and the programme code of the source account; at the
    // network levels 2 and 3 the own regional department; the general fund.
    void open() override;
    std::optional<DistribField> leave(DistribField field) override;
    std::optional<DistribField> pick(DistribField field) override;
    DistribField clear() override;

protected:
    QStringList checkLines() override;
    void writeLine(MemTable& lines) const override;

private:
    bool showBudgetName();
};
