// The register's rules that need no tables: periods, the order kinds an
// account and fund allow, and the menus that follow them.
#include "documents/RegisterMenus.h"
#include "documents/RegisterPeriod.h"
#include "documents/OrderNumbering.h"

#include <gtest/gtest.h>

namespace {

QString iban(const char* account19)
{
    // Check digits do not matter to the rules: they read the account part.
    return QStringLiteral("UA00614053") + QLatin1String(account19);
}

TEST(RegisterPeriod, EachKindSetsItsPeriodAndControls)
{
    const QDate today(2024, 5, 17);
    struct Case {
        PeriodKind kind;
        QDate start, end;
        int choices, chosen;
        bool choice, startShown, endShown;
    };
    const Case cases[] = {
        {PeriodKind::Day, today, today, 0, -1, false, true, false},
        {PeriodKind::Month, QDate(2024, 5, 1), QDate(2024, 5, 31), 12, 4, true, false, false},
        {PeriodKind::Quarter, QDate(2024, 4, 1), QDate(2024, 6, 30), 4, 1, true, false, false},
        {PeriodKind::Year, QDate(2024, 1, 1), QDate(2024, 12, 31), 20, 19, true, false, false},
        {PeriodKind::Custom, today, today, 0, -1, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        const PeriodView view = PeriodOfKind(c.kind, today);
        EXPECT_EQ(view.start, c.start);
        EXPECT_EQ(view.end, c.end);
        EXPECT_EQ(view.choices.size(), c.choices);
        EXPECT_EQ(view.chosen, c.chosen);
        EXPECT_EQ(view.showsChoice, c.choice);
        EXPECT_EQ(view.showsStart, c.startShown);
        EXPECT_EQ(view.showsEnd, c.endShown);
    }
}

TEST(RegisterPeriod, ListsAndChoices)
{
    const QDate today(2024, 2, 29);
    const PeriodView quarters = PeriodOfKind(PeriodKind::Quarter, today);
    ASSERT_EQ(quarters.choices.size(), 4);
    EXPECT_EQ(quarters.choices.at(0), QStringLiteral("I квартал"));  // Latin I
    EXPECT_EQ(quarters.choices.at(3), QString::fromUtf8("\xD0\x86V квартал"));
    EXPECT_EQ(PeriodOfKind(PeriodKind::Month, today).choices.at(0), QStringLiteral("Січень"));

    const PeriodDates february = PeriodOfChoice(PeriodKind::Month, 1, today);
    EXPECT_EQ(february.end, QDate(2024, 2, 29));
    const PeriodDates fourth = PeriodOfChoice(PeriodKind::Quarter, 3, today);
    EXPECT_EQ(fourth.start, QDate(2024, 10, 1));
    EXPECT_EQ(fourth.end, QDate(2024, 12, 31));

    // The year list begins in 2005 and reaches the current year, which is
    // selected; an earlier year can be chosen.
    const PeriodView years = PeriodOfKind(PeriodKind::Year, today);
    EXPECT_EQ(years.choices.first(), QStringLiteral("2005"));
    EXPECT_EQ(years.choices.at(years.chosen), QStringLiteral("2024"));
    const PeriodDates y2023 = PeriodOfChoice(PeriodKind::Year, int(years.choices.indexOf(QStringLiteral("2023"))), today);
    EXPECT_EQ(y2023.start, QDate(2023, 1, 1));
    EXPECT_EQ(y2023.end, QDate(2023, 12, 31));
    EXPECT_EQ(PeriodOfKind(PeriodKind::Year, QDate(2010, 6, 1)).choices.last(), QStringLiteral("2019"));
    EXPECT_FALSE(PeriodOfChoice(PeriodKind::Month, 12, today).start.isValid());
}

TEST(OrderKinds, AccountFundAndTabChooseTheKinds)
{
    struct Case {
        const char* account;
        char fund;
        OrderKindSet onAccount, onTab;
    };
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
    EXPECT_EQ(OrderKindsOfFund(QLatin1Char('0')), OrderKindSet::OtherClientsOnly);
    EXPECT_EQ(OrderKindsOfFund(QLatin1Char('2')), OrderKindSet::Standard);
}

TEST(RegisterMenus, FollowTheLastChange)
{
    RegisterMenus menus = RegisterMenus::onOpening();
    for (int i : {0, 1, 2, 3, 8})
        EXPECT_FALSE(menus.popup1Shown[i]) << i;
    for (int i : {4, 5, 6, 9})
        EXPECT_TRUE(menus.popup1Shown[i]) << i;
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(menus.popup5Enabled[i]) << i;
    EXPECT_FALSE(menus.popup5Shown[4]);

    menus.showPaymentTab(iban("0344220611010000021"), QLatin1Char('1'));
    EXPECT_TRUE(menus.popup1Shown[0] && menus.popup1Shown[2] && menus.popup1Shown[3] && menus.popup1Shown[8]);
    EXPECT_FALSE(menus.popup1Shown[1] || menus.popup1Shown[4] || menus.popup1Shown[5] || menus.popup1Shown[6]);
    EXPECT_TRUE(menus.popup5Enabled[0] && menus.popup5Enabled[2] && menus.popup5Enabled[3]);
    EXPECT_FALSE(menus.popup5Enabled[1]);
    EXPECT_TRUE(menus.popup5Shown[4]);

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
    EXPECT_EQ(FormatOrderNumber(12345678901LL), QStringLiteral("12345678901"));
}

}  // namespace
