#include "core/Money.h"

#include <gtest/gtest.h>

TEST(Money, ParsesComparesAndFormats)
{
    EXPECT_EQ(Money::parse(QStringLiteral("1 234,56"))->kopecks(), 123456);
    EXPECT_EQ(Money::parse(QStringLiteral("-0.01"))->kopecks(), -1);
    EXPECT_FALSE(Money::parse(QStringLiteral("12a")).has_value());
    EXPECT_FALSE(Money::parse(QString()).has_value());
    EXPECT_EQ(Money::fromDouble(0.1 + 0.2).kopecks(), 30);
    EXPECT_TRUE(Money::fromDouble(1000.00) < Money::fromDouble(1000.01));
    EXPECT_EQ(Money::fromDouble(600.0) + Money::fromKopecks(1), Money::fromKopecks(60001));
    EXPECT_EQ(Money::fromKopecks(123456789).toGroupedString(), QStringLiteral("1 234 567,89"));
    EXPECT_EQ(Money::fromKopecks(-123456).toGroupedString(), QStringLiteral("-1 234,56"));
    EXPECT_EQ(Money::fromKopecks(5).toString(), QStringLiteral("0.05"));
}
