#pragma once

#include <QString>

#include <functional>

class MemTable;
class SqlConnection;

// What the document export and the document search read of the shared data,
// by plain names (the data module's name in the comment). Their windows
// fill it from the data module; tests from the demo folder's.
struct ExchangeSources {
    SqlConnection& database;   // ADOConnection2: URZB.dbf, FINZB.dbf, PM.dbf and the work copies
    SqlConnection& reference;  // ADOConnection1: Accounts.dbf
    MemTable& ownAccounts;     // dxMemR_ACC: the account picker's list, borrowed while a window lives
    MemTable& funds;           // dxMemR_SK: SK and NSK; its current row is the fund the search opens with
    // ownAccounts replaced by the accounts of a fund (Tdm::LoadOwnAccounts);
    // throws DbfError.
    std::function<void(int fund)> loadOwnAccounts;
    // The chosen budget's network code, which names the exchange files
    // (CurrentNetworkCode).
    std::function<QString()> networkCode;
};
