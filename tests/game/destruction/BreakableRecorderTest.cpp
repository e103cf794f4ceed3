/*
 * Runs level 1 with a chosen set of breakables and checks what the recorder publishes as they die.
 * RecorderWorld adds the breakables while the scene is being built, then subscribes to the
 * recorder's events and logs them in plain vectors and counters. Tests strike through Hit, which
 * damages the breakable's stats, and then compare the logged fractions, hints and end signal.
 * Event subscriptions can only follow Open, because Open is what hands back the recorder.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/level/GameEventListener.h"
#include "tests/game/destruction/BreakableScene.h"

using hs_test::AddBreakable;
using hs_test::BreakableSpec;
using hs_test::Hit;
using hs_test::LevelWorld;
using Quillfence::Environment::BreakableRecorder;

namespace {

// Level 1 with counted breakables, recording what the recorder reports.
struct RecorderWorld {
    // The scene callback captures specs by reference, and callers often pass a temporary such as
    // Chairs(10), so the callback must not outlive this constructor.
    explicit RecorderWorld(const std::vector<BreakableSpec>& specs, float hintPercentage = 0.9f) {
        world.extraContent = [&, hintPercentage](int, engine::Scene& scene) {
            for (const BreakableSpec& spec : specs) {
                breakables.emplace_back(AddBreakable(scene, spec));
            }
            // The recorder comes with the level, so it is looked up among the root objects, and
            // its threshold and channel are overwritten here, before Open returns.
            for (engine::GameObject* root : scene.GetRootGameObjects()) {
                if (auto* r = root->GetComponent<BreakableRecorder>()) {
                    hs_test::SetField(r, "_hintPercentage", hintPercentage);
                    hs_test::SetField(r, "_onBreakableDestroyed",
                                      hs_test::RefTo(&destroyedChannel));
                }
            }
            // The probe counts raises of the shared event channel separately from OnBroke, so a
            // test can tell whether both routes report the same deaths.
            auto* listener = engine::GameObject::CreateIn(scene, "Probe")
                                 ->AddComponent<New_Logic::Events::GameEventListener>();
            listener->Event = &destroyedChannel;
            listener->Response.AddListener([this] { ++channelRaises; });
        };
        recorder = world.Open(1).recorder;
        // Dropped at once: running it on a later Open would read specs after its lifetime and add
        // a second set of breakables.
        world.extraContent = nullptr;
        recorder->OnBroke.Add([this](float f) { fractions.push_back(f); });
        recorder->OnEnableHint.Add([this](BreakableObject* b) { hints.push_back(b); });
        recorder->OnBrokeAll.Add([this] { ++brokeAll; });
    }

    LevelWorld world;
    New_Logic::Events::GameEvent destroyedChannel;
    // Filled in the order of the specs, so breakables[i] is the object built from specs[i].
    std::vector<engine::Ref<BreakableObject>> breakables;
    BreakableRecorder* recorder = nullptr;
    std::vector<float> fractions;
    std::vector<BreakableObject*> hints;
    int brokeAll = 0;
    int channelRaises = 0;
};

// Default specs have health 1, so a single Hit with damage 1 destroys each one.
std::vector<BreakableSpec> Chairs(int count) {
    return std::vector<BreakableSpec>(count);
}

// With the threshold at 0.9, eight of ten gives 0.8 and no hint, the ninth gives 0.9 and names the
// one left, and the tenth gives 1.0 with nothing left to name.
TEST(BreakableRecorderTest, TenBreakablesHintOnTheNinthAndEndOnTheTenth) {
    RecorderWorld w(Chairs(10));
    for (int i = 0; i < 8; ++i) {
        Hit(w.breakables[i].get(), 1);
    }
    EXPECT_TRUE(w.hints.empty());
    Hit(w.breakables[8].get(), 1);
    EXPECT_FLOAT_EQ(w.fractions.back(), 0.9f);
    ASSERT_EQ(w.hints.size(), 1u);
    EXPECT_EQ(w.hints[0], w.breakables[9].get());
    EXPECT_EQ(w.brokeAll, 0);
    Hit(w.breakables[9].get(), 1);
    // Compared exactly, unlike the other fractions: the final value has to be 1.0 itself, not a
    // float close to it.
    EXPECT_EQ(w.fractions.back(), 1.0f);
    EXPECT_EQ(w.hints.size(), 1u);
    EXPECT_EQ(w.brokeAll, 1);
    EXPECT_EQ(w.fractions.size(), 10u);
    EXPECT_EQ(w.channelRaises, 10);
}

TEST(BreakableRecorderTest, FractionsAndHintWindow) {
    struct Row {
        int count;
        float hint;
        std::vector<float> fractions;
        size_t hints;
    };
    // A hint needs both a fraction at or above the threshold and something still standing. Four at
    // 0.5 hint at 0.5 and 0.75, but not at 1.0, which makes two; four at 0.9 go from 0.75 straight
    // to 1.0 and never hint.
    const Row rows[] = {
        {4, 0.9f, {0.25f, 0.5f, 0.75f, 1.0f}, 0},
        {4, 0.5f, {0.25f, 0.5f, 0.75f, 1.0f}, 2},
        {3, 0.0f, {1.0f / 3, 2.0f / 3, 1.0f}, 2},
        {1, 0.9f, {1.0f}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.count << " at " << row.hint);
        RecorderWorld w(Chairs(row.count), row.hint);
        for (auto& b : w.breakables) {
            Hit(b.get(), 1);
        }
        ASSERT_EQ(w.fractions.size(), row.fractions.size());
        for (size_t i = 0; i < row.fractions.size(); ++i) {
            EXPECT_FLOAT_EQ(w.fractions[i], row.fractions[i]);
        }
        EXPECT_EQ(w.hints.size(), row.hints);
        EXPECT_EQ(w.brokeAll, 1);
    }
}

// The hint names the earliest-found breakable still standing, whichever broke.
TEST(BreakableRecorderTest, HintPointsAtTheFirstRemaining) {
    RecorderWorld w(Chairs(4), 0.5f);
    // The first break gives 0.25, below 0.5. Breaking number 2 reaches 0.5 with 1 and 3 standing,
    // so 1 is named; once 1 goes, 3 is the only candidate.
    Hit(w.breakables[0].get(), 1);
    Hit(w.breakables[2].get(), 1);
    ASSERT_EQ(w.hints.size(), 1u);
    EXPECT_EQ(w.hints[0], w.breakables[1].get());
    Hit(w.breakables[1].get(), 1);
    EXPECT_EQ(w.hints.back(), w.breakables[3].get());
}

// An ignored breakable still counts in the total but its death is not reported: five objects give
// four fractions ending at 4/5 = 0.8, so the end signal and the win stay out of reach.
TEST(BreakableRecorderTest, IgnoredBreakableKeepsTheLevelOpen) {
    std::vector<BreakableSpec> specs = Chairs(5);
    specs[2].ignored = true;
    RecorderWorld w(specs);
    for (auto& b : w.breakables) {
        Hit(b.get(), 1);
    }
    ASSERT_EQ(w.fractions.size(), 4u);
    EXPECT_FLOAT_EQ(w.fractions.back(), 0.8f);
    EXPECT_EQ(w.brokeAll, 0);
    EXPECT_FALSE(w.world.Current().level->HeroIsWin());
}

TEST(BreakableRecorderTest, InactiveBreakableIsNotCounted) {
    std::vector<BreakableSpec> specs = Chairs(3);
    specs[0].active = false;
    RecorderWorld w(specs);
    // Activating it after the level has opened does not add it to the total. Its death reports
    // nothing, and the next one counts as one of two, 0.5.
    w.breakables[0]->gameObject()->SetActive(true);
    Hit(w.breakables[0].get(), 1);
    EXPECT_TRUE(w.fractions.empty());
    Hit(w.breakables[1].get(), 1);
    EXPECT_FLOAT_EQ(w.fractions.back(), 0.5f);
}

TEST(BreakableRecorderTest, SceneWithoutBreakablesNeverEnds) {
    RecorderWorld w({});
    // There is nothing to hit, so the handlers are called directly. A total of zero must yield
    // neither a fraction nor an end signal, even for a null report.
    w.recorder->HandleDestroyed(nullptr);
    w.recorder->RegisterEmpty(3);
    w.recorder->HandleKickEmpty();
    EXPECT_TRUE(w.fractions.empty());
    EXPECT_EQ(w.brokeAll, 0);
}

// A second report of the same death (a designer list wired on top of the recorder's own
// subscription, or a revived object breaking again) must not end the level twice.
TEST(BreakableRecorderTest, RepeatedReportOfADeathChangesNothing) {
    RecorderWorld w(Chairs(1));
    BreakableObject* chair = w.breakables[0].get();
    Hit(chair, 1);
    // The direct call stands for a second subscription; restoring the health and hitting again
    // produces a real second death.
    w.recorder->HandleDestroyed(chair);
    chair->Stats()->ResetHealth();
    Hit(chair, 1);
    EXPECT_EQ(w.fractions.size(), 1u);
    EXPECT_EQ(w.brokeAll, 1);
    EXPECT_EQ(w.channelRaises, 1);
    EXPECT_EQ(LevelWorld::Stored("LevelCount"), 1);
}

// The last counted breakable wins the level inside the killing hit.
TEST(BreakableRecorderTest, LastBreakableWinsTheLevel) {
    RecorderWorld w(Chairs(2));
    auto* level = w.world.Current().level;
    Hit(w.breakables[0].get(), 1);
    EXPECT_FALSE(level->HeroIsWin());
    Hit(w.breakables[1].get(), 1);
    // No frame is stepped after the hit, so a win put off to a later frame would fail here.
    EXPECT_TRUE(level->HeroIsWin());
    EXPECT_EQ(LevelWorld::Stored("TotalDamage"), 2);
    EXPECT_EQ(LevelWorld::Stored("LevelSave"), 2);
}

}  // namespace
