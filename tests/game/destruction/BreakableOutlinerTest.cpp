/*
 * Tests the idle hint that outlines furniture when the player has destroyed nothing for a while.
 * The fixture opens a level with the hint and three outlines, and the tests steer it through
 * StartGame, HandleDestroyed, StopTimer and StartTimer. Time is measured by counting frames until
 * the sofa's outline width changes, so the bounds allow for a few frames of slack.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/destruction/BreakableOutliner.h"
#include "game/destruction/MyOutline.h"
#include "tests/game/level/LevelWorld.h"

using hs_test::LevelWorld;

namespace {

// At this step 50 frames make one second.
constexpr float kStep = 0.02f;

// A level with the idle hint and three outlined pieces of furniture: one active, one inactive
// itself and one active under an inactive room.
class BreakableOutlinerTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.extraContent = [this](int, engine::Scene& scene) {
            using engine::GameObject;
            outliner = GameObject::CreateIn(scene, "Hint")
                           ->AddComponent<New_Logic::Destroying::BreakableOutliner>();
            shown = GameObject::CreateIn(scene, "Sofa")->AddComponent<MyOutline>();
            GameObject* hiddenObject = GameObject::CreateIn(scene, "Stored chair");
            hidden = hiddenObject->AddComponent<MyOutline>();
            hiddenObject->SetActive(false);
            room = GameObject::CreateIn(scene, "Closed room");
            room->SetActive(false);
            inRoom =
                GameObject::CreateIn(scene, "Lamp", room->transform())->AddComponent<MyOutline>();
        };
        world.Open(1);
    }

    void Step(int frames = 1) { world.rt.StepFrames(frames, kStep); }
    // The width is what makes an outline visible, so zero counts as off even while the component
    // exists.
    static bool On(const MyOutline* outline) { return outline->outlineWidth > 0.0f; }
    // Seconds until the sofa's outline shows, stepping at most `limit` seconds.
    float SecondsUntilShown(float limit) {
        int frames = 0;
        // Gives up at `limit` and returns about that value, so callers need an upper bound or a
        // check with On to tell a late outline from none.
        while (!On(shown) && frames * kStep < limit) {
            Step();
            ++frames;
        }
        return frames * kStep;
    }
    // Steps until the sofa's pulse has started again from the bottom.
    float SecondsUntilRestart(float limit) {
        float last = shown->outlineWidth;
        int frames = 0;
        while (frames * kStep < limit) {
            Step();
            ++frames;
            // Within a pulse the width may change a little from frame to frame; a fall of more
            // than 0.5 in a single one is taken as the jump back to the start.
            if (shown->outlineWidth < last - 0.5f) {
                break;
            }
            last = shown->outlineWidth;
        }
        return frames * kStep;
    }

    LevelWorld world;
    New_Logic::Destroying::BreakableOutliner* outliner = nullptr;
    MyOutline* shown = nullptr;
    MyOutline* hidden = nullptr;
    MyOutline* inRoom = nullptr;
    engine::GameObject* room = nullptr;
};

TEST_F(BreakableOutlinerTest, NothingShowsBeforeTheGameStarts) {
    // Six seconds, three times the delay that applies once the game has started.
    Step(300);
    EXPECT_FALSE(On(shown));
    EXPECT_FALSE(outliner->IsGameStarted());
}

TEST_F(BreakableOutlinerTest, OutlinesComeOnAfterTheDelayAndPulseAgainEveryDelay) {
    // One second passes before the start. It must not count towards the delay, or the outline
    // would show after 1 s instead of 2.
    Step(50);
    world.Current().level->StartGame();
    EXPECT_TRUE(world.log.Has(engine::LogLevel::Info, "Game Started"));
    const float first = SecondsUntilShown(3);
    EXPECT_GE(first, 2.0f);
    EXPECT_LE(first, 2.1f);
    // The pulse starts over from the bottom every 2 s.
    EXPECT_NEAR(SecondsUntilRestart(3), 2.0f, 0.1f);
    EXPECT_NEAR(SecondsUntilRestart(3), 2.0f, 0.1f);
}

TEST_F(BreakableOutlinerTest, OwnInactiveObjectsAreSkippedButInactiveParentsAreNot) {
    world.Current().level->StartGame();
    SecondsUntilShown(3);
    room->SetActive(true);
    hidden->gameObject()->SetActive(true);
    // Just 0.08 s, too short for another pass, so the states seen here come from the pass made
    // while both were still out of sight.
    Step(4);
    EXPECT_TRUE(On(inRoom));
    EXPECT_FALSE(On(hidden));
}

TEST_F(BreakableOutlinerTest, DestroyedRestartsTheDelayFromZero) {
    world.Current().level->StartGame();
    ASSERT_GE(SecondsUntilShown(3), 2.0f);
    Step(75);  // 1.5 s into the next delay
    ASSERT_TRUE(On(shown));
    // With 1.5 s of the delay gone, a timer that merely ran on would bring the outline back after
    // about 0.5 s. The lower bound is 1.98 and not 2.0 because one step has already run below.
    outliner->HandleDestroyed();
    Step();
    EXPECT_FALSE(On(shown));
    const float back = SecondsUntilShown(3);
    EXPECT_GE(back, 1.98f);
    EXPECT_LE(back, 2.1f);
}

TEST_F(BreakableOutlinerTest, HeldDelayRunsOnFromWhereItWas) {
    world.Current().level->StartGame();
    Step(25);  // 0.5 s of the delay
    outliner->StopTimer();
    // Ten seconds on hold must not use up the delay: 0.5 s were spent before, so about 1.5 s
    // remain after StartTimer.
    Step(500);
    EXPECT_FALSE(On(shown));
    outliner->StartTimer();
    const float after = SecondsUntilShown(3);
    EXPECT_GE(after, 1.48f);
    EXPECT_LE(after, 1.6f);
}

TEST_F(BreakableOutlinerTest, StopTimerSwitchesShownOutlinesOff) {
    world.Current().level->StartGame();
    SecondsUntilShown(3);
    outliner->StopTimer();
    Step();
    EXPECT_FALSE(On(shown));
    // Four seconds cover two full delays, so a timer still running would have shown the outline
    // again.
    Step(200);
    EXPECT_FALSE(On(shown));
}

TEST_F(BreakableOutlinerTest, DeletedOutlinesDoNotStopThePasses) {
    // Goes after the level has opened, when the hint may already have collected its outlines. The
    // calls below then run the on and off passes with one of them missing.
    engine::Object::DestroyImmediate(hidden->gameObject());
    world.Current().level->StartGame();
    EXPECT_LE(SecondsUntilShown(3), 2.1f);
    outliner->HandleDestroyed();
    outliner->StopTimer();
    EXPECT_EQ(world.log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
