#pragma once

#include <QString>

class Tdm;

// The conditions the main window checks before it opens a register, and
// the rule of its dictionaries menu.

// Before the payment documents register: a budget (the current row of the
// module's budgets copy) whose network code is empty, 0 or 1 asks whether to
// go on. True to open the register.
bool ConfirmNetworkCode(const Tdm& data);

// The orders register serves local budgets only; for any other
// classification kind the user is told so. True to open it.
bool OrdersRegisterAllowed();

// The dictionaries menu as the network level sets it: at the republic level
// distributions have no recipient accounts, and the source accounts are the
// accounts of opened allocations.
struct DictionaryMenuRule {
    QString sourceAccountsCaption;
    bool recipientAccountsVisible = true;
};
DictionaryMenuRule DictionaryMenuRuleFor(const QString& cxRiv);
