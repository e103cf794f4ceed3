#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/math/Quaternion.h"
#include "game/camera/HouseFrame.h"

using Quillfence::PlayerBehaviour::HouseFrame;

namespace {

// A house 18 m wide, 8 m deep and 1.3 m high, seen from a camera pitched down 50 degrees.
const engine::Vector3 kMin{-0.5f, 0.0f, -7.5f};
const engine::Vector3 kMax{17.5f, 1.3f, 0.5f};
const engine::Quaternion kPitch = engine::Quaternion::Euler(50.0f, 0.0f, 0.0f);

// The house's corners on screen, in pixels from the bottom-left, for a camera at `position`.
engine::Rect Shown(const HouseFrame::Fit& fit, engine::Vector2 screen) {
    const engine::Vector3 right = kPitch * engine::Vector3(1, 0, 0);
    const engine::Vector3 up = kPitch * engine::Vector3(0, 1, 0);
    const float pixelsPerMetre = screen.y / (2.0f * fit.orthographicSize);
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (int corner = 0; corner < 8; ++corner) {
        const engine::Vector3 p((corner & 1) ? kMax.x : kMin.x, (corner & 2) ? kMax.y : kMin.y,
                                (corner & 4) ? kMax.z : kMin.z);
        const engine::Vector3 d = p - fit.position;
        const float x = screen.x * 0.5f + engine::Vector3::Dot(d, right) * pixelsPerMetre;
        const float y = screen.y * 0.5f + engine::Vector3::Dot(d, up) * pixelsPerMetre;
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    return engine::Rect::MinMaxRect(x0, y0, x1, y1);
}

struct FrameCase {
    const char* name;
    engine::Vector2 screen;
    std::vector<engine::Rect> covered;
    // The part of the screen the house must fill along its tighter axis and keep within.
    engine::Rect area;
};

TEST(HouseFrameTest, TheWholeHouseFillsTheLargestPartNoControlCovers) {
    const FrameCase cases[] = {
        {"portrait, no HUD", {360, 800}, {}, {0, 0, 360, 800}},
        {"landscape, no HUD", {900, 600}, {}, {0, 0, 900, 600}},
        {"portrait under a top row, over a skip button",
         {360, 800},
         {{0, 670, 360, 130}, {230, 80, 110, 40}},
         {0, 120, 360, 550}},
        // A tile at the left over the middle leaves more room below it than beside it.
        {"portrait with a side tile",
         {360, 800},
         {{0, 670, 360, 130}, {10, 420, 70, 70}},
         {0, 0, 360, 420}},
        {"landscape with buttons in both bottom corners",
         {900, 600},
         {{0, 520, 900, 80}, {10, 10, 150, 70}, {740, 10, 150, 70}},
         {0, 80, 900, 440}},
    };
    for (const FrameCase& c : cases) {
        const HouseFrame::Fit fit =
            HouseFrame::Frame(kPitch, kMin, kMax, {3, 14, -12}, c.screen, c.covered);
        const engine::Rect shown = Shown(fit, c.screen);
        EXPECT_GE(shown.xMin(), c.area.xMin() - 0.01f) << c.name;
        EXPECT_GE(shown.yMin(), c.area.yMin() - 0.01f) << c.name;
        EXPECT_LE(shown.xMax(), c.area.xMax() + 0.01f) << c.name;
        EXPECT_LE(shown.yMax(), c.area.yMax() + 0.01f) << c.name;
        const bool fillsWidth = std::abs(shown.width - c.area.width) < 0.01f;
        const bool fillsHeight = std::abs(shown.height - c.area.height) < 0.01f;
        EXPECT_TRUE(fillsWidth || fillsHeight)
            << c.name << ": " << shown.width << " x " << shown.height;
        // Touching a control's edge is allowed.
        const engine::Rect inner = engine::Rect::MinMaxRect(
            shown.xMin() + 0.01f, shown.yMin() + 0.01f, shown.xMax() - 0.01f, shown.yMax() - 0.01f);
        for (const engine::Rect& control : c.covered)
            EXPECT_FALSE(control.Overlaps(inner)) << c.name;
    }
}

// Where the house leaves room along one axis the camera still follows the player there, up
// to the point where the house would leave the free part; across the view only.
TEST(HouseFrameTest, TheFollowMovesOnlyAsFarAsTheHouseStaysInView) {
    const engine::Vector2 portrait{360, 800};
    const engine::Vector3 up = kPitch * engine::Vector3(0, 1, 0);
    const engine::Vector3 forward = kPitch * engine::Vector3(0, 0, 1);
    const engine::Vector3 centred =
        HouseFrame::Frame(kPitch, kMin, kMax, {8.5f, 14, -12}, portrait, {}).position;
    const HouseFrame::Fit nudged =
        HouseFrame::Frame(kPitch, kMin, kMax, centred + up * 1.0f, portrait, {});
    EXPECT_NEAR(engine::Vector3::Dot(nudged.position - centred, up), 1.0f, 1e-3f)
        << "a metre of slack is followed";
    const HouseFrame::Fit far =
        HouseFrame::Frame(kPitch, kMin, kMax, centred + up * 40.0f + forward * 3.0f, portrait, {});
    const engine::Rect shown = Shown(far, portrait);
    EXPECT_NEAR(shown.yMin(), 0.0f, 0.01f) << "held where the house touches the bottom edge";
    EXPECT_NEAR(engine::Vector3::Dot(far.position - centred, forward), 3.0f, 1e-3f);
}

TEST(HouseFrameTest, AnEmptyBoxLeavesTheFollowAlone) {
    const engine::Vector3 follow{1, 2, 3};
    const HouseFrame::Fit fit = HouseFrame::Frame(kPitch, {}, {}, follow, {360, 800}, {});
    EXPECT_EQ(fit.orthographicSize, 0.0f);
    EXPECT_TRUE(fit.position == follow);
}

}  // namespace
