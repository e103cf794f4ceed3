#include "engine/haptics/Haptics.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Without a device (as here) every pulse asked for is still recorded, as a phone would feel it.
TEST(Haptics, RecordsPulsesWithinLimitsAndNoneWhenSwitchedOff) {
    Haptics haptics;
    haptics.Play(0.5f, 0.05f);
    haptics.Play(3.0f, 9.0f);   // clamped
    haptics.Play(0.0f, 0.2f);   // nothing to feel
    haptics.Play(0.4f, -1.0f);  // nothing to feel
    haptics.SetEnabled(false);
    haptics.Play(1.0f, 0.3f);
    ASSERT_EQ(haptics.played().size(), 2u);
    EXPECT_FLOAT_EQ(haptics.played()[0].strength, 0.5f);
    EXPECT_FLOAT_EQ(haptics.played()[0].seconds, 0.05f);
    EXPECT_FLOAT_EQ(haptics.played()[1].strength, 1.0f);
    EXPECT_FLOAT_EQ(haptics.played()[1].seconds, Haptics::kMaxPulseSeconds);
}

TEST(Haptics, KeepsOnlyTheNewestPulses) {
    Haptics haptics;
    for (size_t i = 0; i < Haptics::kRecordedPulses + 5; ++i)
        haptics.Play(0.5f, 0.01f * float(i + 1));
    ASSERT_EQ(haptics.played().size(), Haptics::kRecordedPulses);
    EXPECT_FLOAT_EQ(haptics.played().back().seconds, 0.01f * float(Haptics::kRecordedPulses + 5));
}

}  // namespace
}  // namespace engine
