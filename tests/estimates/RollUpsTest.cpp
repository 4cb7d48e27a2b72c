// The roll-up machinery of the print work tables: the patterns of code groups.
#include "estimates/RollUps.h"

#include "support/TestSupport.h"

namespace {

TEST(RollUps, APatternIsTheGroupCodesLeadingCharactersInSevenPlaces)
{
    struct Case {
        qint64 kpkr;
        int length;
        const char* pattern;
        const char* tail;
    };
    const Case cases[] = {
        {2300000, 3, "230%", "0000"},
        {2301000, 4, "2301%", "1000"},
        {1010000, 2, "10%", "0000"},
        {210000, 2, "2%", "0000"},     // a code with a leading zero is six digits long
        {210000, 3, "21%", "0000"},
        {210150, 4, "210%", "0150"},
        {0, 4, "%", "0"},               // budgets kept by function code: every programme
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rollup::CodePattern(c.kpkr, c.length), QString::fromLatin1(c.pattern)) << c.kpkr;
        EXPECT_EQ(rollup::CodeTail(c.kpkr).trimmed(), QString::fromLatin1(c.tail)) << c.kpkr;
    }
}

}  // namespace
