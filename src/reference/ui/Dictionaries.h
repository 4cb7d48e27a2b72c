#pragma once

#include "reference/ui/DictionaryDescription.h"

// The description of every dictionary window, over the data module's copies.
const DictionaryDescription& FunctionalCodes();         // TfrmKfk, dxMemR_ZPF
const DictionaryDescription& StateProgrammes();         // TfrmKPK, dxMemR_ZPP
const DictionaryDescription& LocalProgrammes();         // TfrmKpkMb, dxMemR_ZppMb
const DictionaryDescription& TypicalProgrammes();       // TfrmTPKlVKMB, qrSelTPklvkmb
const DictionaryDescription& EconomicCodes();           // TfrmKEKVn, dxMemR_ZPK
const DictionaryDescription& LocalDepartments();        // TfrmKvkmb, dxMemKvkMB
const DictionaryDescription& FundCodes();               // TfrmRSK, dxMemR_SK
const DictionaryDescription& Banks();                   // TfrmBNK, dxMemR_ZPB
const DictionaryDescription& FinancingCodes();          // TfrmKLFIN, dxMemR_KFB
const DictionaryDescription& RevenueCodes();            // TfrmKKD, tbKKDAll
const DictionaryDescription& FinanceMinistryBudgets();  // TfrmBudMFn, tbBudMF
const DictionaryDescription& RegionalDepartments();     // TfrmUor, dxMemR_Uor
const DictionaryDescription& DistrictDepartments();     // TfrmVor, dxMemR_Vor
const DictionaryDescription& Accounts();                // TfrmAcc, dxMemR_ACC
const DictionaryDescription& Payees();                  // TfrmOTRIM, dxMemR_OTR
const DictionaryDescription& PaymentPurposes();         // TfrmBnp, dxMemR_BNP
const DictionaryDescription& Budgets();                 // TfrmBudg, dxMemR_ZPBudg
const DictionaryDescription& NetworkUnits();            // TfrmFpo, dxMemR_FPO
const DictionaryDescription& RecipientAccounts();       // TfrmAccKr, dxMemAccKr
const DictionaryDescription& MainUnits();               // TfrmAccKr as the list of main fund managers
const DictionaryDescription& SourceAccounts();          // TfrmAccD, dxMemAccD
