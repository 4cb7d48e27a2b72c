#include "estimates/ui/EstimateRowForms.h"

#include "datamodule/Tdm.h"
#include "estimates/ui/TfrmKosht.h"
#include "estimates/ui/TfrmPlan.h"
#include "reference/ui/OtherReceiptsDialog.h"

#include <QApplication>

namespace {

template <typename Form>
void openRowForm(EstimateRowStore& store, MemTable& rows, int mode)
{
    Form form(RowCodeDataModuleSources(), dm().ADOConnection2, store, rows, QApplication::activeWindow());
    form.prepare(mode);
    form.exec();
}

}  // namespace

void OpenEstimateRowForm(EstimateRowStore& store, MemTable& rows, int mode)
{
    openRowForm<TfrmKosht>(store, rows, mode);
}

void OpenPlanRowForm(EstimateRowStore& store, MemTable& rows, int mode)
{
    openRowForm<TfrmPlan>(store, rows, mode);
}

std::optional<Money> OpenOtherReceiptsForm(const QString& tableName, const OtherReceiptsKey& key, Money otherReceipts)
{
    return ShowOtherReceiptsDialog(OtherReceiptsTable{tableName, false}, key, otherReceipts);
}
