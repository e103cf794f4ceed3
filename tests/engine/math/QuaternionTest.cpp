/*
 * Fixes the rotation conventions and checks the conversions between quaternions, Euler angles,
 * axis and angle, and direction vectors. Euler angles are in degrees and act z first, then x, then
 * y, and in a product the right operand acts first. Since q and -q describe one rotation, results
 * are mostly compared with SameRotation, or by rotating a vector and using Near. Later tests build
 * their inputs and expected values with Euler, so a failure in the first tests can spread to the
 * others.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MathAssert.h"
#include "engine/math/Quaternion.h"

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

TEST(Quaternion, EulerTurnsEachAxisTheLeftHandedWay) {
    struct Row {
        Vector3 euler, input, expected;
    };
    // Each composed row changes direction at two of the turns or shows that one has no effect. For
    // {90, 0, 90}, roll takes right to up and pitch then takes up to forward. For {0, 90, 90},
    // roll gives up, which yaw leaves alone.
    const Row rows[] = {
        {{0, 90, 0}, Vector3::forward, Vector3::right},  // yaw right
        {{90, 0, 0}, Vector3::forward, Vector3::down},   // pitch down
        {{0, 0, 90}, Vector3::right, Vector3::up},       // roll
        {{0, -90, 0}, Vector3::forward, Vector3::left},
        // Composition: z first, then x, then y.
        {{90, 0, 90}, Vector3::right, Vector3::forward},
        {{0, 90, 90}, Vector3::right, Vector3::up},
        {{90, 90, 0}, Vector3::up, Vector3::right},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "Euler" << r.euler << " * " << r.input);
        EXPECT_TRUE(Near(Quaternion::Euler(r.euler) * r.input, r.expected));
    }
}

TEST(Quaternion, EulerIsYawTimesPitchTimesRoll) {
    // Covers steep pitch, pitch of exactly 90 and angles beyond a full turn, so Euler must accept
    // input outside 0 to 360.
    const Vector3 rows[] = {{30, 45, 60}, {-80, 170, 10}, {90, 30, 40}, {200, -300, 720}};
    for (const Vector3& e : rows) {
        SCOPED_TRACE(testing::Message() << e);
        // Written left to right as y, x, z, so that z acts first on a vector.
        const Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::up) *
                                    Quaternion::AngleAxis(e.x, Vector3::right) *
                                    Quaternion::AngleAxis(e.z, Vector3::forward);
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), composed));
    }
}

TEST(Quaternion, EulerAnglesRoundTrip) {
    struct Row {
        Vector3 input, expected;  // expected eulerAngles(), each in [0, 360)
    };
    // Many triples describe one rotation, and the table fixes which is returned. {45, 405, -45}
    // just wraps to {45, 45, 315}. At pitch 90 only yaw minus roll matters: 30 - 40 = -10,
    // reported as 350. At pitch -90 it is the sum: 30 + 40 = 70.
    const Row rows[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{0, 360, 0}, {0, 0, 0}},
        {{45, 405, -45}, {45, 45, 315}},
        {{100, 0, 0}, {80, 180, 180}},  // pitch past vertical flips yaw and roll
        {{180, 0, 0}, {0, 180, 180}},
        {{89.9f, 10, 20}, {89.9f, 10, 20}},
        // Gimbal lock: yaw and roll share an axis; everything goes into yaw.
        {{90, 30, 40}, {90, 350, 0}},
        {{-90, 30, 40}, {270, 70, 0}},
        {{90, 0, 0}, {90, 0, 0}},
        {{270, 0, 90}, {270, 90, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "Euler" << r.input);
        const Quaternion q = Quaternion::Euler(r.input);
        const Vector3 e = q.eulerAngles();
        // The range is half open, so a full turn must come back as 0 and not as 360.
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
            // Compare on the circle so that 359.999 and 0 agree.
            EXPECT_NEAR(Mathf::DeltaAngle(e[i], r.expected[i]), 0.0f, 0.05f)
                << "axis " << i << " " << e;
        }
        // Guards the meaning of the angles as well as their values: they must rebuild the same
        // rotation.
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q, 0.05f));
    }
}

TEST(Quaternion, EulerAnglesRoundTripOverAGrid) {
    // The steps are exact in binary, so the loops reach both ends without drift. Pitch passes
    // through -90 and 90, which brings gimbal lock into the grid with many yaw and roll pairs.
    for (float x = -180; x <= 180; x += 22.5f) {
        for (float y = -180; y <= 180; y += 45) {
            for (float z = -180; z <= 180; z += 45) {
                const Quaternion q = Quaternion::Euler(x, y, z);
                ASSERT_TRUE(SameRotation(Quaternion::Euler(q.eulerAngles()), q, 0.05f))
                    << x << ", " << y << ", " << z;
            }
        }
    }
}

TEST(Quaternion, LookRotation) {
    struct Row {
        Vector3 forward, up;
        Vector3 expectedEuler;
    };
    // With forward kept and up set to right, the roll is 270, the same as -90, because a positive
    // roll would carry up toward left. The zero row and the parallel row have no usable up plane
    // and fix the fallback results.
    const Row rows[] = {
        {Vector3::forward, Vector3::up, {0, 0, 0}},
        {Vector3::right, Vector3::up, {0, 90, 0}},
        {Vector3::back, Vector3::up, {0, 180, 0}},
        {{1, 0, 1}, Vector3::up, {0, 45, 0}},   // yaw = atan2(x, z)
        {{0, 1, 1}, Vector3::up, {315, 0, 0}},  // looking up is negative pitch
        {Vector3::forward, Vector3::right, {0, 0, 270}},
        {{0, 0, 5}, {0, 7, 0}, {0, 0, 0}},         // lengths do not matter
        {Vector3::zero, Vector3::up, {0, 0, 0}},   // no direction: identity
        {Vector3::down, Vector3::up, {90, 0, 0}},  // up parallel: shortest turn from forward
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "LookRotation" << r.forward << ", " << r.up);
        const Quaternion q = Quaternion::LookRotation(r.forward, r.up);
        EXPECT_TRUE(SameRotation(q, Quaternion::Euler(r.expectedEuler)));
        // A zero direction yields identity, which still maps forward to forward, so this
        // comparison cannot hold for it.
        if (r.forward != Vector3::zero) {
            EXPECT_TRUE(Near(q * Vector3::forward, r.forward.normalized()));
        }
    }
}

TEST(Quaternion, LookRotationKeepsUpInThePlaneOfForwardAndUp) {
    const Vector3 forward(0.3f, -0.4f, 0.8f);
    // Deliberately not perpendicular to forward: their dot product is -0.21. The rotation
    // therefore cannot reproduce this up exactly and has to tilt it.
    const Vector3 up(0.1f, 1, 0.2f);
    const Quaternion q = Quaternion::LookRotation(forward, up);
    const Vector3 qUp = q * Vector3::up;
    // The cross product is the normal of the plane through forward and up, so a zero dot product
    // puts the rotated up in that plane. The next check rules out the upside-down solution.
    EXPECT_NEAR(Vector3::Dot(qUp, Vector3::Cross(forward, up)), 0.0f, 1e-5f);
    EXPECT_GT(Vector3::Dot(qUp, up), 0.0f);
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
}

TEST(Quaternion, FromToRotation) {
    // Opposite vectors have no unique turning axis, so those rows are judged by where the vector
    // lands and not by the axis. {1, 1, 0} and {2, 2, 0} differ in length alone and need no turn.
    const Vector3 rows[][2] = {
        {Vector3::forward, Vector3::right},
        {Vector3::up, {1, 2, 3}},
        {Vector3::forward, Vector3::back},
        {Vector3::right, Vector3::left},
        {{1, 1, 0}, {2, 2, 0}},
        {Vector3::up, Vector3::down},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r[0] << " -> " << r[1]);
        const Quaternion q = Quaternion::FromToRotation(r[0], r[1]);
        EXPECT_TRUE(Near(q * r[0].normalized(), r[1].normalized()));
        // The quaternion's own angle must equal the angle between the vectors, which proves that
        // no extra twist about the target was added.
        EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, q), Vector3::Angle(r[0], r[1]), 0.01f);
    }
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::zero, Vector3::up), Quaternion::identity);
}

TEST(Quaternion, AngleAndEquality) {
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3f);
    // Crosses the 0/360 seam: 10 to 350 is 20 degrees, not 340. Likewise a yaw of 270 below is 90
    // the other way.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 350, 0)), 20.0f,
                1e-3f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::Euler(0, 270, 0)), 90.0f,
                1e-3f);
    EXPECT_FLOAT_EQ(Quaternion::Angle(Quaternion::Euler(1, 2, 3), Quaternion::Euler(1, 2, 3)),
                    0.0f);
    const Quaternion q = Quaternion::Euler(20, 30, 40);
    // Equality compares rotations, so negating all four components makes no difference. One degree
    // of roll, in the next line, must still count as different.
    EXPECT_TRUE(q == Quaternion(-q.x, -q.y, -q.z, -q.w));  // same rotation
    EXPECT_TRUE(q != Quaternion::Euler(20, 30, 41));
}

TEST(Quaternion, RotateTowards) {
    struct Row {
        Quaternion from, to;
        float maxDegrees;
        Quaternion expected;
    };
    const Quaternion yaw90 = Quaternion::Euler(0, 90, 0);
    // The yaw from 350 to 20 spans 30 degrees through 0, so a step of 10 ends at 360, the same as
    // 0. In the last row the ends coincide, where a fraction of step over angle would be
    // undefined.
    const Row rows[] = {
        {Quaternion::identity, yaw90, 10, Quaternion::Euler(0, 10, 0)},
        {Quaternion::identity, yaw90, 90, yaw90},
        {Quaternion::identity, yaw90, 500, yaw90},  // never passes the target
        {Quaternion::identity, yaw90, 0, Quaternion::identity},
        {Quaternion::Euler(0, 350, 0), Quaternion::Euler(0, 20, 0), 10,
         Quaternion::Euler(0, 0, 0)},  // short way
        {yaw90, yaw90, 10, yaw90},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.from << " -> " << r.to << " by " << r.maxDegrees);
        const Quaternion q = Quaternion::RotateTowards(r.from, r.to, r.maxDegrees);
        EXPECT_TRUE(SameRotation(q, r.expected, 1e-3f));
    }
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity,
                                  Quaternion::RotateTowards(Quaternion::identity, yaw90, 10)),
                10.0f, 1e-3f);
}

TEST(Quaternion, SlerpAndLerpTakeTheShortArc) {
    const Quaternion a = Quaternion::Euler(0, 350, 0);
    const Quaternion b = Quaternion::Euler(0, 30, 0);
    // From 350 to 30 the short arc is 40 degrees, so halfway is 350 + 20 = 370, or 10. The long
    // arc would give 190.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 10, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 3.0f), b));  // clamped
    // Lerp can share Slerp's expected value here because, by symmetry, the midpoint is the same
    // for both.
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 0.5f), Quaternion::Euler(0, 10, 0)));
    // Opposite signs of one rotation still interpolate without a detour.
    const Quaternion negB(-b.x, -b.y, -b.z, -b.w);
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, negB, 0.25f), Quaternion::Euler(0, 0, 0)));
}

TEST(Quaternion, AngleAxisRoundTrip) {
    // The axis is not unit length; it is normalized on the way in, as the axis read back below
    // shows.
    const Quaternion q = Quaternion::AngleAxis(120, {1, 1, 0});
    float angle = 0;
    Vector3 axis;
    q.ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 120.0f, 1e-3f);
    EXPECT_TRUE(Near(axis, Vector3(1, 1, 0).normalized()));

    // Turning 300 degrees about up equals turning 60 degrees about down, so the axis flips along
    // with the angle.
    Quaternion::AngleAxis(300, Vector3::up).ToAngleAxis(angle, axis);  // reported the short way
    EXPECT_NEAR(angle, 60.0f, 1e-3f);
    EXPECT_TRUE(Near(axis, Vector3::down));

    // Without a turn no axis is defined; right is the fixed answer, giving callers a unit vector.
    // The reverse case, a zero axis, yields identity whatever the angle.
    Quaternion::identity.ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_EQ(axis, Vector3::right);
    EXPECT_EQ(Quaternion::AngleAxis(45, Vector3::zero), Quaternion::identity);
}

TEST(Quaternion, InverseUndoesAndOrderMatters) {
    const Quaternion q = Quaternion::Euler(10, 70, -30);
    const Vector3 v(1, 2, 3);
    EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v));
    EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::identity));
    // The two orders separate clearly: pitch takes forward to down, which yaw leaves alone, while
    // yaw takes forward to right, which pitch leaves alone.
    const Quaternion yaw = Quaternion::Euler(0, 90, 0), pitch = Quaternion::Euler(90, 0, 0);
    // (yaw * pitch) applies pitch first.
    EXPECT_TRUE(Near((yaw * pitch) * Vector3::forward, yaw * (pitch * Vector3::forward)));
    EXPECT_TRUE(Near((yaw * pitch) * Vector3::forward, Vector3::down));
    EXPECT_TRUE(Near((pitch * yaw) * Vector3::forward, Vector3::right));
}
