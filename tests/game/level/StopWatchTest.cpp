/*
 * Checks a stopwatch that counts up without a limit while active, keeps its active flag across
 * Reset, and compares its time with a limit the caller passes to Check.
 */
#include <gtest/gtest.h>

#include "game/level/StopWatch.h"

TEST(StopWatch, TicksWhileActiveWithoutBound) {
    StopWatch watch;
    EXPECT_EQ(watch.Time(), 0.0f);
    EXPECT_TRUE(watch.IsActive);
    for (int i = 0; i < 100; ++i) {
        watch.Tick(1);
    }
    EXPECT_EQ(watch.Time(), 100.0f);

    watch.IsActive = false;
    watch.Tick(5);
    EXPECT_EQ(watch.Time(), 100.0f);

    watch.Reset();
    EXPECT_EQ(watch.Time(), 0.0f);
    EXPECT_FALSE(watch.IsActive);

    StopWatch stopped(2.5f, false);
    stopped.Tick(1);
    EXPECT_EQ(stopped.Time(), 2.5f);
}

TEST(StopWatch, CheckIsInclusiveAndChangesNothing) {
    struct Row {
        float time, limit;
        bool passed;
    };
    // The limit itself counts as passed, so a fresh watch already passes 0 and any negative limit.
    const Row rows[] = {
        {0.25f, 0.25f, true}, {0.2f, 0.25f, false}, {0.3f, 0.25f, true},
        {0, 0, true},         {0, -1, true},
    };
    for (const Row& r : rows) {
        StopWatch watch(r.time);
        EXPECT_EQ(watch.Check(r.limit), r.passed) << r.time << " vs " << r.limit;
        EXPECT_EQ(watch.Time(), r.time);
    }
}

TEST(StopWatch, ReachesTheLimitInFrameSteps) {
    StopWatch watch;
    int frames = 0;
    // Two steps of 0.125 give exactly 0.25, and the inclusive check ends the loop there.
    while (!watch.Check(0.25f)) {
        watch.Tick(0.125f);
        ++frames;
    }
    EXPECT_EQ(frames, 2);
    watch.Reset();
    EXPECT_FALSE(watch.Check(0.25f));
}
