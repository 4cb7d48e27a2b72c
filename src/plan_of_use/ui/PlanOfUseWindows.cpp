#include "plan_of_use/ui/PlanOfUseWindows.h"

#include "budget/ui/DataModuleBudgetSources.h"
#include "reference/ui/RowCodesDialog.h"

#include "core/messages/Messages.h"
#include "core/settings/ProgramValues.h"
#include "datamodule/Tdm.h"
#include "dbf/TDBF.h"
#include "plan_of_use/PlanOfUseTables.h"
#include "plan_of_use/ui/TfrmR_PlanV.h"
#include "plan_of_use/ui/TfrmR_PlanvZm.h"

#include <QApplication>

PlanOfUseSources DataModuleSources()
{
    Tdm& d = dm();
    return {RowCodeDataModuleSources(), d.ADOConnection2, d.qrSelKEKVpv, d.qrSelKekvAPv, d.qrSelKekvShPv, d.qrSelKEKV};
}

PlanOfUsePrintSources DataModulePlanPrintSources(const QDate& day)
{
    return {dm().ADOConnection2, DataModulePrintSources(dm()), day};
}

namespace {

// The register window is made first and shown only once its year table is
// there. The rows it shows live as long as the window; `more` is what the
// window takes besides them.
template <typename Window, typename... More>
void ShowRegister(const PlanTable& table, const More&... more)
{
    MemTable buffer;
    const QDate today = QDate::currentDate();
    Window window(DataModuleSources(), buffer, more..., today, QApplication::activeWindow());
    try {
        CreateYearTable(table, Program().DbDir, today);
    } catch (const ED& e) {
        ShowError(e.message());
        return;
    } catch (const DbfError& e) {
        ShowError(e.message());
        return;
    }
    window.exec();
}

}  // namespace

void ShowPlanOfUseRegister()
{
    ShowRegister<TfrmR_PlanV>(PlanOfUseTable());  // its rows: dxMemPvdb_gg
}

void ShowPlanOfUseChangeRegister(const BasisQuestion& askBasis)
{
    ShowRegister<TfrmR_PlanvZm>(PlanOfUseChangeTable(), askBasis);  // its rows: dxMemZmPv_gg
}

QString PlanOfUseSaveTitle()
{
    return QStringLiteral("Зберегти документи в файлі DBF ");
}
