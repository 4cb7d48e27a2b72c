#pragma once

#include "DemoReferenceSet.h"

#include <vector>

// The demo estimate of allocations of the settings' institution and of the
// network units of its department (state budget, KVK 230): annual rows (SK
// 10) and the monthly plan of the general fund (SK 11) of the estimate year
// table, and the annual schedule of the main fund manager they follow.
std::vector<DemoRow> demoEstimateRows();
std::vector<DemoRow> demoScheduleRows();
