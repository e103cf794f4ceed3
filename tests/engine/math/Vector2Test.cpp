/*
 * Checks the 2D vector operations: angles, movement, interpolation, conversion and damping. Angles
 * are in degrees, with counter-clockwise positive. The damping test is a simulation in which
 * position and velocity carry over from step to step.
 */
#include <gtest/gtest.h>

#include "MathAssert.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

using engine::Mathf;
using engine::Vector2;
using engine::Vector3;

TEST(Vector2, AngleAndSignedAngle) {
    struct Row {
        Vector2 from, to;
        float angle, signedAngle;
    };
    // A half turn is reported as +180, never -180. Zero and near-zero vectors have no direction,
    // so their angle is 0 instead of NaN.
    const Row rows[] = {
        {Vector2::right, Vector2::up, 90, 90},  // counter-clockwise is positive
        {Vector2::right, Vector2::down, 90, -90},  {Vector2::right, Vector2(-1, 1), 135, 135},
        {Vector2::right, Vector2::left, 180, 180}, {Vector2::right * 2, Vector2::right, 0, 0},
        {Vector2::zero, Vector2::up, 0, 0},        {Vector2(1e-9f, 0), Vector2(0, 1e-9f), 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.from << " -> " << r.to);
        EXPECT_NEAR(Vector2::Angle(r.from, r.to), r.angle, 1e-3f);
        EXPECT_NEAR(Vector2::SignedAngle(r.from, r.to), r.signedAngle, 1e-3f);
    }
}

TEST(Vector2, Helpers) {
    // A quarter turn counter-clockwise: (x, y) becomes (-y, x).
    EXPECT_EQ(Vector2::Perpendicular({2, 1}), Vector2(-1, 2));
    EXPECT_TRUE(Near(Vector2::MoveTowards({0, 0}, {0, 10}, 4), {0, 4}));
    EXPECT_TRUE(Near(Vector2::MoveTowards({0, 0}, {0, 10}, 40), {0, 10}));
    // The length is 10, so both components are halved to reach 5.
    EXPECT_TRUE(Near(Vector2::ClampMagnitude({6, 8}, 5), {3, 4}));
    EXPECT_EQ(Vector2(3, 4) * Vector2(2, 0.5f), Vector2(6, 2));
    EXPECT_TRUE(Near(Vector2::Lerp({0, 0}, {10, 20}, 1.5f), {10, 20}));
    EXPECT_TRUE(Near(Vector2::LerpUnclamped({0, 0}, {10, 20}, 1.5f), {15, 30}));
}

TEST(Vector2, ConvertsToAndFromVector3) {
    const Vector3 v(Vector2(1, 2), 3);
    EXPECT_EQ(v, Vector3(1, 2, 3));
    EXPECT_EQ(Vector2(v), Vector2(1, 2));
}

TEST(Vector2, SmoothDampConvergesWithoutOvershootAndRespectsMaxSpeed) {
    const Vector2 target(-6, 8);
    Vector2 position(0, 0);
    Vector2 velocity;
    // The limit allows 0.08 per step, so covering the distance of 10 takes at least 125 of the 400
    // steps.
    const float maxSpeed = 4, dt = 0.02f;
    for (int i = 0; i < 400; ++i) {
        const Vector2 next = Vector2::SmoothDamp(position, target, velocity, 0.25f, maxSpeed, dt);
        ASSERT_LE(Vector2::Distance(next, position), maxSpeed * dt * 1.0001f);
        // Distance to the target may not grow, which catches moving away in any direction, not
        // just along the line.
        ASSERT_LE(Vector2::Distance(next, target), Vector2::Distance(position, target) + 1e-6f);
        position = next;
    }
    EXPECT_TRUE(Near(position, target, 1e-3f));
}
