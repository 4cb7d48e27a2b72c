#pragma once

class SqlQuery;
class MemTable;
class SqlConnection;

// What the plan-of-use registers and row forms read and reload of the data
// module, handed to their logic by the windows (PlanOfUseWindows.h builds it
// from dm()), so that the logic runs over whatever tables a test gives it.
struct PlanOfUseSources {
    SqlConnection& database;     // ADOConnection2: the year tables
    MemTable& budgets;           // dxMemR_ZPBudg: its current row is the chosen budget
    MemTable& statePrograms;     // dxMemR_ZPP: KPK, Namek
    MemTable& localPrograms;     // dxMemR_ZppMb: KPK, Namek
    MemTable& functions;         // dxMemR_ZPF: KFK, Namek
    MemTable& economicCodes;     // dxMemR_ZPK: the codes the register last loaded
    MemTable& departments;       // dxMemR_Uor: Uor, Namek
    MemTable& network;           // dxMemR_FPO: the units of one department
    SqlQuery& departmentUnits;  // qrSelFpo (paUor): reloads `network`
    SqlQuery& localDepartments; // qrSelKVK_MB, open: Kvk, Namek

    // The four economic-code lists of the registers (qrSelKEKVpv,
    // qrSelKekvAPv, qrSelKekvShPv, qrSelKEKV).
    SqlQuery& kekvbCodes;
    SqlQuery& annualCodes;
    SqlQuery& monthlyCodes;
    SqlQuery& allCodes;
};
