/*
 * Checks curve evaluation against values worked out by hand, and the bookkeeping of keys. Between
 * two keys the curve is a Hermite segment shaped by their tangents; outside the keys it holds the
 * nearest end value.
 */
#include <gtest/gtest.h>

#include "engine/math/AnimationCurve.h"
#include "engine/math/Mathf.h"

using engine::AnimationCurve;
using engine::Keyframe;
using engine::Mathf;

TEST(AnimationCurve, EvaluatesAgainstWorkedValues) {
    struct Row {
        const char* name;
        AnimationCurve curve;
        float time, value;
    };
    const AnimationCurve linear = AnimationCurve::Linear(0, 0, 2, 4);
    // Flat at both ends, so the shape is 3t² - 2t³. At a quarter that is 0.15625, times 10 gives
    // 1.5625.
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 10);
    // Slope 2 leaving (0, 0), flat arriving at (2, 1): Hermite at the middle gives
    // 0.5 * 1 + 0.125 * span(2) * 2 = 1.
    const AnimationCurve tangents{Keyframe(0, 0, 0, 2), Keyframe(2, 1, 0, 0)};
    // An infinite tangent turns off blending: the value stays 1 until the next key is reached
    // exactly.
    const AnimationCurve step{Keyframe(0, 1, 0, Mathf::Infinity), Keyframe(1, 5)};
    // The degenerate row has both keys at time 1 and yields the first value, 2, with no division
    // by the zero span.
    const Row rows[] = {
        {"linear middle", linear, 1, 2},
        {"linear before the keys", linear, -1, 0},
        {"linear after the keys", linear, 3, 4},
        {"linear on a key", linear, 2, 4},
        {"ease middle", ease, 0.5f, 5},
        {"ease quarter", ease, 0.25f, 1.5625f},
        {"tangents middle", tangents, 1, 1},
        {"step holds", step, 0.99f, 1},
        {"step lands", step, 1, 5},
        {"empty", AnimationCurve(), 0.5f, 0},
        {"single key", AnimationCurve{Keyframe(3, 7)}, -10, 7},
        {"degenerate linear", AnimationCurve::Linear(1, 2, 1, 9), 5, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_NEAR(r.curve.Evaluate(r.time), r.value, 1e-5f);
    }
}

TEST(AnimationCurve, KeysStayInTimeOrder) {
    AnimationCurve curve{Keyframe(2, 20), Keyframe(0, 0), Keyframe(1, 10)};
    ASSERT_EQ(curve.length(), 3);
    EXPECT_EQ(curve[0].time, 0);
    EXPECT_EQ(curve[2].time, 2);
    // The result is the index of the new key: 1.5 falls between 1 and 2, behind the keys at 0 and
    // 1.
    EXPECT_EQ(curve.AddKey(1.5f, 15), 2);
    EXPECT_EQ(curve.AddKey(1, 99), -1);  // a key already sits there
    EXPECT_EQ(curve.length(), 4);
    EXPECT_EQ(curve[1].value, 10);
    curve.RemoveKey(0);
    // An index past the end is ignored, so only the first removal shortens the curve.
    curve.RemoveKey(17);
    EXPECT_EQ(curve.length(), 3);
    // With the key at 0 gone, the first key is the one at time 1, and its value 10 holds for
    // earlier times.
    EXPECT_EQ(curve.Evaluate(-5), 10);
}
