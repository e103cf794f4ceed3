/*
 * Checks an on-screen pointer to a world target: hidden while the target is in view, otherwise
 * placed on a border inside the screen and turned towards it. The fixture picks a camera and a
 * canvas for which world units, canvas units and pixels agree, so tests place the target by screen
 * point and compare positions directly. Each test moves the target with ProjectTo, steps frames
 * and reads the indicator's position, its pivot's rotation and whether its two parts are active.
 * The first test also reads the drawn quad, to prove that the pivot's turn reaches the arrow.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "UiTestKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/UiBatch.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "game/ui/TargetIndicator.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using UIHandling::TargetIndicator;
using uitest::RefTo;
using uitest::SetField;

/// A 1080 x 1920 overlay canvas (scale 1) and an orthographic main camera that maps the world
/// point (x, y, 10) to the screen point (540 + x, 960 + y). The arrow and the avatar start
/// inactive, as the designer places them.
class Indicator : public ::testing::Test {
protected:
    Indicator() {
        engine::RenderSystem::Get().UseHeadless(1080, 1920);
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        auto* camera = cam->AddComponent<engine::Camera>();
        camera->SetOrthographic(true);
        // Half the view's height in world units. With 1920 pixels of height, one unit is one
        // pixel, and the 1080 wide screen spans 540 units to each side.
        camera->SetOrthographicSize(960);

        engine::GameObject* root = engine::GameObject::Create("UI Canvas");
        auto* canvasRect = root->AddComponent<engine::RectTransform>();
        root->AddComponent<engine::Canvas>();
        engine::RectTransform* element = uitest::Element("Indicator", root->transform());
        indicator = element->gameObject()->AddComponent<TargetIndicator>();
        avatar = uitest::Element("Avatar", element->transform())->gameObject();
        pivot = uitest::Element("Pivot", element->transform())->gameObject();
        // The arrow above the pivot, as the HUD has it: pointing up until the pivot turns.
        uitest::Element("Arrow", pivot->transform(), {0, 92}, {64, 64})
            ->gameObject()
            ->AddComponent<engine::UiImage>();
        avatar->SetActive(false);
        pivot->SetActive(false);
        SetField(indicator, "_avatar", RefTo(avatar));
        SetField(indicator, "_pivot", RefTo(pivot));
        SetField(indicator, "_canvasRect", RefTo(canvasRect));

        furniture = engine::GameObject::Create("Furniture");
        target = engine::GameObject::Create("Chair");
        target->transform()->SetParent(furniture->transform());
        // The target is set before the first frame, so the indicator has one from its first
        // update.
        indicator->SetTarget(target->transform());
        rt.Step(kDt);
    }
    /// Puts the target where the camera sees it at screen point `p`.
    void ProjectTo(Vector2 p) { target->transform()->SetPosition({p.x - 540, p.y - 960, 10}); }
    // On an overlay canvas of scale 1 this position is already in screen pixels.
    Vector3 Where() const { return indicator->transform()->position(); }
    // Shown and Hidden both ask the two parts to agree, so a state with one on and one off fails
    // either check.
    bool Shown() const { return avatar->activeSelf() && pivot->activeSelf(); }
    bool Hidden() const { return !avatar->activeSelf() && !pivot->activeSelf(); }

    static constexpr float kDt = 1.0f / 60.0f;
    engine::Runtime rt;
    TargetIndicator* indicator = nullptr;
    engine::GameObject* avatar = nullptr;
    engine::GameObject* pivot = nullptr;
    engine::GameObject* furniture = nullptr;
    engine::GameObject* target = nullptr;
};

TEST_F(Indicator, SitsOnTheInsetBorderAndPointsFromTheCentre) {
    struct Row {
        Vector2 projected;
        Vector2 at;
        float angle;
    };
    // The border lies 45 pixels inside the screen, 495 to each side and 915 up and down from the
    // centre (540, 960). For (1040, -500) the offset is (500, -1460). The bottom is reached at 915
    // / 1460 = 0.627 of the way and the right edge at 0.99, so the bottom comes first and x is 540
    // + 0.627 * 500 = 853.4. Angle 0 points up and positive angles turn left, which gives -161.1.
    const std::vector<Row> rows = {
        {{2000, 960}, {1035, 960}, -90.0f},     // straight right: d.y is 0
        {{1040, -500}, {853.4f, 45}, -161.1f},  // the bottom edge wins
        {{1540, 1960}, {1035, 1455}, -45.0f},   // the right edge, 45 degrees up
        {{-1000, 200}, {45, 715.7f}, 116.3f},   // the left edge
        {{540, 2500}, {540, 1875}, 0.0f},       // straight up: d.x is 0
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.projected.x << ", " << row.projected.y);
        ProjectTo(row.projected);
        rt.Step(kDt);
        EXPECT_NEAR(Where().x, row.at.x, 0.1f);
        EXPECT_NEAR(Where().y, row.at.y, 0.1f);
        EXPECT_NEAR(Where().z, 0.0f, 1e-4f);
        EXPECT_LT(engine::Quaternion::Angle(pivot->transform()->rotation(),
                                            engine::Quaternion::Euler(0, 0, row.angle)),
                  0.1f);
        EXPECT_TRUE(Shown());

        // The arrow is drawn turned with its pivot and sits off the border's point along it.
        engine::UiBatch batch;
        engine::UiSystem::Get().Build(batch);
        // The arrow holds the one image in this canvas, so a single quad is expected and it must
        // be the arrow.
        ASSERT_EQ(batch.quads.size(), 1u);
        const engine::UiQuad& arrow = batch.quads[0];
        const float a = row.angle * engine::Mathf::Deg2Rad;
        // The remainder compares the angles modulo a full turn, so -161.1 and 198.9 degrees count
        // as equal.
        EXPECT_NEAR(std::remainder(arrow.rotation - a, 6.2831853f), 0.0f, 2e-3f);
        // Corners 2 and 3 are the arrow's top edge, and 0 and 2 lie on a diagonal, so these
        // midpoints are its tip and its centre.
        const Vector2 tip = (arrow.Corner(2) + arrow.Corner(3)) * 0.5f;
        const Vector2 centre = (arrow.Corner(0) + arrow.Corner(2)) * 0.5f;
        // The arrow's offset (0, 92) turned by a is (-sin a * 92, cos a * 92): at -90 degrees it
        // becomes (92, 0). The tip lies a further 32 along the same direction, half of the arrow's
        // 64.
        EXPECT_NEAR(centre.x, row.at.x - std::sin(a) * 92, 0.2f);
        EXPECT_NEAR(centre.y, row.at.y + std::cos(a) * 92, 0.2f);
        EXPECT_NEAR((tip - centre).x, -std::sin(a) * 32, 0.2f) << "its top points outwards";
        EXPECT_NEAR((tip - centre).y, std::cos(a) * 32, 0.2f);
    }
}

TEST_F(Indicator, TogglesItsGraphicsOnlyWhenTheTargetCrossesTheScreenEdge) {
    EXPECT_TRUE(Hidden());
    ProjectTo({540, 960});
    rt.StepFrames(3, kDt);
    EXPECT_TRUE(Hidden()) << "on screen from the start: nothing to flip";

    ProjectTo({2000, 960});
    rt.StepFrames(3, kDt);
    EXPECT_TRUE(Shown());
    // The corners (0, 0) and (1080, 1920) count as on screen. Being in view is judged by the full
    // screen, not by the inset border the indicator sits on.
    for (Vector2 inside : {Vector2{0, 0}, Vector2{1080, 1920}, Vector2{300, 1500}}) {
        ProjectTo(inside);
        rt.StepFrames(3, kDt);
        EXPECT_TRUE(Hidden()) << inside.x << ", " << inside.y;
        // Goes out again after each inside point, so the next one tests a real change from shown
        // to hidden.
        ProjectTo({-5, 960});
        rt.StepFrames(3, kDt);
        EXPECT_TRUE(Shown());
    }
}

TEST_F(Indicator, AnInactiveTargetOrParentLeavesItAsItWas) {
    ProjectTo({2000, 960});
    rt.Step(kDt);
    const Vector3 before = Where();
    // Switching off the parent leaves the target's own flag on, so the second pass shows that the
    // whole chain of parents counts.
    for (engine::GameObject* off : {target, furniture}) {
        off->SetActive(false);
        // Moved to the middle of the screen, where a target still being followed would hide the
        // indicator.
        ProjectTo({540, 960});
        rt.StepFrames(3, kDt);
        EXPECT_TRUE(Shown());
        EXPECT_EQ(Where(), before);
        off->SetActive(true);
        ProjectTo({2000, 960});
    }
    // With no target at all, the indicator must keep its last state in the same way.
    indicator->SetTarget(nullptr);
    ProjectTo({540, 960});
    rt.StepFrames(3, kDt);
    EXPECT_TRUE(Shown());
}

}  // namespace
