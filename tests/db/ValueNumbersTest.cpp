#include "db/ValueNumbers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Values that differ in one byte only, at the start, inside or at the end
// of fields shorter than a word, of a word, of several and of a part of
// one: each keeps the number it was given, through every growth of the
// table, and a value never added is not found.
TEST(ValueNumbers, EachValueKeepsItsNumber)
{
    for (const std::size_t length : {3, 8, 9, 16, 29, 100}) {
        for (const std::size_t at : {std::size_t(0), length / 2, length - 1}) {
            SCOPED_TRACE("length " + std::to_string(length) + ", differing at " + std::to_string(at));
            const auto valueOf = [&](int n) {
                std::string bytes(length, ' ');
                bytes[at] = char(n % 251);
                if (length > 1)
                    bytes[(at + 1) % length] = char(n / 251);
                return bytes;
            };
            ValueNumbers numbers(length);
            const int count = length == 3 ? 5000 : 3000;
            for (int n = 0; n < count; ++n) {
                ASSERT_EQ(numbers.find(valueOf(n).data()), ValueNumbers::kNotMet) << n;
                ASSERT_EQ(numbers.add(valueOf(n).data()), n);
            }
            ASSERT_EQ(numbers.size(), std::size_t(count));
            for (int n = 0; n < count; ++n) {
                ASSERT_EQ(numbers.find(valueOf(n).data()), n) << n;
                ASSERT_EQ(std::string(numbers.value(std::uint16_t(n)), length), valueOf(n));
            }
            EXPECT_EQ(numbers.find(valueOf(count).data()), ValueNumbers::kNotMet);
            numbers.clear();
            EXPECT_EQ(numbers.find(valueOf(0).data()), ValueNumbers::kNotMet);
            EXPECT_EQ(numbers.add(valueOf(7).data()), 0);
        }
    }
}
