// The register's rules that need no tables: the order kinds an account and
// fund allow, and the menus that follow them.
#include "documents/OrderNumbering.h"
#include "documents/RegisterMenus.h"

#include <gtest/gtest.h>

namespace {

// Joins a ten-character prefix to the 19-character account part, giving the 29 characters of a
// Ukrainian IBAN. An account of another length would shift the positions the rules read.
QString iban(const char* account19)
{
    // Check digits do not matter to the rules: they read the account part.
    return QStringLiteral("UA00614053") + QLatin1String(account19);
}

TEST(OrderKinds, AccountFundAndTabChooseTheKinds)
{
    // One account and fund with the two answers expected for them: onAccount from
    // OrderKindsOfAccount, onTab from OrderKindsOfPaymentTab. They are kept apart because the two
    // functions can disagree.
    struct Case {
        const char* account;
        char fund;
        OrderKindSet onAccount, onTab;
    };
    // The rows differ in the digits after the leading zero and in the fund. With fund 1, 3431
    // gives Standard, 3442 adds transfers and 3444 leaves transfers alone. In the last row the
    // account rule lets 3444 win, while the tab rule lets fund 0 win.
    const Case cases[] = {
        {"0343122301010000012", '1', OrderKindSet::Standard, OrderKindSet::Standard},
        {"0344220611010000021", '1', OrderKindSet::StandardWithTransfers, OrderKindSet::StandardWithTransfers},
        {"0344320611010000021", '2', OrderKindSet::StandardWithTransfers, OrderKindSet::StandardWithTransfers},
        {"0344020611010000021", '1', OrderKindSet::StandardWithTransfers, OrderKindSet::StandardWithTransfers},
        {"0344420611010000021", '1', OrderKindSet::TransfersOnly, OrderKindSet::TransfersOnly},
        {"0343320611010000021", '3', OrderKindSet::TransfersOnly, OrderKindSet::TransfersOnly},
        {"0343122301010000012", '0', OrderKindSet::OtherClientsOnly, OrderKindSet::OtherClientsOnly},
        // Fund 0 on a transfer account: the two tests go in different orders.
        {"0344420611010000021", '0', OrderKindSet::TransfersOnly, OrderKindSet::OtherClientsOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        EXPECT_EQ(OrderKindsOfAccount(iban(c.account), QLatin1Char(c.fund)), c.onAccount);
        EXPECT_EQ(OrderKindsOfPaymentTab(iban(c.account), QLatin1Char(c.fund)), c.onTab);
    }
    // Without an account to look at, the fund alone decides: 0 leaves other clients' orders, 2
    // gives the standard kinds.
    EXPECT_EQ(OrderKindsOfFund(QLatin1Char('0')), OrderKindSet::OtherClientsOnly);
    EXPECT_EQ(OrderKindsOfFund(QLatin1Char('2')), OrderKindSet::Standard);
}

TEST(RegisterMenus, FollowTheLastChange)
{
    // The steps below share this one object, so each expectation depends on the calls before it
    // and their order matters.
    RegisterMenus menus = RegisterMenus::onOpening();
    for (int i : {0, 1, 2, 3, 8})
        EXPECT_FALSE(menus.popup1Shown[i]) << i;
    for (int i : {4, 5, 6, 9})
        EXPECT_TRUE(menus.popup1Shown[i]) << i;
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(menus.popup5Enabled[i]) << i;
    EXPECT_FALSE(menus.popup5Shown[4]);

    // Account 3442 with fund 1 is StandardWithTransfers, so items 0, 2 and 3 come on in both menus
    // and item 1 stays off.
    menus.showPaymentTab(iban("0344220611010000021"), QLatin1Char('1'));
    EXPECT_TRUE(menus.popup1Shown[0] && menus.popup1Shown[2] && menus.popup1Shown[3] && menus.popup1Shown[8]);
    EXPECT_FALSE(menus.popup1Shown[1] || menus.popup1Shown[4] || menus.popup1Shown[5] || menus.popup1Shown[6]);
    EXPECT_TRUE(menus.popup5Enabled[0] && menus.popup5Enabled[2] && menus.popup5Enabled[3]);
    EXPECT_FALSE(menus.popup5Enabled[1]);
    EXPECT_TRUE(menus.popup5Shown[4]);

    // A change of kinds alone must also switch off what the previous kinds had switched on, such
    // as item 0.
    menus.applyKinds(OrderKindSet::OtherClientsOnly);
    EXPECT_TRUE(menus.popup1Shown[1] && menus.popup5Enabled[1]);
    EXPECT_FALSE(menus.popup1Shown[0] || menus.popup5Enabled[0] || menus.popup5Shown[4]);

    // The account rule acts on the commitment tabs too.
    menus.showCommitmentTab();
    EXPECT_FALSE(menus.popup1Shown[1] || menus.popup1Shown[8]);
    EXPECT_TRUE(menus.popup1Shown[4]);
    menus.applyKinds(OrderKindSet::TransfersOnly);
    EXPECT_TRUE(menus.popup1Shown[3] && menus.popup5Enabled[3]);
}

TEST(OrderNumbering, RightAlignedInTenCharacters)
{
    EXPECT_EQ(FormatOrderNumber(1), QStringLiteral("         1"));
    EXPECT_EQ(FormatOrderNumber(42), QStringLiteral("        42"));
    // Ten is a minimum width: an eleven-digit number is kept whole, without padding or truncation.
    EXPECT_EQ(FormatOrderNumber(12345678901LL), QStringLiteral("12345678901"));
}

}  // namespace
