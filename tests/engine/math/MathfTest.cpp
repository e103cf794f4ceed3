/*
 * Exercises the scalar helpers: angle wrapping, repeating ranges, interpolation, rounding and
 * damping. Most cases are input and result pairs, partly held in tables whose loops add a
 * SCOPED_TRACE so that a failure names its row. Damping is tested by simulation instead: the test
 * feeds each result and the updated velocity into the next call and checks the motion at every
 * step.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Mathf.h"

using engine::Mathf;

TEST(Mathf, AngleHelpers) {
    struct Row {
        float a, b, delta;
    };
    // Differences are brought into the range above -180 up to and including 180. From 0 to 270 is
    // -90, and from 0 to 540 the full turn drops out and leaves +180.
    const Row rows[] = {
        {0, 90, 90},   {0, 270, -90}, {350, 10, 20},  {10, 350, -20},
        {0, 180, 180}, {0, 540, 180}, {-720, 45, 45}, {30, 30, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.a << " -> " << r.b);
        EXPECT_NEAR(Mathf::DeltaAngle(r.a, r.b), r.delta, 1e-4f);
        // Measures from the halfway angle back to the start, hence the minus sign. For 350 to 10
        // the midpoint is 360, and from there to 350 is -10, half of -20. Using DeltaAngle makes
        // 360 and 0 equivalent.
        EXPECT_NEAR(Mathf::DeltaAngle(Mathf::LerpAngle(r.a, r.b, 0.5f), r.a), -r.delta / 2, 1e-3f);
    }
    // The result continues past 360 rather than wrapping to 0. With a large enough step, as in the
    // next line, the given target 20 comes back unchanged.
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 20, 10), 360.0f, 1e-4f);
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 20, 100), 20.0f, 1e-4f);
    EXPECT_NEAR(Mathf::LerpAngle(350, 10, 2), 10.0f + 360.0f, 1e-4f);  // t clamped
}

TEST(Mathf, RepeatAndPingPong) {
    struct Row {
        float t, length, repeat, pingPong;
    };
    // For t = 4 and length 3, Repeat starts over and gives 1, while PingPong turns back at 3 and
    // gives 2. At t = 3 Repeat is already back at 0 but PingPong is at its peak.
    const Row rows[] = {
        {0, 3, 0, 0}, {1, 3, 1, 1},          {4, 3, 1, 2}, {-1, 3, 2, 1},
        {6, 3, 0, 0}, {7.5f, 3, 1.5f, 1.5f}, {3, 3, 0, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.t << " over " << r.length);
        EXPECT_NEAR(Mathf::Repeat(r.t, r.length), r.repeat, 1e-5f);
        EXPECT_NEAR(Mathf::PingPong(r.t, r.length), r.pingPong, 1e-5f);
    }
}

TEST(Mathf, Interpolation) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 1.5f), 4);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2, 4, 1.5f), 5);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 9), 1);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(3, 3, 3), 0);  // no span, no division by zero
    // The eased factor is t * t * (3 - 2t) = 0.0625 * 2.5 = 0.15625, scaled by 10.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.25f), 1.5625f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, -1), 0);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 2), 10);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, -10, 30), -10);
    EXPECT_FLOAT_EQ(Mathf::Clamp(-3, 0, 1), 0);
    EXPECT_EQ(Mathf::Clamp(7, 0, 5), 5);
}

TEST(Mathf, SignAndApproximately) {
    EXPECT_EQ(Mathf::Sign(0), 1);
    EXPECT_EQ(Mathf::Sign(-0.001f), -1);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.0001f));
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));  // relative tolerance
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);  // half to even
    EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
    // Floors toward negative infinity; a plain cast to int would give 0.
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
}

TEST(Mathf, SmoothDampConvergesWithoutOvershoot) {
    struct Row {
        float from, to, smoothTime, maxSpeed, dt;
    };
    const Row rows[] = {
        {0, 10, 0.3f, Mathf::Infinity, 0.02f},
        {10, -5, 0.1f, Mathf::Infinity, 0.1f},
        {0, 100, 0.5f, 20, 0.02f},
        {3, 3, 0.3f, Mathf::Infinity, 0.02f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.from << " -> " << r.to);
        float value = r.from, velocity = 0;
        // Multiplying by this sign lets one pair of checks serve rising and falling rows. The 3 to
        // 3 row gets +1, because Sign(0) is 1.
        const float direction = Mathf::Sign(r.to - r.from);
        for (int i = 0; i < 1000; ++i) {
            const float next =
                Mathf::SmoothDamp(value, r.to, velocity, r.smoothTime, r.maxSpeed, r.dt);
            ASSERT_GE((next - value) * direction, -1e-6f) << "moved backwards at " << i;
            ASSERT_LE((next - r.to) * direction, 1e-6f) << "overshot at " << i;
            // With an infinite limit the bound would be infinite too and the check would prove
            // nothing.
            if (!std::isinf(r.maxSpeed)) {
                ASSERT_LE(std::fabs(next - value), r.maxSpeed * r.dt * 1.0001f)
                    << "too fast at " << i;
            }
            ASSERT_FALSE(std::isnan(velocity));
            value = next;
        }
        EXPECT_NEAR(value, r.to, 1e-3f);
    }
}

TEST(Mathf, SmoothDampLandsOnTargetInsteadOfPassingIt) {
    // At this speed a 0.1 step could cover 5 units with the target 1 away. Landing must also clear
    // the velocity, or the next step would leave the target again.
    float velocity = 50;
    EXPECT_EQ(Mathf::SmoothDamp(9, 10, velocity, 0.3f, Mathf::Infinity, 0.1f), 10);
    EXPECT_EQ(velocity, 0);
}
