#pragma once

#include "documents/DocumentTypes.h"

#include <QString>

#include <array>

// Which kinds of payment order the register offers for its fund and account.
enum class OrderKindSet {
    Standard,               // expenditure and cash orders
    StandardWithTransfers,  // the same and inter-budget transfers
    OtherClientsOnly,       // orders on other clients' accounts
    TransfersOnly,          // inter-budget transfers
};

// The first four characters of the account part of the payer account.
QString AccountPrefix(const QString& account);
// The prefixes of accounts that pay inter-budget transfers only: 3444, 3433.
bool IsTransferOnlyPrefix(const QString& prefix);

// The kind sets that a change of the fund, of the account and of the tab to
// the payment orders choose. The account tests its prefix before the fund,
// the tab the fund before the prefix, so that fund 0 on a 3444 or 3433
// account gives transfers after typing the account and other clients'
// orders after switching to the payment orders.
OrderKindSet OrderKindsOfFund(QChar fund);
OrderKindSet OrderKindsOfAccount(const QString& account, QChar fund);
OrderKindSet OrderKindsOfPaymentTab(const QString& account, QChar fund);

// The state of the grid's popup menu (PopupMenu1) and of the add button's
// order menu (PopupMenu5): each menu follows the last change of tab, fund or
// account, whatever tab is active.
//
//   PopupMenu1: 0 expenditure, 1 other clients, 2 cash, 3 transfers,
//               4 new commitment, 5 change, 6 delete, 7 separator, 8 print,
//               9 "відновлення видатків" (always shown)
//   PopupMenu5: 0 expenditure, 1 other clients, 2 cash, 3 transfers,
//               4 "відновлення видатків"
struct RegisterMenus {
    std::array<bool, 10> popup1Shown{};
    std::array<bool, 5> popup5Enabled{};
    std::array<bool, 5> popup5Shown{};

    // On opening: no order kind, the commitment items.
    static RegisterMenus onOpening();

    void applyKinds(OrderKindSet kinds);
    void showCommitmentTab();
    // The payment orders tab, then its kind set.
    void showPaymentTab(const QString& account, QChar fund);

    // Whether the menus offer a new order of `kind` now: the add button's
    // order menu by its enabled items, and orders on other clients'
    // accounts also under "відновлення видатків" of the grid's menu, which
    // is always shown. The keys of the kinds add no other order.
    bool offers(DocumentKind kind) const;
};
