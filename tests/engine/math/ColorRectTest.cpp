/*
 * Checks colour arithmetic and rectangle geometry against values worked out by hand. Colour
 * results are compared with EXPECT_EQ, while points derived from the rectangle by scaling go
 * through Near.
 */
#include <gtest/gtest.h>

#include "MathAssert.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"

using engine::Color;
using engine::Rect;
using engine::Vector2;

TEST(Color, LerpAndTint) {
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
    // The factor 2 is clamped to 1, so the result stops at red instead of extrapolating.
    EXPECT_EQ(Color::Lerp(Color::clear, Color::red, 2), Color::red);
    EXPECT_EQ(Color(1, 0.5f, 0.2f, 1) * Color(0.5f, 0.5f, 0.5f, 0.5f),
              Color(0.5f, 0.25f, 0.1f, 0.5f));
    EXPECT_EQ(Color().a, 0.0f);
    EXPECT_EQ(Color(1, 1, 1).a, 1.0f);
}

TEST(Rect, ContainsAndOverlaps) {
    // Spans x 10 to 40 and y 20 to 60. The minimum edges count as inside, the maximum edges do
    // not.
    const Rect r(10, 20, 30, 40);
    struct Row {
        Vector2 point;
        bool inside;
    };
    const Row rows[] = {
        {{10, 20}, true},       {{25, 40}, true},    {{40, 60}, false},
        {{39.9f, 59.9f}, true}, {{9.9f, 30}, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(r.Contains(row.point), row.inside) << row.point;
    }
    EXPECT_TRUE(r.Overlaps(Rect(35, 55, 10, 10)));
    EXPECT_FALSE(r.Overlaps(Rect(40, 20, 10, 10)));  // touching edges only
    EXPECT_TRUE(Near(r.center(), {25, 40}));
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 6), Rect(1, 2, 3, 4));
    // A negative width extends left from x: 10 - 4 = 6 is the smaller edge.
    EXPECT_EQ(Rect(10, 10, -4, 2).xMin(), 6.0f);
    EXPECT_TRUE(Near(r.PointToNormalized({25, 30}), {0.5f, 0.25f}));
    EXPECT_TRUE(Near(r.NormalizedToPoint({0.5f, 0.25f}), {25, 30}));
}
