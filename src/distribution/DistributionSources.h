#pragma once

#include "core/messages/FailureText.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class MemTable;
class SqlConnection;
class SqlQuery;
struct RecipientsOfSource;

// The payee book of the banks (reference/PayeeBook.h over the data
// module's copy dxMemR_OTR), which the spending units' form keeps up to date
// for financed lines.
struct DistributionPayeeBook {
    std::function<LoadOutcome(const QString& mfo)> load;  // LoadBankPayees, a missing book not restored
    std::function<int(const QString& account)> find;      // FindPayeeByAccount: the row, or -1
    std::function<QString(int row)> code;                 // PayeeCode
    std::function<QString(int row)> name;                 // PayeeName
    // UpdatePayee (the shown name going into memory too) and AddPayee: a
    // failure has been shown.
    std::function<bool(int row, const QString& code, const QString& storedName, const QString& shownName)> update;
    std::function<bool(qint64 mfo, const QString& account, const QString& code, const QString& storedName,
                       const QString& shownName)>
        add;
};

// What the distribution and order registers, their entry forms and the
// checks of their grids read and reload of the data module, handed in by the
// windows (ui/DataModuleDistributionSources.h builds it), so that the logic
// runs over whatever tables a test gives it. The data module's name of each
// member stands beside it.
struct DistributionSources {
    SqlConnection& references;        // ADOConnection1: the reference folder NDI
    SqlConnection& database;          // ADOConnection2: Vdd.dbf, VddArh.dbf, Order.dbf
    MemTable& sourceAccounts;         // dxMemAccD: the accounts lines are paid from
    MemTable& recipientAccounts;      // dxMemAccKr: the recipients' accounts
    MemTable& regions;                // dxMemR_Uor: the regional departments
    MemTable& districts;              // dxMemR_Vor: the districts of one department
    MemTable& networkUnits;           // dxMemR_FPO: the network units of one department
    MemTable& banks;                  // dxMemR_ZPB
    MemTable& economicCodes;          // dxMemR_ZPK
    MemTable& stateProgrammes;        // dxMemR_ZPP
    MemTable& localProgrammes;        // dxMemR_ZppMb
    MemTable& functions;              // dxMemR_ZPF
    MemTable& localDepartments;       // dxMemKvkMB
    SqlQuery& localDepartmentsQuery;  // qrSelKVK_MB: reloads localDepartments, read in place too
    const MemTable& budgets;          // dxMemR_ZPBudg: its current row is the chosen budget
    const MemTable& funds;            // dxMemR_SK
    const MemTable& transferBudgets;  // tbBudMF: the finance ministry's budgets
    const MemTable& revenueCodes;     // tbKKDAll

    // The data module's own reloads: the network units of a department
    // (LoadNetworkUnits, its failure shown, or thrown when `report` is off), the
    // districts of a region (LoadDistricts) and every source account
    // (LoadSourceAccounts), each false when its table could not be read;
    // and the chosen budget's network code (CurrentNetworkCode).
    std::function<bool(const QVariant& department, bool report)> loadNetworkUnits;
    std::function<bool(const QVariant& region)> loadDistricts;
    std::function<bool()> loadSourceAccounts;
    std::function<QString()> networkCode;
    // The recipients of a source account in a department into
    // recipientAccounts (LoadRecipientAccounts), and a bank's name by its
    // code (BankName), nothing for an unknown code.
    std::function<bool(const RecipientsOfSource& source)> loadRecipientAccounts;
    std::function<std::optional<QString>(const QString& mfo)> bankName;
    DistributionPayeeBook payees;
};
