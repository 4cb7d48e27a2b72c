#include "plan_of_use/ui/PlanOfUseWindows.h"

#include "core/Messages.h"
#include "core/ProgramValues.h"
#include "core/data/Tdm.h"
#include "dbf/TDBF.h"
#include "plan_of_use/PlanOfUseTables.h"
#include "plan_of_use/ui/TfrmR_PlanV.h"

#include <QApplication>

PlanOfUseSources DataModuleSources()
{
    Tdm& d = dm();
    return {d.ADOConnection2, d.dxMemR_ZPBudg, d.dxMemR_ZPP,     d.dxMemR_ZppMb,  d.dxMemR_ZPF,
            d.dxMemR_ZPK,     d.dxMemR_Uor,    d.dxMemR_FPO,     d.qrSelFpo,      d.qrSelKVK_MB,
            d.qrSelKEKVpv,    d.qrSelKekvAPv,  d.qrSelKekvShPv,  d.qrSelKEKV};
}

void ShowPlanOfUseRegister()
{
    const QDate today = QDate::currentDate();
    TfrmR_PlanV window(DataModuleSources(), dm().dxMemPvdb_gg, today, QApplication::activeWindow());
    try {
        CreateYearTable(PlanOfUseTable(), Program().DbDir, today);
    } catch (const ED& e) {
        ShowError(e.message());
        return;
    } catch (const DbfError& e) {
        ShowError(e.message());
        return;
    }
    window.exec();
}
