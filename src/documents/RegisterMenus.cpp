#include "documents/RegisterMenus.h"

#include "core/values/AccountChecks.h"

namespace {

bool allowsTransfers(const QString& prefix)
{
    return prefix == QLatin1String("3442") || prefix == QLatin1String("3443") || prefix == QLatin1String("3440");
}

OrderKindSet standardFor(const QString& prefix)
{
    return allowsTransfers(prefix) ? OrderKindSet::StandardWithTransfers : OrderKindSet::Standard;
}

}  // namespace

QString AccountPrefix(const QString& account)
{
    return AccountFromIban(account).left(4);
}

bool IsTransferOnlyPrefix(const QString& prefix)
{
    return prefix == QLatin1String("3444") || prefix == QLatin1String("3433");
}

OrderKindSet OrderKindsOfFund(QChar fund)
{
    return fund == QLatin1Char('0') ? OrderKindSet::OtherClientsOnly : OrderKindSet::Standard;
}

OrderKindSet OrderKindsOfAccount(const QString& account, QChar fund)
{
    const QString prefix = AccountPrefix(account);
    if (IsTransferOnlyPrefix(prefix))
        return OrderKindSet::TransfersOnly;
    if (fund == QLatin1Char('0'))
        return OrderKindSet::OtherClientsOnly;
    return standardFor(prefix);
}

OrderKindSet OrderKindsOfPaymentTab(const QString& account, QChar fund)
{
    if (fund == QLatin1Char('0'))
        return OrderKindSet::OtherClientsOnly;
    const QString prefix = AccountPrefix(account);
    if (IsTransferOnlyPrefix(prefix))
        return OrderKindSet::TransfersOnly;
    return standardFor(prefix);
}

RegisterMenus RegisterMenus::onOpening()
{
    RegisterMenus m;
    m.popup1Shown.fill(false);
    m.popup1Shown[4] = m.popup1Shown[5] = m.popup1Shown[6] = true;
    m.popup1Shown[7] = true;
    m.popup1Shown[9] = true;
    m.popup5Shown.fill(true);
    m.popup5Shown[4] = false;
    m.popup5Enabled.fill(false);
    m.popup5Enabled[4] = true;
    return m;
}

void RegisterMenus::applyKinds(OrderKindSet kinds)
{
    // Items 0 expenditure, 1 other clients, 2 cash, 3 transfers.
    std::array<bool, 4> offered{};
    switch (kinds) {
    case OrderKindSet::Standard:
        offered = {true, false, true, false};
        break;
    case OrderKindSet::StandardWithTransfers:
        offered = {true, false, true, true};
        break;
    case OrderKindSet::OtherClientsOnly:
        offered = {false, true, false, false};
        break;
    case OrderKindSet::TransfersOnly:
        offered = {false, false, false, true};
        break;
    }
    for (int i = 0; i < 4; ++i) {
        popup1Shown[i] = offered[i];
        popup5Enabled[i] = offered[i];
    }
    popup5Shown[4] = kinds == OrderKindSet::Standard || kinds == OrderKindSet::StandardWithTransfers;
}

void RegisterMenus::showCommitmentTab()
{
    for (int i : {0, 1, 2, 3, 8})
        popup1Shown[i] = false;
    for (int i : {4, 5, 6})
        popup1Shown[i] = true;
}

void RegisterMenus::showPaymentTab(const QString& account, QChar fund)
{
    for (int i : {4, 5, 6})
        popup1Shown[i] = false;
    popup1Shown[8] = true;
    applyKinds(OrderKindsOfPaymentTab(account, fund));
}

bool RegisterMenus::offers(DocumentKind kind) const
{
    const auto addMenu = [this](int item) { return popup5Shown[item] && popup5Enabled[item]; };
    switch (kind) {
    case DocumentKind::ExpenditureOrder:
        return addMenu(0);
    case DocumentKind::OtherClientsOrder:
        return addMenu(1) || addMenu(4) || popup1Shown[9];
    case DocumentKind::CashOrder:
        return addMenu(2);
    case DocumentKind::TransferOrder:
        return addMenu(3);
    }
    return false;
}
