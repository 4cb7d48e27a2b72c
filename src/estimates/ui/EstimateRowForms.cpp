#include "estimates/ui/EstimateRowForms.h"

#include "estimates/ui/TfrmKosht.h"
#include "estimates/ui/TfrmPlan.h"
#include "reference/ui/OtherReceiptsDialog.h"

void OpenEstimateRowForm(EstimateRowStore& store, MemTable& rows, EditMode mode)
{
    ShowRowForm<TfrmKosht>(store, rows, mode);
}

void OpenPlanRowForm(EstimateRowStore& store, MemTable& rows, EditMode mode)
{
    ShowRowForm<TfrmPlan>(store, rows, mode);
}

std::optional<Money> OpenOtherReceiptsForm(const QString& tableName, const OtherReceiptsKey& key, Money otherReceipts)
{
    return ShowOtherReceiptsDialog(OtherReceiptsTable{tableName, false}, key, otherReceipts);
}
