#pragma once

#include "DemoReferenceSet.h"

#include <vector>

// A demo distribution of the institution's opened allocations: the current
// document in Vdd.dbf and an earlier one in the archive VddArh.dbf, paying
// the recipients of the demo reference set from its source account, so that
// a new user can look at, correct, mark and archive distribution lines; and
// an order on expenditure of the regional budget in Order.dbf, releasing
// funds to its department of education, for the orders register.
std::vector<DemoTable> demoDistributions();
