#pragma once

#include "reference/RowCodes.h"

class SqlQuery;
class SqlConnection;

// What the plan-of-use registers and row forms read and reload of the data
// module, handed to their logic by the windows (PlanOfUseWindows.h builds it
// from dm()), so that the logic runs over whatever tables a test gives it:
// the tables of the row forms' code fields, the database folder's connection
// and the registers' lists of economic codes.
struct PlanOfUseSources : RowCodeSources {
    SqlConnection& database;  // ADOConnection2: the year tables

    // The four economic-code lists of the registers (qrSelKEKVpv,
    // qrSelKekvAPv, qrSelKekvShPv, qrSelKEKV).
    SqlQuery& kekvbCodes;
    SqlQuery& annualCodes;
    SqlQuery& monthlyCodes;
    SqlQuery& allCodes;
};
