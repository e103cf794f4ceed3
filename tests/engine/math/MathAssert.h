/*
 * Gives the math tests tolerant comparisons that return a testing::AssertionResult, so EXPECT_TRUE
 * prints both values when one fails. Vectors are compared per component and rotations by the angle
 * between them, so the compared types must be streamable with <<.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

// Component-wise closeness with a readable failure message.
inline testing::AssertionResult Near(const engine::Vector3& actual, const engine::Vector3& expected,
                                     float tolerance = 1e-4f) {
    // The bound is inclusive and applies to each axis separately, so the distance between two
    // accepted points may exceed tolerance. A NaN component makes its comparison false and ends in
    // the failure below.
    if (std::fabs(actual.x - expected.x) <= tolerance &&
        std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << actual << " is not within " << tolerance << " of " << expected;
}

inline testing::AssertionResult Near(const engine::Vector2& actual, const engine::Vector2& expected,
                                     float tolerance = 1e-4f) {
    if (std::fabs(actual.x - expected.x) <= tolerance &&
        std::fabs(actual.y - expected.y) <= tolerance) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << actual << " is not within " << tolerance << " of " << expected;
}

// Same rotation (q and -q alike) within toleranceDegrees.
inline testing::AssertionResult SameRotation(const engine::Quaternion& actual,
                                             const engine::Quaternion& expected,
                                             float toleranceDegrees = 0.01f) {
    // Comparing components would reject q against -q, though both turn a vector identically. A NaN
    // angle fails the test below.
    const float angle = engine::Quaternion::Angle(actual, expected);
    if (angle <= toleranceDegrees) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << actual << " is " << angle << " degrees from " << expected;
}
