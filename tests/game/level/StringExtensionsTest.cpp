/*
 * Checks the exact text StringExtensions gives for cash amounts and for floats. Tables of input
 * and expected string cover each change of format: plain or scaled, one suffix or the next, fixed
 * digits or exponent. PrettyString and GeneralNumber are called directly and share no state, so a
 * row can be added or moved freely.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "game/level/StringExtensions.h"

TEST(StringExtensions, PrettyStringWorkedValues) {
    struct Row {
        int64_t cash;
        const char* text;
    };
    // The divisor comes from the unrounded amount: 25750000 / 1000000 = 25.75, shown as 25.8M. The
    // smallest int64 has no positive counterpart, so negating it before formatting would overflow.
    const Row rows[] = {
        {0, "0.0"},
        {1, "1"},
        {7, "7"},
        {999, "999"},
        {-42, "-42"},
        {-5000000, "-5000000"},  // every negative value is plain
        {1000, "1.0k"},
        {1500, "1.5k"},
        {1049, "1.0k"},
        {1050, "1.1k"},  // halves round up
        {1150, "1.2k"},
        {123456, "123.5k"},
        {999999, "1000.0k"},  // the magnitude comes before rounding
        {1000000, "1.0M"},
        {25750000, "25.8M"},
        {999999999, "1000.0M"},
        {1000000000, "1.0G"},
        {std::numeric_limits<int32_t>::max(), "2.1G"},
        {999999999999, "1000.0G"},
        {1000000000000, "1000.0G"},  // beyond the table: largest suffix
        {std::numeric_limits<int64_t>::max(), "9223372036.9G"},
        {std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
    };
    for (const Row& r : rows) {
        // The first argument leaves no trace in the result, whatever label is passed.
        EXPECT_EQ(StringExtensions::PrettyString("old label", r.cash), r.text) << r.cash;
    }
}

// Zero counts as scaled, as its text 0.0 shows, and so takes the prefix; 5 and -5 are plain and
// drop it.
TEST(StringExtensions, PrefixOnlyOnTheScaledPath) {
    EXPECT_EQ(StringExtensions::PrettyString("", 0, "$"), "$0.0");
    EXPECT_EQ(StringExtensions::PrettyString("", 5, "$"), "5");
    EXPECT_EQ(StringExtensions::PrettyString("", -5, "$"), "-5");
    EXPECT_EQ(StringExtensions::PrettyString("", 2500, "+"), "+2.5k");
}

TEST(StringExtensions, GeneralNumberIsShortestAndSwitchesToExponentsOutsideTheFixedRange) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Row {
        float value;
        const char* text;
    };
    const Row rows[] = {
        {0.0f, "0"},
        {2.5f, "2.5"},
        {-2.25f, "-2.25"},
        {0.1f, "0.1"},
        {0.3f * 3, "0.90000004"},  // as many digits as reading back needs
        {1e-5f, "0.00001"},        // lowest fixed exponent
        {9.99999e-6f, "9.99999E-06"},
        {1.5e-6f, "1.5E-06"},
        {123456792.0f, "123456792"},
        {1e15f, "1E+15"},  // first exponent past the fixed range
        {std::numeric_limits<float>::max(), "3.4028235E+38"},
        {1e-40f, "1E-40"},  // subnormal
        {inf, "inf"},
        {-inf, "-inf"},
        {std::numeric_limits<float>::quiet_NaN(), "nan"},
    };
    for (const Row& r : rows) {
        // Comparing text lets the NaN row work, since NaN never equals itself as a number.
        EXPECT_EQ(StringExtensions::GeneralNumber(r.value), std::string(r.text)) << r.text;
    }
}
