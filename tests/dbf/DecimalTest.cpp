#include "dbf/Decimal.h"

#include <gtest/gtest.h>

TEST(Decimal, ParseRoundAndFormat)
{
    struct Case {
        const char* text;
        int scale;
        bool ok;
        std::int64_t units;
    };
    const Case cases[] = {
        {"", 2, true, 0},
        {"  12.345 ", 2, true, 1235},
        {"-12.345", 2, true, -1235},
        {"12,3", 2, true, 1230},
        {"+7", 0, true, 7},
        {"1.5E+3", 2, true, 150000},
        {"1.2.3", 2, false, 0},
        {"-", 2, false, 0},
        {"99999999999999999999", 0, false, 0},
    };
    for (const Case& c : cases) {
        std::int64_t units = 0;
        EXPECT_EQ(decimal::parse(c.text, c.scale, units), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(units, c.units) << c.text;
        }
    }
    EXPECT_EQ(decimal::format(-5, 2), "-0.05");
    EXPECT_EQ(decimal::format(123456, 2, ','), "1234,56");
    EXPECT_EQ(decimal::format(7, 0), "7");
    std::int64_t u = 0;
    ASSERT_TRUE(decimal::fromDouble(1.005, 2, u));
    EXPECT_EQ(u, 101);
    ASSERT_TRUE(decimal::rescale(-125, 2, 1, u));
    EXPECT_EQ(u, -13);
}
