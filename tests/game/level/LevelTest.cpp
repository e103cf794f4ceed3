/*
 * Runs the level controller inside whole scenes, from the first frame until it leaves for another
 * level, and checks what it stores, plays, shows, raises and reports. A test makes a LevelWorld,
 * puts stored values and scene settings in place, then calls Open, which builds the scene and runs
 * its first frame. Wins come from invoking the recorder's OnBrokeAll, other outcomes from calling
 * the level or sending it a message. The pointers in a LevelScene belong to one loaded scene, so a
 * test that works on after a reload calls Current again or watches a Ref. Sounds are checked by
 * comparing mixer voice counts.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/level/GameEventListener.h"
#include "tests/game/level/LevelWorld.h"

using engine::LogLevel;
using hs_test::LevelScene;
using hs_test::LevelWorld;
using Quillfence::GameMeta::Level;

namespace {

// Counts raises of a channel through a listener in the scene.
struct ChannelProbe {
    // Keeps adding up across scenes: a hook attaches the probe again in each scene it builds, and
    // nothing resets the count.
    int raises = 0;
    void Attach(engine::Scene& scene, New_Logic::Events::GameEvent* channel) {
        auto* go = engine::GameObject::CreateIn(scene, "Probe");
        auto* listener = go->AddComponent<New_Logic::Events::GameEventListener>();
        listener->Event = channel;
        // The handler holds this probe's address, so the probe must neither move nor go away while
        // the channel can still be raised.
        listener->Response.AddListener([this] { ++raises; });
    }
};

// Steps until the active scene is `index` (or gives up).
bool ReachScene(LevelWorld& world, int index) {
    // The result is false when the limit of 20 runs out before the index is reached, so callers
    // have to check it.
    return world.rt.StepUntil([&] { return world.ActiveIndex() == index; }, 20, LevelWorld::kDt);
}

// Steps until `old` is gone (its scene was replaced).
bool Replaced(LevelWorld& world, engine::Ref<Level> old) {
    // Watches the object and not the build index, because a retry loads the same index again and
    // ActiveIndex() would not change. A Ref turns false once its object is destroyed, which a raw
    // pointer cannot show.
    return world.rt.StepUntil([&] { return !old; }, 20, LevelWorld::kDt);
}

TEST(LevelTest, FirstFrameSavesTheSceneAndWiresTheScreens) {
    LevelWorld world;
    LevelScene s = world.Open(4);
    ASSERT_NE(s.level, nullptr);
    EXPECT_EQ(Level::CurrentLevel.get(), s.level);
    // The save is the scene's own build index, written while the level opens and without any win.
    EXPECT_EQ(LevelWorld::Stored("LevelSave"), 4);

    // Retry replaces whatever the reload button had; the final screen's buttons lead on.
    s.reload->Press();
    EXPECT_TRUE(s.loadImage->isPlaying());
    ASSERT_TRUE(Replaced(world, s.level));
    EXPECT_EQ(world.ActiveIndex(), 4);
    // The new scene is in place, but the frame that wires its buttons still has to run. Current()
    // is then asked again, because the pointers in s belong to the scene that was replaced.
    world.rt.Step(LevelWorld::kDt);
    s = world.Current();
    s.next->Press();
    EXPECT_TRUE(ReachScene(world, 5));
}

TEST(LevelTest, TotalDamageStartsFromTheStore) {
    LevelWorld world;
    // The level takes the total over while it opens, so the value has to be in the store before
    // Open.
    world.Store("TotalDamage", 120);
    LevelScene s = world.Open(2);
    EXPECT_EQ(s.level->TotalDamage, 120);
    EXPECT_EQ(s.level->LevelDamage, 0);
}

TEST(LevelTest, MissingRecorderStopsTheFirstFrame) {
    LevelWorld world;
    world.withRecorder = false;
    LevelScene s = world.Open(1);
    EXPECT_TRUE(world.log.HasFragment(LogLevel::Error, "NULL RECORDER"));
    // The loop warning comes later in the first frame than the recorder check, so its absence
    // shows that the frame stopped there.
    EXPECT_FALSE(world.log.HasFragment(LogLevel::Warning, "LevelLoop:"));
    EXPECT_EQ(LevelWorld::Stored("LevelSave"), 1);  // stored before the check
    EXPECT_FALSE(s.level->HeroIsWin());
}

// A level whose jingle wiring is missing says which reference it lacks and plays on silently:
// the rest of the first frame runs, and a game over, a win and a loss still count and still
// raise the channels that open the final screen.
TEST(LevelTest, MissingJingleWiringIsReportedAndTheLevelPlaysOn) {
    for (const char* field : {"_levelSoundList", "_levelAudio"}) {
        SCOPED_TRACE(field);
        // With only the sound list missing, the audio source is still wired and can play the data
        // asset's clips. With the source missing, nothing can sound.
        const bool withAudio = std::string(field) == "_levelSoundList";
        LevelWorld world;
        ChannelProbe ended, lost;
        world.extraContent = [&](int, engine::Scene& scene) {
            // The hook runs after the level has been built and wired, so clearing the field here
            // is not overwritten.
            for (engine::GameObject* root : scene.GetRootGameObjects())
                if (auto* level = root->GetComponent<Level>())
                    hs_test::SetField(level, field, hs_test::RefTo(nullptr));
            ended.Attach(scene, &world.onGameEnded);
            lost.Attach(scene, &world.onGameLoose);
        };
        LevelScene s = world.Open(3);
        EXPECT_TRUE(world.log.HasFragment(LogLevel::Error, std::string(field) + " is not set"));
        EXPECT_TRUE(world.log.HasFragment(LogLevel::Warning, "LevelLoop:"));
        const size_t before = world.Voices();
        // GameOver plays nothing but the jingle, and the jingle needs both the list and the
        // source, so the count stays the same in both rounds.
        s.level->GameOver(nullptr);
        EXPECT_EQ(world.Voices(), before);
        // Only the data asset's clips sound, and only with the level's audio source.
        s.recorder->OnBrokeAll.Invoke();
        // GameOver has not raised the end channel: the single raise counted below comes from the
        // win.
        EXPECT_TRUE(s.level->HeroIsWin());
        EXPECT_EQ(ended.raises, 1);
        EXPECT_EQ(world.Voices(), before + (withAudio ? 1 : 0));
        // Scene 3 was won, so the save moves on to 3 + 1 = 4.
        EXPECT_EQ(LevelWorld::Stored("LevelSave"), 4);
        // A loss after a win is still carried out in full: it raises the end channel a second time
        // and adds its own clip.
        s.level->Loose();
        EXPECT_TRUE(s.level->HeroIsLose());
        EXPECT_EQ(ended.raises, 2);
        EXPECT_EQ(lost.raises, 1);
        EXPECT_EQ(world.Voices(), before + (withAudio ? 2 : 0));
    }
}

// The channel is raised while the level opens and only from a stored loop of 2 upwards: 0 and 1
// give no raise, 2 and 3 give one. The last row repeats loop 2 without a channel; nothing is
// raised, yet the warning is logged, so the missing channel does not stop the first frame.
TEST(LevelTest, LevelLoopChannelFromTheSecondLoop) {
    struct Row {
        int storedLoop;
        bool withChannel;
        int raises;
    };
    for (const Row& row :
         {Row{0, true, 0}, Row{1, true, 0}, Row{2, true, 1}, Row{3, true, 1}, Row{2, false, 0}}) {
        SCOPED_TRACE(row.storedLoop);
        LevelWorld w;
        ChannelProbe probe;
        w.withLoopChannel = row.withChannel;
        // Attaches to the world's channel even when the level was given none, so the last row
        // proves that the level did not raise it.
        w.extraContent = [&](int, engine::Scene& scene) { probe.Attach(scene, &w.onLevelLoop); };
        w.Store("LevelLoop", row.storedLoop);
        w.Open(3);
        EXPECT_EQ(probe.raises, row.raises);
        EXPECT_TRUE(w.log.Has(LogLevel::Warning, "LevelLoop:" + std::to_string(row.storedLoop)));
    }
}

TEST(LevelTest, StartGameFiresOnce) {
    LevelWorld world;
    ChannelProbe probe;
    world.extraContent = [&](int, engine::Scene& scene) {
        probe.Attach(scene, &world.onGameStart);
    };
    LevelScene s = world.Open(1);
    int started = 0;
    s.level->StartGameEvent.Add([&] { ++started; });
    s.level->StartGame();
    // The second call must change nothing: the code event and the scene channel both stay at one.
    s.level->StartGame();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(probe.raises, 1);
}

// Stored keys and level fields after a win, by scene index, last-level flag and stored values.
TEST(LevelTest, WinWritesProgress) {
    struct Row {
        int index;
        bool last;
        int storedLoop, storedCount;
        int save, loopAfter, loopField, countAfter;
    };
    // Two separate rules decide the wrap. The loop goes up only on the scene flagged last, while
    // the save wraps by build index: winning 10 stores 1, but winning 5 stores 6 although 5 is
    // flagged last. The last row therefore ends with loop 3 + 1 = 4, save 5 + 1 = 6 and count 4 +
    // 1 = 5.
    const Row rows[] = {
        {3, false, 1, 1, 4, 1, 0, 2},
        {9, false, 2, 7, 10, 2, 0, 8},
        {10, true, 1, 10, 1, 2, 2, 11},
        {5, true, 3, 4, 6, 4, 4, 5},  // whichever scene the designer marks last
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        LevelWorld w;
        // Level scenes start at index 1, so 0 matches none of them and no scene is flagged last.
        w.lastLevelIndex = row.last ? row.index : 0;
        w.Store("LevelLoop", row.storedLoop);
        w.Store("LevelCount", row.storedCount);
        LevelScene s = w.Open(row.index);
        // Set by hand after opening, so the 77 found in the store below must have been written by
        // the win.
        s.level->TotalDamage = 77;
        s.recorder->OnBrokeAll.Invoke();
        EXPECT_TRUE(s.level->HeroIsWin());
        EXPECT_TRUE(s.level->IsGameEnded());
        EXPECT_EQ(w.Stored("LevelSave"), row.save);
        EXPECT_EQ(w.Stored("LevelLoop"), row.loopAfter);
        EXPECT_EQ(w.Stored("LevelCount"), row.countAfter);
        EXPECT_EQ(w.Stored("TotalDamage"), 77);
        // The field does not mirror the store: it stays 0 after an ordinary win although the
        // stored loop is 1 or 2, and is filled only when the last level raises the loop.
        EXPECT_EQ(s.level->LevelLoop, row.loopField);
        EXPECT_EQ(s.level->LevelCount, row.countAfter);
    }
}

TEST(LevelTest, WinShowsTheWinScreenAndRaisesTheEndChannel) {
    LevelWorld world;
    ChannelProbe ended;
    world.extraContent = [&](int, engine::Scene& scene) {
        ended.Attach(scene, &world.onGameEnded);
    };
    LevelScene s = world.Open(2);
    bool wonSeen = false;
    // Reads the flag from within the event, because subscribers rely on the win being recorded
    // before they are called.
    s.level->WinEvent.Add([&] { wonSeen = s.level->HeroIsWin(); });
    s.level->LevelDamage = 25;
    s.recorder->OnBrokeAll.Invoke();
    EXPECT_TRUE(wonSeen);
    // Find serves as the visibility check here: a closed screen is not found, as the loss test
    // below shows for LoseImage.
    EXPECT_TRUE(engine::GameObject::Find("WinImage") != nullptr);
    EXPECT_EQ(engine::GameObject::Find("WinDamage")->GetComponent<engine::Text>()->text(), "25");
    EXPECT_EQ(ended.raises, 1);
}

// The jingle flag is shared: after the lose jingle a win plays only the data asset's clip.
TEST(LevelTest, OneJinglePerLevel) {
    for (const bool lostFirst : {false, true}) {
        SCOPED_TRACE(lostFirst);
        LevelWorld world;
        LevelScene s = world.Open(1);
        // Opening a level may already have started voices, so only the difference from this
        // reading counts.
        const size_t before = world.Voices();
        if (lostFirst) {
            s.level->GameOver(nullptr);
            EXPECT_EQ(world.Voices(), before + 1);
        }
        s.recorder->OnBrokeAll.Invoke();
        // Both rounds reach the same sum by different ways. Without a loss the win adds two
        // voices, jingle and clip; after the loss one voice is already there and the win adds only
        // its clip.
        EXPECT_EQ(world.Voices(), before + 2);  // one jingle and the data asset's win clip
        // An earlier game over does not keep the win from counting: the level count still goes
        // from nothing to 1.
        EXPECT_EQ(world.Stored("LevelCount"), 1);
    }
}

TEST(LevelTest, GameOverRunsTheJingleBeforeOtherSubscribers) {
    LevelWorld world;
    LevelScene s = world.Open(1);
    size_t voicesSeen = 0;
    const size_t before = world.Voices();
    engine::Transform* part = nullptr;
    s.level->GameOverEvent.Add([&](engine::Transform* t) {
        // The count is taken inside the handler, so it shows what was already playing when this
        // subscriber's turn came. The level's own handler must have subscribed earlier, while the
        // level opened.
        voicesSeen = world.Voices();
        part = t;
    });
    s.level->GameOver(s.level->transform());
    EXPECT_EQ(voicesSeen, before + 1);
    // The transform given to GameOver reaches the subscribers unchanged.
    EXPECT_EQ(part, s.level->transform());
}

TEST(LevelTest, LooseRaisesBothChannelsAndKeepsTheScreenClosed) {
    LevelWorld world;
    ChannelProbe ended, lost;
    world.extraContent = [&](int, engine::Scene& scene) {
        ended.Attach(scene, &world.onGameEnded);
        lost.Attach(scene, &world.onGameLoose);
    };
    LevelScene s = world.Open(1);
    const size_t before = world.Voices();
    s.level->Loose();
    EXPECT_TRUE(s.level->HeroIsLose());
    EXPECT_TRUE(s.level->IsGameEnded());
    EXPECT_EQ(ended.raises, 1);
    EXPECT_EQ(lost.raises, 1);
    // One voice, although the jingle list is wired here: the same increase as without the list, so
    // Loose adds the data asset's clip and no jingle.
    EXPECT_EQ(world.Voices(), before + 1);
    EXPECT_EQ(engine::GameObject::Find("LoseImage"), nullptr);
}

// Winning on the last build index continues with index 1, and the finish report carries the
// win's numbers.
TEST(LevelTest, NextLevelAfterTheLastWrapsToTheFirst) {
    LevelWorld world;
    // Each stored value differs from the others or changes with the win, so the report can show
    // where its numbers come from. The win raises the count and the loop from 1 to 2, while
    // levelTry stays 6.
    world.Store("LevelCount", 1);
    world.Store("LevelLoop", 1);
    world.Store("levelTry", 6);
    LevelScene s = world.Open(10);
    s.recorder->OnBrokeAll.Invoke();
    // Half a second of play, to be reported as 0 whole seconds.
    world.rt.StepFrames(30, LevelWorld::kDt);
    int loadingShown = 0;
    std::vector<float> progress;
    s.level->OnLevelLoading.Add([&] { ++loadingShown; });
    s.level->OnLevelLoadingInProgress.Add([&](float p) { progress.push_back(p); });
    int activations = 0;
    s.level->OnLevelFinishedLoading.Add([&](engine::AsyncOperation& op) {
        ++activations;
        // The load must have got at least this far before the level announces that it is finished.
        EXPECT_GE(op.progress(), 0.9f);
    });
    s.level->NextLevel();
    // Raised inside NextLevel itself, before any further step.
    EXPECT_EQ(loadingShown, 1);
    EXPECT_TRUE(s.loadImage->isPlaying());
    ASSERT_EQ(s.analytics->finished.size(), 1u);
    const hs_test::FinishEvent& e = s.analytics->finished[0];
    // The report's field names do not follow the stored keys: levelNumber carries the LevelCount
    // after the win, 2, and levelCount carries levelTry, 6. The completed list holds the same 6.
    EXPECT_EQ(e.levelNumber, 2);
    EXPECT_EQ(e.levelName, "Level10");
    EXPECT_EQ(e.levelCount, 6);
    EXPECT_EQ(e.levelLoop, 2);
    EXPECT_EQ(e.result, "win");
    EXPECT_EQ(e.time, 0);  // about half a second played
    EXPECT_EQ(s.analytics->completed, std::vector<int32_t>{6});
    EXPECT_TRUE(ReachScene(world, 1));
    // From here only locals are read, since the level that filled them has been replaced.
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), 0.0f);
    EXPECT_EQ(activations, 1);
}

TEST(LevelTest, FinishReportCountsWholeSecondsOfPlay) {
    LevelWorld world;
    LevelScene s = world.Open(3);
    world.rt.StepFrames(150, LevelWorld::kDt);  // 2.5 s more
    s.level->NextLevel();
    ASSERT_EQ(s.analytics->finished.size(), 1u);
    // Seconds are cut off, not rounded: 2.5 s and the few frames spent opening would round to 3
    // but are reported as 2.
    EXPECT_EQ(s.analytics->finished[0].time, 2);
    EXPECT_EQ(s.analytics->finished[0].levelLoop, 0);
}

// A skip-level reward leaves without a win: nothing of the win is stored or reported.
TEST(LevelTest, SkipWithoutWin) {
    LevelWorld world;
    // Must come after the world is made, because its constructor resets the timer's statics.
    AdsTimer::Finished = true;
    LevelScene s = world.Open(6);
    s.ads->interstitialReady = true;
    // Puts the level into the state it has after showing an ad, so the next call leaves even
    // though the gate is open and another ad is ready.
    s.level->loadNextLevel = true;
    s.level->NextLevel();
    ASSERT_EQ(s.analytics->finished.size(), 1u);
    // The number comes from the level count that a win fills in; without a win it stays 0.
    EXPECT_EQ(s.analytics->finished[0].levelNumber, 0);
    EXPECT_EQ(s.analytics->finished[0].levelLoop, 0);
    EXPECT_EQ(s.analytics->finished[0].result, "win");
    // HasKey tells a key that was never written from one that was written as 0.
    EXPECT_FALSE(engine::PlayerStore::HasKey("LevelCount"));
    EXPECT_FALSE(engine::PlayerStore::HasKey("TotalDamage"));
    EXPECT_TRUE(ReachScene(world, 7));
    // The next scene stores its own index in its first frame, which has not run yet when it
    // becomes active.
    world.rt.Step(LevelWorld::kDt);
    EXPECT_EQ(LevelWorld::Stored("LevelSave"), 7);
}

// With the gate open and an interstitial ready, the first call only shows the ad; the second
// (the dismissal) leaves. Within the interval, or with no ad ready, the first call leaves.
TEST(LevelTest, InterstitialHandshakeOnNextLevel) {
    struct Row {
        bool gateOpen;
        bool ready;
        bool firstCallLeaves;
    };
    for (const Row& row :
         {Row{true, true, false}, Row{false, true, true}, Row{true, false, true}}) {
        SCOPED_TRACE(testing::Message() << row.gateOpen << row.ready);
        LevelWorld w;
        LevelScene s = w.Open(2);
        AdsTimer::Finished = row.gateOpen;
        s.ads->interstitialReady = row.ready;
        int loading = 0;
        s.level->OnLevelLoading.Add([&] { ++loading; });
        s.level->NextLevel();
        // The overlay event comes with every call, also with the one that only shows the ad, hence
        // 1 here and 2 after the second call.
        EXPECT_EQ(loading, 1);
        EXPECT_EQ(s.level->loadNextLevel, !row.firstCallLeaves);
        EXPECT_EQ(s.analytics->finished.size(), row.firstCallLeaves ? 1u : 0u);
        if (!row.firstCallLeaves) {
            // Gives a load that was started too early time to show itself.
            w.rt.StepFrames(10, LevelWorld::kDt);
            EXPECT_EQ(w.ActiveIndex(), 2);
            s.level->NextLevel();
            EXPECT_EQ(loading, 2);
            // The flag must be cleared when leaving, or it would still say that an ad is pending.
            EXPECT_FALSE(s.level->loadNextLevel);
            EXPECT_EQ(s.analytics->finished.size(), 1u);
        }
        EXPECT_TRUE(w.rt.StepUntil([&] { return w.ActiveIndex() == 3; }, 20, LevelWorld::kDt));
    }
}

TEST(LevelTest, InterstitialHandshakeOnRetry) {
    LevelWorld world;
    LevelScene s = world.Open(5);
    s.level->TotalDamage = 40;
    AdsTimer::Finished = true;
    s.ads->interstitialReady = true;
    s.level->Retry();
    EXPECT_TRUE(s.level->retryLevel);
    // The total is dropped on the first call, before the ad has been dismissed.
    EXPECT_EQ(s.level->TotalDamage, 0);
    const engine::Ref<Level> old(s.level);
    world.rt.StepFrames(10, LevelWorld::kDt);
    // Only the Ref can tell that nothing was reloaded, since index 5 would be active either way.
    EXPECT_TRUE(old);
    s.level->Retry();
    EXPECT_FALSE(s.level->retryLevel);
    EXPECT_TRUE(s.loadImage->isPlaying());
    // Retrying sends no finish report; only NextLevel does.
    EXPECT_TRUE(s.analytics->finished.empty());
    ASSERT_TRUE(Replaced(world, old));
    EXPECT_EQ(world.ActiveIndex(), 5);
}

// A second press while the next scene loads neither reports nor loads the level again.
TEST(LevelTest, LeavingTwiceLoadsOnce) {
    struct Row {
        const char* name;
        void (Level::*first)();
        void (Level::*second)();
        int target;
    };
    // The first press decides where the game goes: a retry followed by next stays on 2, and next
    // followed by a retry still goes to 3.
    const Row rows[] = {{"next, next", &Level::NextLevel, &Level::NextLevel, 3},
                        {"retry, retry", &Level::Retry, &Level::Retry, 2},
                        {"retry, next", &Level::Retry, &Level::NextLevel, 2},
                        {"next, retry without ads", &Level::NextLevel, &Level::RetryWithoutAds, 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LevelWorld world;
        LevelScene s = world.Open(2);
        int loads = 0;
        // Subscribed after Open, so the load that opened the level is not counted.
        const engine::Subscription counting =
            engine::SceneManager::sceneLoaded().Add([&](engine::Scene&) { ++loads; });
        (s.level->*row.first)();
        (s.level->*row.second)();
        // At most one, not exactly one, because the rows that begin with a retry report nothing.
        EXPECT_LE(s.analytics->finished.size(), 1u);
        world.rt.StepFrames(10, LevelWorld::kDt);
        // The handler refers to the local counter, so it has to be removed before this round ends.
        engine::SceneManager::sceneLoaded().Remove(counting);
        EXPECT_EQ(loads, 1);
        EXPECT_EQ(world.ActiveIndex(), row.target);
    }
}

// A next scene that fails to load leaves the level in place, and a later press tries again.
TEST(LevelTest, FailedLoadCanBeRetried) {
    LevelWorld world;
    LevelScene s = world.Open(4);
    // Scene 4 is already built, so this hook affects only later builds. The exception leaves the
    // builder in the middle of the load, which has to end as a logged error.
    world.extraContent = [](int index, engine::Scene&) {
        if (index == 5) {
            throw std::runtime_error("scenes/Level5.json: broken");
        }
    };
    s.level->NextLevel();
    world.rt.StepFrames(5, LevelWorld::kDt);
    EXPECT_EQ(world.ActiveIndex(), 4);
    EXPECT_TRUE(world.log.HasFragment(LogLevel::Error, "scenes/Level5.json: broken"));
    world.extraContent = nullptr;
    // Works only if the failed load also released the guard that ignores a second press.
    s.level->NextLevel();
    EXPECT_TRUE(ReachScene(world, 5));
}

TEST(LevelTest, RetryWithoutAdsSkipsTheGate) {
    LevelWorld world;
    LevelScene s = world.Open(8);
    AdsTimer::Finished = true;
    s.ads->interstitialReady = true;
    // Stands for a retry that is waiting for its ad; this way out has to clear the flag as well.
    s.level->retryLevel = true;
    const engine::Ref<Level> old(s.level);
    s.level->RetryWithoutAds();
    EXPECT_FALSE(s.level->retryLevel);
    ASSERT_TRUE(Replaced(world, old));
    EXPECT_EQ(world.ActiveIndex(), 8);
}

TEST(LevelTest, LeavingWithoutTheLoadOverlayIsAnError) {
    LevelWorld world;
    world.extraContent = [](int, engine::Scene& scene) {
        for (engine::GameObject* root : scene.GetRootGameObjects()) {
            // The level finds the overlay by its name, so renaming it is enough to make it
            // missing.
            if (root->name() == "loadImage") {
                root->SetName("somethingElse");
            }
        }
    };
    LevelScene s = world.Open(2);
    EXPECT_THROW(s.level->NextLevel(), std::runtime_error);
}

// The rifle player takes the bat player's place and becomes what the eye, the camera and the
// neighbour follow.
TEST(LevelTest, ChangePlayerSwapsTheCharacters) {
    LevelWorld world;
    world.withCharacters = true;
    LevelScene s = world.Open(1);
    engine::GameObject* bat = engine::GameObject::Find("Player");
    ASSERT_NE(bat, nullptr);
    // Copies taken before the swap, so that the rifle player is compared with where the bat player
    // stood.
    const engine::Vector3 position = bat->transform()->position();
    const engine::Quaternion rotation = bat->transform()->rotation();
    s.level->gameObject()->SendMessage("ChangePlayer");
    engine::GameObject* rifle = engine::GameObject::Find("Shoot Player");
    ASSERT_NE(rifle, nullptr);
    EXPECT_FALSE(bat->activeSelf());
    EXPECT_EQ(rifle->transform()->position(), position);
    EXPECT_TRUE(rifle->transform()->rotation() == rotation);
    // Reads a field by name through the class info. FindField also yields the class that declares
    // the field, and SelfOf turns the object into that class before the value is extracted. The
    // name must exist, as the result is used unchecked.
    auto aimOf = [](engine::Object* o, const char* field) {
        const engine::ClassInfo* owner = nullptr;
        const engine::FieldInfo* info = o->GetClassInfo().FindField(field, &owner);
        return info->extract(owner->SelfOf(o)).AsRef();
    };
    // The neighbour hides until play starts, so look among inactive objects too.
    auto* mover = engine::Object::FindObjectOfType<Quillfence::Enemies::EnemyMoverLogic>(true);
    auto* eye = engine::Object::FindObjectOfType<Quillfence::Enemies::EnemyEye>(true);
    ASSERT_NE(mover, nullptr);
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(aimOf(mover, "_aim"), rifle->transform());
    EXPECT_EQ(aimOf(eye, "_trigger"), rifle->transform());
}

// Being noticed opens the lose screen and starts the camera's swoop; it does not end the game.
TEST(LevelTest, NoiseOpensTheLoseScreen) {
    LevelWorld world;
    world.withCharacters = true;
    LevelScene s = world.Open(1);
    // Large damage is shortened on the screen: 12000 reads as 12.0k, while the 25 of the win test
    // is printed as it is.
    s.level->LevelDamage = 12000;
    s.level->gameObject()->SendMessage("Noise");
    EXPECT_TRUE(s.level->HeroIsNoised());
    EXPECT_FALSE(s.level->IsGameEnded());
    EXPECT_NE(engine::GameObject::Find("LoseImage"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("LoseDamage")->GetComponent<engine::Text>()->text(),
              "12.0k");
    auto* camera = engine::GameObject::Find("Camera");
    // The builder switches the camera to orthographic, so false here is the work of Noise.
    EXPECT_FALSE(camera->GetComponent<engine::Camera>()->orthographic());
    EXPECT_TRUE(camera->GetComponent<Quillfence::PlayerBehaviour::PlayerCamera>()->isPlayAnimation);
}

TEST(LevelTest, SetMessageShowsOnTheHud) {
    LevelWorld world;
    LevelScene s = world.Open(1);
    s.level->SetMessage("hello");
    EXPECT_EQ(engine::GameObject::Find("Message")->GetComponent<engine::Text>()->text(), "hello");
}

TEST(LevelTest, OperationsAreCallableByName) {
    LevelWorld world;
    LevelScene s = world.Open(1);
    const engine::ClassInfo& info = s.level->GetClassInfo();
    // Scenes and messages reach these operations by name, so renaming or unregistering one breaks
    // callers that the compiler cannot check.
    for (const char* name :
         {"SetMessage", "StartGame", "GameOver", "Loose", "Win", "Noise", "NextLevel", "Retry",
          "RetryWithoutAds", "ChangePlayer", "RegisterKickInLevel", "AddKickInLevel"}) {
        EXPECT_NE(info.FindMethod(name), nullptr) << name;
    }
    EXPECT_EQ(s.level->gameObject()->SendMessage("StartGame"), 1);
}

}  // namespace
