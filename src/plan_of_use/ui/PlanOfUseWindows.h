#pragma once

#include "budget/certificates/BasisText.h"
#include "plan_of_use/PlanOfUseSources.h"
#include "plan_of_use/prints/PlanOfUsePrintSources.h"

#include <QString>

// The entries of the plan of use windows for the main window, and the data
// module's tables and queries as the plan of use logic reads them.

// The data module's members that PlanOfUseSources names.
PlanOfUseSources DataModuleSources();
// The data module's connection and names as the prints read them, as they
// stand when a print starts (the chosen budget), and the register's day.
PlanOfUsePrintSources DataModulePlanPrintSources(const QDate& day);

// Creates the year table Pvdb_<yy>.dbf of the database folder when it is
// missing (a failure is shown and no window opens), then shows the register
// modally and frees it.
void ShowPlanOfUseRegister();

// The same for the change documents: Zmpv_<yy>.dbf and the change register,
// whose notices ask their basis through `askBasis` (AskBasisText).
void ShowPlanOfUseChangeRegister(const BasisQuestion& askBasis);

// The title of the save dialog of both registers' exchange files.
QString PlanOfUseSaveTitle();
