#pragma once

#include "change_reports/PlanChangeBuilders.h"
#include "change_reports/prints/ChangePrintRoute.h"

// The print action "Зміни помісячного плану" of the Ministry of Finance
// change register (acPrintPlanZmZf): the summary register of changes to the
// monthly plans ("звед.") or that of one institution ("інд."), for a
// certificate the user picks. A print follows only a build that the user
// confirmed and that succeeded.
void acPrintPlanZmZfExecute(PlanChangeBuilder& builder, const ChangePrintRequest& request);
