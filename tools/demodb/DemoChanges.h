#pragma once

#include "DemoReferenceSet.h"

#include <vector>

// The demo changes of allocations of the demo estimate (state budget, KVK
// 230): two certificates of the Ministry of Finance ("12" on the annual and
// the monthly schedule, "15" on the annual one), in thousands, with the
// change rows that follow from them, and one certificate of the main fund
// manager ("Г-3") with its change row; every certificate dated in `year`.
std::vector<DemoRow> demoAnnualCertificateRows(int year);
std::vector<DemoRow> demoMonthlyCertificateRows(int year);
std::vector<DemoRow> demoChangeRows(int year);
std::vector<DemoRow> demoManagerChangeRows(int year);
