/*
 * Checks how cash amounts become short labels with one decimal and a k, M or G suffix. The first
 * argument, an old label, does not show up in the results.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "game/level/StringExtensions.h"

TEST(StringExtensions, PrettyStringWorkedValues) {
    struct Row {
        int64_t cash;
        const char* text;
    };
    // The suffix is chosen from the unrounded value: 999999 is below a million, so it becomes
    // 999.999k and then rounds to 1000.0k rather than 1.0M.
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
        EXPECT_EQ(StringExtensions::PrettyString("old label", r.cash), r.text) << r.cash;
    }
}

// Zero and amounts from 1000 up are scaled and take the prefix; 1 to 999 and negative amounts are
// printed plainly without it.
TEST(StringExtensions, PrefixOnlyOnTheScaledPath) {
    EXPECT_EQ(StringExtensions::PrettyString("", 0, "$"), "$0.0");
    EXPECT_EQ(StringExtensions::PrettyString("", 5, "$"), "5");
    EXPECT_EQ(StringExtensions::PrettyString("", -5, "$"), "-5");
    EXPECT_EQ(StringExtensions::PrettyString("", 2500, "+"), "+2.5k");
}
