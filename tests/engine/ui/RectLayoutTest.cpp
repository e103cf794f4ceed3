/*
 * Checks the RectLayout arithmetic by itself, with plain rects and vectors and no canvas or scene.
 * Tables of cases cover a child's size and anchor reference and the canvas scale factor; the local
 * rect has three direct checks.
 */
#include "engine/ui/RectLayout.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(RectLayout, AnchorsPivotAndSizeDeltaPlaceTheChild) {
    // A parent of 1080 x 1920 with a centred pivot spans -540..540 x -960..960.
    const Rect parent(-540, -960, 1080, 1920);
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, sizeDelta;
        Vector2 size, reference;
    };
    // Size is the parent's extent between the anchors plus the size delta: stretch with margins
    // gives 1080 - 40 by 1920 - 100. The reference lies between the anchors at the pivot's
    // fraction, so the left half with pivot x 0 gets -540.
    const Case cases[] = {
        {"centred fixed", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {200, 100}, {0, 0}},
        {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {300, 80}, {300, 80}, {-540, 960}},
        {"bottom-right, centre pivot",
         {1, 0},
         {1, 0},
         {0.5f, 0.5f},
         {50, 50},
         {50, 50},
         {540, -960}},
        {"full stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {1080, 1920}, {0, 0}},
        {"stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -100}, {1040, 1820}, {0, 0}},
        {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 120}, {1080, 120}, {0, 960}},
        {"left half, pivot left", {0, 0}, {0.5f, 1}, {0, 0.5f}, {0, 0}, {540, 1920}, {-540, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RectLayout::Size(parent, c.anchorMin, c.anchorMax, c.sizeDelta), c.size)
            << c.name;
        EXPECT_EQ(RectLayout::AnchorReference(parent, c.anchorMin, c.anchorMax, c.pivot),
                  c.reference)
            << c.name;
    }
}

TEST(RectLayout, LocalRectSurroundsThePivot) {
    EXPECT_EQ(RectLayout::LocalRect({200, 100}, {0.5f, 0.5f}), Rect(-100, -50, 200, 100));
    // The pivot is the origin: with pivot (0, 1) the rect starts at x = 0 and y = -1 * 100.
    EXPECT_EQ(RectLayout::LocalRect({200, 100}, {0, 1}), Rect(0, -100, 200, 100));
    EXPECT_EQ(RectLayout::LocalRect({200, 100}, {1, 0}), Rect(-200, 0, 200, 100));
}

TEST(RectLayout, ScaleFactorMatchesWidthHeightOrBetween) {
    const Vector2 reference(1080, 1920);
    struct Row {
        Vector2 screen;
        float match, scale;
    };
    // In between, the ratios blend geometrically: 540 x 1920 has ratios 0.5 and 1, and a match of
    // 0.5 gives sqrt(0.5) = 0.7071, not 0.75. A screen with zero width falls back to 1.
    const Row rows[] = {
        {{1080, 1920}, 0.5f, 1.0f},        {{540, 960}, 0.0f, 0.5f},
        {{540, 960}, 1.0f, 0.5f},          {{540, 1920}, 0.0f, 0.5f},
        {{540, 1920}, 1.0f, 1.0f},         {{540, 1920}, 0.5f, 0.70710678f},
        {{2160, 1920}, 0.5f, 1.41421356f}, {{1080, 1920}, 7.0f, 1.0f},
        {{0, 1920}, 0.5f, 1.0f},
    };
    for (const Row& r : rows) {
        EXPECT_NEAR(RectLayout::ScaleFactor(r.screen, reference, r.match), r.scale, 1e-5)
            << r.screen.x << "x" << r.screen.y << " match " << r.match;
    }
}

}  // namespace
}  // namespace engine
