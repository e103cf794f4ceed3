/*
 * Pins down the vector operations with small cases that can be worked out by hand, many of them
 * tables whose trace shows the failing row. The axes are left-handed, angles are in degrees, and
 * the zero vectors tried here give a defined answer instead of NaN. Vector comparisons are
 * tolerant: EXPECT_EQ goes through the approximate operator== tested here. The SmoothDamp tests
 * also depend on state, as a call changes the velocity passed to it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MathAssert.h"
#include "engine/math/Vector3.h"

using engine::Mathf;
using engine::Vector3;

// The products follow the cycle right, up, forward; swapping the operands flips the sign. (1, 0,
// 0) x (0, 1, 0) gives (0, 0, 1), which is forward.
TEST(Vector3, CrossFollowsTheLeftHandedAxes) {
    EXPECT_EQ(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward);
    EXPECT_EQ(Vector3::Cross(Vector3::up, Vector3::forward), Vector3::right);
    EXPECT_EQ(Vector3::Cross(Vector3::forward, Vector3::right), Vector3::up);
}

// A difference of 0.000005 counts as equal and 0.0001 does not. EXPECT_EQ on vectors in the other
// tests inherits this tolerance.
TEST(Vector3, EqualityIsApproximate) {
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3.000005f));
    EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1, 2, 3.0001f));
    EXPECT_TRUE(Vector3(1, 2, 3) != Vector3(1, 2, 3.0001f));
}

TEST(Vector3, NormalizedOfTinyVectorIsZero) {
    // A length of 0.000001 counts as having no direction, so the result is zero, not a unit
    // vector. The next vector has length 13, from 9 + 16 + 144 = 169.
    EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero);
    EXPECT_NEAR(Vector3(3, 4, 12).normalized().magnitude(), 1.0f, 1e-6f);
    Vector3 v(0, 0, -5);
    v.Normalize();
    EXPECT_EQ(v, Vector3::back);
}

TEST(Vector3, AngleAndSignedAngle) {
    struct Row {
        Vector3 from, to, axis;
        float angle, signedAngle;
    };
    // The sign agrees with Cross(from, to) measured along the axis: forward x right is up, so it
    // is +90 about up and -90 about down. Opposite vectors have a zero cross product and so no
    // side; the answer is then +180.
    const Row rows[] = {
        {Vector3::forward, Vector3::right, Vector3::up, 90, 90},
        {Vector3::forward, Vector3::left, Vector3::up, 90, -90},
        {Vector3::forward, Vector3::right, Vector3::down, 90, -90},
        {Vector3::forward, Vector3(1, 0, 1), Vector3::up, 45, 45},
        {Vector3::forward, Vector3::back, Vector3::up, 180, 180},
        {Vector3::forward * 3, Vector3::forward * 0.5f, Vector3::up, 0, 0},
        // Either side (near) zero: no direction, no angle.
        {Vector3::zero, Vector3::right, Vector3::up, 0, 0},
        {Vector3::right, Vector3::zero, Vector3::up, 0, 0},
        {Vector3(1e-9f, 0, 0), Vector3(0, 1e-9f, 0), Vector3::forward, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.from << " -> " << r.to);
        EXPECT_NEAR(Vector3::Angle(r.from, r.to), r.angle, 1e-3f);
        EXPECT_NEAR(Vector3::SignedAngle(r.from, r.to, r.axis), r.signedAngle, 1e-3f);
    }
}

TEST(Vector3, AngleOfRoundedParallelVectorsIsNotNan) {
    // Rounding can push the cosine a hair past +-1; it must be clamped, not fed to acos.
    const Vector3 rows[] = {{0.1f, 0.2f, 0.3f},
                            {0.57735026f, 0.57735026f, 0.57735026f},
                            {1e3f, 1e-3f, 7.0f},
                            {0.3f, 0.3f, 0.3f}};
    for (const Vector3& v : rows) {
        for (float k : {1.0f, 3.0f, 7.1f, 1e4f}) {
            SCOPED_TRACE(testing::Message() << v << " x " << k);
            // The tolerance is wide because acos is steep near 1: a cosine off by 0.00000006
            // already shows as about 0.02 degrees. A NaN fails EXPECT_NEAR whatever the tolerance.
            EXPECT_NEAR(Vector3::Angle(v, v * k), 0.0f, 0.05f);
            EXPECT_NEAR(Vector3::Angle(v, v * -k), 180.0f, 0.05f);
        }
    }
}

TEST(Vector3, MoveTowards) {
    struct Row {
        Vector3 current, target;
        float maxDelta;
        Vector3 expected;
    };
    // The offset (3, 4, 0) is 5 long, so a step of 5 lands on the target. Where current equals
    // target there is no direction, and the position must stay.
    const Row rows[] = {
        {{0, 0, 0}, {10, 0, 0}, 3, {3, 0, 0}},
        {{0, 0, 0}, {3, 4, 0}, 5, {3, 4, 0}},    // exactly reaches
        {{0, 0, 0}, {3, 4, 0}, 100, {3, 4, 0}},  // never overshoots
        {{1, 1, 1}, {1, 1, 1}, 1, {1, 1, 1}},
        {{0, 0, 0}, {0, 0, 2}, 0, {0, 0, 0}},
        {{0, 0, 0}, {0, 0, 2}, -1, {0, 0, -1}},  // negative steps move away
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.current << " -> " << r.target << " by " << r.maxDelta);
        EXPECT_TRUE(Near(Vector3::MoveTowards(r.current, r.target, r.maxDelta), r.expected));
    }
}

TEST(Vector3, RotateTowards) {
    const float ten = 10 * Mathf::Deg2Rad;
    struct Row {
        const char* name;
        Vector3 current, target;
        float maxDegrees, maxMagnitude;
        Vector3 expected;
    };
    // Turn and length have separate limits. In the first row the direction turns 10 of its 90
    // degrees and the length grows from 1 to 1.5, giving about (0.26, 0, 1.48). In the third the
    // target is just 5.7 degrees away, so it is reached. A zero vector has no direction to turn,
    // so there the angle limit plays no part.
    const Row rows[] = {
        {"turn limited, length limited", Vector3::forward, Vector3::right * 2, 10, 0.5f,
         Vector3(std::sin(ten), 0, std::cos(ten)) * 1.5f},
        {"turn away when negative", Vector3::forward, Vector3::right, -10, 0,
         Vector3(-std::sin(ten), 0, std::cos(ten))},
        {"within reach snaps to target", Vector3::forward, Vector3(0.1f, 0, 1), 10, 1,
         Vector3(0.1f, 0, 1)},
        {"length never passes target", Vector3::forward * 4, Vector3::forward, 0, 10,
         Vector3::forward},
        {"zero delta keeps current", Vector3::forward, Vector3::up * 3, 0, 0, Vector3::forward},
        {"zero current moves like MoveTowards", Vector3::zero, Vector3::up * 3, 10, 1, Vector3::up},
        {"zero target moves like MoveTowards", Vector3::up * 3, Vector3::zero, 10, 1,
         Vector3::up * 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_TRUE(Near(Vector3::RotateTowards(r.current, r.target, r.maxDegrees, r.maxMagnitude),
                         r.expected));
    }
}

TEST(Vector3, RotateTowardsOppositeTurnsThroughAPerpendicular) {
    const Vector3 v = Vector3::RotateTowards(Vector3::forward, Vector3::back, 90, 0);
    // Opposite vectors do not fix a plane of rotation, so any perpendicular is right; the test
    // checks length and right angle but names no direction.
    EXPECT_NEAR(v.magnitude(), 1.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Dot(v, Vector3::forward), 0.0f, 1e-5f);
    // Repeated steps arrive.
    const Vector3 w = Vector3::RotateTowards(v, Vector3::back, 90, 0);
    EXPECT_TRUE(Near(w, Vector3::back));
}

TEST(Vector3, ClampMagnitudeProjectReflect) {
    EXPECT_TRUE(Near(Vector3::ClampMagnitude({0, 6, 8}, 5), {0, 3, 4}));
    EXPECT_TRUE(Near(Vector3::ClampMagnitude({0, 3, 4}, 5), {0, 3, 4}));
    // The length of the second vector must cancel out: 30 / 100 * 10 = 3 along y. A zero vector
    // would make that 0 / 0, and gives zero instead.
    EXPECT_TRUE(Near(Vector3::Project({2, 3, 4}, {0, 10, 0}), {0, 3, 0}));
    EXPECT_TRUE(Near(Vector3::Project({2, 3, 4}, Vector3::zero), Vector3::zero));
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane({2, 3, 4}, Vector3::up * 5), {2, 0, 4}));
    EXPECT_TRUE(Near(Vector3::Reflect({1, -1, 0}, Vector3::up), {1, 1, 0}));
}

TEST(Vector3, SlerpTurnsDirectionAndLerpsLength) {
    // Lengths 1 and 3 average to 2 while the direction turns 45 of 90 degrees; a plain lerp would
    // give (1.5, 0, 0.5). At t = 2 the result stays at the target.
    const Vector3 half = Vector3::Slerp(Vector3::forward, Vector3::right * 3, 0.5f);
    EXPECT_NEAR(half.magnitude(), 2.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Angle(half, Vector3::forward), 45.0f, 1e-3f);
    EXPECT_TRUE(
        Near(Vector3::Slerp(Vector3::forward, Vector3::right * 3, 2.0f), Vector3::right * 3));
}

// Smooth damping: (current, target, smoothTime, maxSpeed). It must arrive within a few smooth
// times, never pass the target, and never move faster than maxSpeed.
TEST(Vector3, SmoothDampConvergesWithoutOvershoot) {
    struct Row {
        Vector3 current, target;
        float smoothTime, maxSpeed, dt;
    };
    const Row rows[] = {
        {{0, 0, 0}, {10, 0, 0}, 0.3f, Mathf::Infinity, 0.02f},
        {{0, 0, 0}, {-3, 4, 12}, 0.1f, Mathf::Infinity, 0.05f},
        {{5, 5, 5}, {0, 0, 0}, 0.5f, 2.0f, 0.02f},
        {{0, 0, 0}, {100, 0, 0}, 0.2f, 5.0f, 0.1f},
        {{0, 0, 0}, {1, 0, 0}, 0.0f, Mathf::Infinity, 0.02f},  // zero smooth time is clamped
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.current << " -> " << r.target << " smooth "
                                        << r.smoothTime << " max " << r.maxSpeed);
        Vector3 position = r.current;
        // Carried from call to call: SmoothDamp reads it and writes it back, so clearing it inside
        // the loop would restart the motion at each step.
        Vector3 velocity = Vector3::zero;
        const Vector3 toward = (r.target - r.current).normalized();
        const float distance = Vector3::Distance(r.current, r.target);
        // Coarse steps lag behind maxSpeed a little; allow half as long again.
        const float travelTime = std::isinf(r.maxSpeed) ? 0.0f : 1.5f * distance / r.maxSpeed;
        // The third row is 8.66 from its target, so it gets 1.5 * 8.66 / 2 + 10 * 0.5 + 1 = 12.5
        // s, or 624 steps of 0.02. The added second keeps the loop running when the smooth time is
        // zero.
        const int steps = static_cast<int>((travelTime + 10 * r.smoothTime + 1) / r.dt);
        for (int i = 0; i < steps; ++i) {
            const Vector3 next =
                Vector3::SmoothDamp(position, r.target, velocity, r.smoothTime, r.maxSpeed, r.dt);
            const float advance = Vector3::Dot(next - position, toward);
            ASSERT_GE(advance, -1e-5f) << "moved backwards at step " << i;
            ASSERT_LE(Vector3::Dot(next - r.target, toward), 1e-5f) << "overshot at step " << i;
            if (!std::isinf(r.maxSpeed)) {
                ASSERT_LE(Vector3::Distance(next, position), r.maxSpeed * r.dt * 1.0001f)
                    << "too fast at " << i;
            }
            position = next;
        }
        EXPECT_TRUE(Near(position, r.target, 1e-3f));
    }
}

TEST(Vector3, SmoothDampStopsOnTargetWhenAStepWouldPassIt) {
    // A large step with a high incoming velocity would fly past; it lands on the target instead.
    Vector3 velocity(100, 0, 0);
    const Vector3 out =
        Vector3::SmoothDamp({9, 0, 0}, {10, 0, 0}, velocity, 0.3f, Mathf::Infinity, 0.1f);
    EXPECT_EQ(out, Vector3(10, 0, 0));
    // Left at 100, the velocity would push the next call past the target again, so it is cleared
    // on arrival.
    EXPECT_EQ(velocity, Vector3::zero);
}

TEST(Vector3, SmoothDampWithZeroStepStaysPut) {
    Vector3 velocity(1, 2, 3);
    const Vector3 out = Vector3::SmoothDamp({1, 1, 1}, {5, 5, 5}, velocity, 0.3f, 10, 0);
    EXPECT_EQ(out, Vector3(1, 1, 1));
    EXPECT_FALSE(std::isnan(velocity.x));
}
