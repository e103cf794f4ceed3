/*
 * Drives a UICounterHandler frame by frame and checks where its RectTransform stands and when
 * IsShowed turns. The fixture builds a canvas with one element, shortens the handler's timings and
 * steps once, so a test begins with the button already hidden. Tests then call the two
 * OnCollectable methods and step the Runtime, since the slides advance with frames. The last test
 * leaves out the RectTransform and expects both calls to have no effect.
 */
#include <gtest/gtest.h>

#include "UiTestKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "game/ui/UICounterHandler.h"

namespace {

using engine::Vector2;
using uitest::SetField;

/// A booster button placed at (300, -200): hidden at (-300, -200). Slides take 0.5 s and hold
/// 1 s; frames are an eighth of a second.
class Slider : public ::testing::Test {
protected:
    // A power of two, so the frame times add up exactly in float: a 0.5 s slide is 4 frames and
    // the 1 s hold is 8, with no rounding to shift the last frame.
    static constexpr float kDt = 0.125f;

    Slider() {
        engine::GameObject* root = engine::GameObject::Create("UI Canvas");
        root->AddComponent<engine::RectTransform>();
        root->AddComponent<engine::Canvas>();
        rect = uitest::Element("Booster", root->transform(), {300, -200});
        handler = rect->gameObject()->AddComponent<UICounterHandler>();
        // The timings are set before the first step, so no frame runs on the handler's own
        // defaults. The step then puts the button on its hidden side.
        SetField(handler, "_switchTime", 0.5f);
        SetField(handler, "_duration", 1.0f);
        rt.Step(kDt);
    }
    float X() const { return rect->anchoredPosition().x; }

    engine::Runtime rt;
    engine::RectTransform* rect = nullptr;
    UICounterHandler* handler = nullptr;
};

TEST_F(Slider, StartsHiddenOnTheMirroredSide) {
    EXPECT_EQ(rect->anchoredPosition(), Vector2(-300, -200));
    EXPECT_FALSE(handler->IsShowed());
}

TEST_F(Slider, SlidesInSmoothlyHoldsThenCountsAsShownAndStays) {
    handler->OnCollectableInteract();
    float last = X();
    EXPECT_FLOAT_EQ(last, -300);
    for (int i = 0; i < 3; ++i) {
        rt.Step(kDt);
        EXPECT_GT(X(), last);
        last = X();
    }
    // The fourth frame completes 4 * 0.125 = 0.5 s, and the position must be exactly the placed
    // one, not merely close to it.
    rt.Step(kDt);
    EXPECT_EQ(rect->anchoredPosition(), Vector2(300, -200));
    // Seven frames are 0.875 s of the hold. The eighth reaches 1 s, and IsShowed turns there, not
    // when the slide ends.
    rt.StepFrames(7, kDt);
    EXPECT_FALSE(handler->IsShowed()) << "still holding";
    rt.Step(kDt);
    EXPECT_TRUE(handler->IsShowed());
    rt.StepFrames(20, kDt);
    EXPECT_EQ(rect->anchoredPosition(), Vector2(300, -200));
}

TEST_F(Slider, RunsWhileTheGameIsPaused) {
    engine::Time::SetTimeScale(0.0f);
    handler->OnCollectableInteract();
    rt.StepFrames(4, kDt);
    // The time scale is static and would outlast this test, so it goes back to 1 before the check.
    engine::Time::SetTimeScale(1.0f);
    EXPECT_EQ(rect->anchoredPosition(), Vector2(300, -200));
}

TEST_F(Slider, HidingDuringAShowStopsItAndSlidesOutFromTheShownPlace) {
    handler->OnCollectableInteract();
    rt.StepFrames(2, kDt);
    ASSERT_LT(X(), 300.0f);
    handler->OnCollectableHide();
    // Hiding jumps to the shown place at once, before any frame runs, so the slide out covers the
    // full 600 units even from a half-finished show.
    EXPECT_EQ(rect->anchoredPosition(), Vector2(300, -200));
    float last = X();
    for (int i = 0; i < 3; ++i) {
        rt.Step(kDt);
        EXPECT_LT(X(), last);
        last = X();
    }
    rt.Step(kDt);
    EXPECT_EQ(rect->anchoredPosition(), Vector2(-300, -200));
    EXPECT_TRUE(handler->IsShowed()) << "only the slide out completed: one flip";
    // Twenty frames outlast the 12 of a full show, so a show that was still running would move the
    // button or flip the flag again.
    rt.StepFrames(20, kDt);
    EXPECT_EQ(rect->anchoredPosition(), Vector2(-300, -200));
    EXPECT_TRUE(handler->IsShowed());
}

// A hidden button (the offer put it away, or the level has no use for it) has no slide to run:
// it stays out of sight, and without an error.
TEST_F(Slider, AHiddenButtonStaysOutOfSight) {
    engine::LogCapture log;
    handler->OnCollectableInteract();
    rt.StepFrames(3, kDt);
    rect->gameObject()->SetActive(false);
    handler->OnCollectableHide();
    EXPECT_EQ(rect->anchoredPosition(), Vector2(-300, -200));
    handler->OnCollectableInteract();
    rt.StepFrames(20, kDt);
    EXPECT_EQ(rect->anchoredPosition(), Vector2(-300, -200));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// The timings stay at their defaults here. A null dereference in either call, or in the 2 s of
// frames after them, would crash the test.
TEST(SliderWithoutRect, DoesNothing) {
    engine::Runtime rt;
    auto* handler = engine::GameObject::Create("Plain")->AddComponent<UICounterHandler>();
    rt.Step(0.1f);
    handler->OnCollectableInteract();
    handler->OnCollectableHide();
    rt.StepFrames(20, 0.1f);
    EXPECT_FALSE(handler->IsShowed());
}

}  // namespace
