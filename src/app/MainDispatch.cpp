#include "app/MainDispatch.h"

#include "app/MainMenuRules.h"
#include "app/service/ServiceActions.h"
#include "commitments/exchange/ui/DocumentWindows.h"
#include "documents/ui/TfrmR_Docum.h"
#include "reference/MaintenanceEntries.h"

// One function per command, named in the switch below. A command whose
// window is still to be built returns nullptr; its comment says what its
// entry does, so that wiring it is a function of a few lines here:
//
//     void openBanks(MainWindowAccess&)
//     {
//         if (ReloadReferenceCopy(dm().qrSelBNK, dm().dxMemR_ZPB, QStringLiteral("Bnk.dbf")))
//             ShowBanksDictionary();
//     }
//
// Dictionary windows open in maintenance mode; the reloads before them and
// the files their messages name are those of the dictionaries menu.

namespace {

// The database service on the folder the folder field names.
void packYearTables(MainWindowAccess& main) { service::PackYearBase(main.databaseFolder()); }
void archiveYearTables(MainWindowAccess& main) { service::ArchiveYearBase(main.databaseFolder()); }
void packDocuments(MainWindowAccess& main) { service::PackDocumentBase(main.databaseFolder()); }
void packReference(MainWindowAccess& main) { service::PackReferenceBase(main.databaseFolder()); }
void archiveDocuments(MainWindowAccess& main) { service::ArchiveDocumentBase(main.databaseFolder()); }
void clearDocuments(MainWindowAccess& main) { service::ShowClearWindow(main.databaseFolder(), main.parentWindow()); }

// The dictionaries in maintenance mode, each entry with its own reload.
void openStateProgrammes(MainWindowAccess&) { ShowKpkDictionary(); }
void openFunctions(MainWindowAccess&) { ShowKfkDictionary(); }
void openEconomicCodes(MainWindowAccess&) { ShowKekvDictionary(); }
void openBanks(MainWindowAccess&) { ShowBankDictionary(); }
void openFunds(MainWindowAccess&) { ShowFundDictionary(); }
void openLocalDepartments(MainWindowAccess&) { ShowKvkMbDictionary(); }
void openLocalProgrammes(MainWindowAccess&) { ShowKpkMbDictionary(); }

// The payment documents register, after the question about the budget's
// network code.
void openPaymentDocuments(MainWindowAccess&)
{
    if (ConfirmNetworkCode())
        ShowDocumentRegister();
}

// The document search, the export and the viewer of exchange files.
void openDocumentSearch(MainWindowAccess&) { ShowDocumentSearch(); }
void openDocumentExport(MainWindowAccess&) { ShowDocumentExport(); }
void openExchangeFileViewer(MainWindowAccess&) { ShowExchangeFileViewer(); }

}  // namespace

MainEntry mainEntry(MainCommand command)
{
    switch (command) {
    // if (OrdersRegisterAllowed()) ShowOrdersRegister();
    case MainCommand::OrdersRegister: return nullptr;
    // ShowDistributionRegister();
    case MainCommand::DistributionRegister: return nullptr;
    case MainCommand::PaymentDocuments: return openPaymentDocuments;
    case MainCommand::DocumentSearch: return openDocumentSearch;
    case MainCommand::DocumentExport: return openDocumentExport;
    case MainCommand::ExchangeFileViewer: return openExchangeFileViewer;

    // ShowEstimateRegister(), ShowChangeRegister(), ShowChangeRegisterGl(),
    // ShowRefinedEstimateRegister(), ShowPlanOfUseRegister(),
    // ShowPlanOfUseChangeRegister(), ShowEstimateSettings(),
    // ShowEstimateMenuHelp().
    case MainCommand::EstimateRegister: return nullptr;
    case MainCommand::ChangeRegister: return nullptr;
    case MainCommand::ChangeRegisterGl: return nullptr;
    case MainCommand::RefinedEstimate: return nullptr;
    case MainCommand::PlanOfUse: return nullptr;
    case MainCommand::PlanOfUseChanges: return nullptr;
    case MainCommand::EstimateSettings: return nullptr;
    case MainCommand::EstimateMenuHelp: return nullptr;
    case MainCommand::PackYearTables: return packYearTables;
    case MainCommand::ArchiveYearTables: return archiveYearTables;
    case MainCommand::PackDocuments: return packDocuments;
    case MainCommand::PackReference: return packReference;
    case MainCommand::ArchiveDocuments: return archiveDocuments;
    case MainCommand::ClearDocuments: return clearDocuments;

    // PositionOnBudgetField(main.budgetFieldText()); the budgets window;
    // then, also after a failure, main.setBudgetField(BudgetsDictionaryClosed()).
    case MainCommand::Budgets: return nullptr;
    // The windows alone: TfrmKPK, TfrmKfk, TfrmKEKVn, TfrmNDI.
    case MainCommand::StateProgrammes: return openStateProgrammes;
    case MainCommand::Functions: return openFunctions;
    case MainCommand::EconomicCodes: return openEconomicCodes;
    case MainCommand::ReferenceUpdate: return nullptr;
    // LoadQueryToMemNoParams(qrSelAccD, dxMemAccD), then the window whatever
    // the load gave.
    case MainCommand::SourceAccounts: return nullptr;
    // The departments (Uor.dbf, district ones for levels 2 and 3), the
    // window's query by masks ("AccDisKr.dbf"), then the window.
    case MainCommand::RecipientAccounts: return nullptr;
    // The window's query by masks into dxMemR_ACC ("Accounts.dbf").
    case MainCommand::ExpenditureAccounts: return nullptr;
    // dxMemR_FPO ("Fpo.dbf"), the departments, the window without toolbar.
    case MainCommand::Network: return nullptr;
    // qrSelBNK into dxMemR_ZPB ("Bnk.dbf"); qrSelBnp into dxMemR_BNP
    // ("Bnp.dbf"); Otrim.Dbf from ZOtrim.Dbf when missing, then the
    // window's query ("Otrim.dbf"); the window's query ("Rsk.dbf");
    // qrSelKpkMb into dxMemR_ZppMb ("PklvidMB.dbf").
    case MainCommand::Banks: return openBanks;
    case MainCommand::PaymentPurposes: return nullptr;
    case MainCommand::Payees: return nullptr;
    case MainCommand::Funds: return openFunds;
    case MainCommand::LocalProgrammes: return openLocalProgrammes;
    // qrSelKVK_MB into dxMemKvkMB ("Kvk_MB.dbf"); the window opens even
    // when the load fails.
    case MainCommand::LocalDepartments: return openLocalDepartments;

    // SelectBudget(main.budgetFieldText()); when a row was confirmed,
    // main.setBudgetField(BudgetPicked()).
    case MainCommand::PickBudget: return nullptr;
    }
    return nullptr;
}
