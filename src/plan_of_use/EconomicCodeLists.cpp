#include "plan_of_use/EconomicCodeLists.h"

#include "core/DataAccess.h"
#include "core/Messages.h"
#include "db/SqlQuery.h"
#include "plan_of_use/PlanOfUseSources.h"

namespace {

SqlQuery& queryOf(const PlanOfUseSources& sources, KekvList list)
{
    switch (list) {
    case KekvList::Kekvb:
        return sources.kekvbCodes;
    case KekvList::Annual:
        return sources.annualCodes;
    case KekvList::Monthly:
        return sources.monthlyCodes;
    case KekvList::All:
        break;
    }
    return sources.allCodes;
}

}  // namespace

bool LoadKekvList(const PlanOfUseSources& sources, KekvList list)
{
    SqlQuery& query = queryOf(sources, list);
    try {
        query.close();
        query.open();
        sources.economicCodes.copyFrom(query.rows());
        query.close();
        sources.economicCodes.first();
        return true;
    } catch (const DbfError&) {
        query.close();
        ShowMessage(QStringLiteral("Файл Klstt.dbf не знайдено!\nПеревірте його існування в папці ...\\NDI"));
        return false;
    }
}
