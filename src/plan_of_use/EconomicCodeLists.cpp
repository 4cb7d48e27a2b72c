#include "plan_of_use/EconomicCodeLists.h"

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
    return LoadEconomicCodes(queryOf(sources, list), sources.economicCodes);
}
