/*
 * Checks a timer that adds each step to its time while it is active and its time is below
 * CoolDown. The table test ticks twice per row, and the later tests cover the exact limit, stop
 * and reset, and a changed cool-down. Time and the active flag are separate state: neither Stop
 * nor Reset alters both.
 */
#include <gtest/gtest.h>

#include <limits>

#include "game/level/MyTimer.h"

namespace {
constexpr float kInfinity = std::numeric_limits<float>::infinity();
}

TEST(MyTimer, TickAdvancesUntilFinished) {
    struct Row {
        const char* name;
        float coolDown, start;
        bool active;
        float step;
        // Two ticks show whether the second still counts: from 0.8 a step of 0.4 reaches 1.2, and
        // the second is ignored because 1.2 is already past 1.
        float timeAfterTwoTicks;
        bool finished;
    };
    const Row rows[] = {
        {"runs up to the cool-down", 1, 0, true, 0.25f, 0.5f, false},
        {"the last step carries past the cool-down", 1, 0.8f, true, 0.4f, 1.2f, true},
        {"cool-down 0 is finished at once", 0, 0, true, 0.5f, 0, true},
        {"start at the cool-down is finished", 2, 2, true, 1, 2, true},
        {"start past the cool-down stays", 1, 3, true, 1, 3, true},
        {"stopped timer does not move", 1, 0.3f, false, 0.5f, 0.3f, false},
        {"infinite cool-down never finishes", kInfinity, 0, true, 1000, 2000, false},
        {"negative steps count too", 1, 0.5f, true, -0.25f, 0, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        MyTimer timer(r.coolDown, r.start, r.active);
        EXPECT_EQ(timer.CoolDown, r.coolDown);
        EXPECT_EQ(timer.Time(), r.start);
        EXPECT_EQ(timer.IsActive, r.active);
        timer.Tick(r.step);
        timer.Tick(r.step);
        EXPECT_FLOAT_EQ(timer.Time(), r.timeAfterTwoTicks);
        EXPECT_EQ(timer.Finished(), r.finished);
    }
}

// Steps of 0.25 are exact in binary, so the time is exactly 0.5 and reaching the limit counts as
// finished.
TEST(MyTimer, FinishedExactlyAtTheCoolDown) {
    MyTimer timer(0.5f);
    timer.Tick(0.25f);
    EXPECT_FALSE(timer.Finished());
    timer.Tick(0.25f);
    EXPECT_EQ(timer.Time(), 0.5f);
    EXPECT_TRUE(timer.Finished());
}

TEST(MyTimer, StartStopAndResetKeepTheirOwnState) {
    MyTimer timer(1, 0.4f);
    timer.Stop();
    EXPECT_FALSE(timer.IsActive);
    EXPECT_EQ(timer.Time(), 0.4f);  // stopping keeps the time
    timer.Tick(1);
    EXPECT_EQ(timer.Time(), 0.4f);

    timer.Reset();  // a stopped timer resets and stays stopped
    EXPECT_EQ(timer.Time(), 0.0f);
    EXPECT_FALSE(timer.IsActive);

    timer.Start();
    timer.Tick(0.3f);
    EXPECT_FLOAT_EQ(timer.Time(), 0.3f);
    timer.Tick(0.9f);
    EXPECT_TRUE(timer.Finished());

    timer.Reset();  // a running timer keeps running from 0
    EXPECT_TRUE(timer.IsActive);
    EXPECT_FALSE(timer.Finished());
    timer.Tick(0.2f);
    EXPECT_FLOAT_EQ(timer.Time(), 0.2f);
}

// Finished follows the current CoolDown: 0.8 is finished against 0.5, so the tick is dropped, and
// an infinite limit lets the same timer go on to 1.8.
TEST(MyTimer, CoolDownCanBeChangedWhileRunning) {
    MyTimer timer(1, 0.8f);
    timer.CoolDown = 0.5f;
    EXPECT_TRUE(timer.Finished());
    timer.Tick(1);
    EXPECT_FLOAT_EQ(timer.Time(), 0.8f);
    timer.CoolDown = kInfinity;
    EXPECT_FALSE(timer.Finished());
    timer.Tick(1);
    EXPECT_FLOAT_EQ(timer.Time(), 1.8f);
}
