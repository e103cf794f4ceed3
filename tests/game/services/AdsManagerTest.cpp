/*
 * Runs level scenes against a fake ad network, stepping game time by hand, and checks which ads
 * are requested, when, and what follows. A button press leads the scene's manager to ask for an
 * ad; the test then fires the network's callbacks, and the level is left, reloaded or given its
 * rifle. AdsTimer is static state shared across scenes: its gate opens at 30 seconds of play and
 * shuts when an interstitial is hidden. Open a scene before firing callbacks, because the handlers
 * belong to that scene's manager and the first loads start from the report that Open sends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakeAdNetwork.h"
#include "engine/core/Log.h"
#include "engine/sdk/SdkServices.h"
#include "game/level/GameEventListener.h"
#include "tests/game/ui/HudWorld.h"

namespace {

using hud_test::HudWorld;
using hud_test::LevelScene;
using services_test::FakeAdNetwork;

// Kept at namespace scope because the back-off test stores pointers to both ids in its table.
const std::string kInterstitial = hud_test::TestAdSettings().interstitialAdUnitId;
const std::string kRewarded = hud_test::TestAdSettings().rewardedAdUnitId;

/// Level scenes whose ads come from a network the test drives; frames are a quarter second.
class Ads : public ::testing::Test {
protected:
    // SdkServices owns the network after the move, so the raw pointer is taken first and is only
    // borrowed. The network is installed before a test opens its first scene, so that the managers
    // find this one.
    Ads() {
        auto network = std::make_unique<FakeAdNetwork>();
        fake = network.get();
        engine::SdkServices::Get().InstallAds(std::move(network));
        // Gives an opened scene its own pair of listeners, while the counts live in the fixture
        // and add up across scenes. Tests that loop over cases therefore set `granted` back to 0
        // themselves.
        world.extraContent = [this](int, engine::Scene& scene) {
            engine::GameObject* g = engine::GameObject::CreateIn(scene, "Listeners");
            for (auto* channel : {&world.onRewardedGranted, &world.onRewardedLoaded}) {
                auto* listener = g->AddComponent<New_Logic::Events::GameEventListener>();
                listener->Event = channel;
                // The listener captures this pointer by value: the local ends with the loop pass,
                // but the fixture member it points to stays.
                int* count = channel == &world.onRewardedGranted ? &granted : &loadedRaised;
                listener->Response.AddListener([count] { ++*count; });
            }
        };
    }
    /// Opens a level scene and reports the SDK initialised, as the network would.
    LevelScene Open(int index) {
        LevelScene s = world.Open(index);
        // Must follow the opening of the scene: a manager that has not subscribed yet would miss
        // the report, and its first loads would not start.
        fake->sdkInitialized().Invoke({});
        return s;
    }
    // Writing 30 into Timer is not enough, as Finished changes only when the timer runs, hence the
    // one frame. A failed ASSERT leaves this helper but not the test that called it.
    void OpenGate() {
        AdsTimer::Timer = 30.0f;
        world.Step(1);
        ASSERT_TRUE(AdsTimer::Finished);
    }
    /// Seconds of game time until the manager asks for `load` again.
    float SecondsUntil(const std::string& load) {
        // Counted before stepping, so that earlier requests of the same kind do not end the wait.
        // The limit of 70 s leaves room for the longest expected delay, 64 s.
        const int before = fake->Count(load);
        const float start = engine::Time::time();
        world.StepUntil([&] { return fake->Count(load) > before; }, 70.0f);
        return fake->Times(load).back() - start;
    }

    // Declared before `world`, whose initialiser uses the folder's path; members are built in this
    // order and destroyed in reverse.
    hud_test::TempFolder folder;
    HudWorld world{folder / "analytics.jsonl"};
    FakeAdNetwork* fake = nullptr;
    int granted = 0;
    int loadedRaised = 0;
};

TEST_F(Ads, StartTheSdkWithTheConfiguredKeyAndAnswerEachReportOnce) {
    Open(1);
    ASSERT_EQ(fake->keys.size(), 2u) << "the manager and the analytics handler";
    for (const auto& key : fake->keys)
        EXPECT_EQ(key, hud_test::TestAdSettings().sdkKey);
    EXPECT_EQ(fake->Count("init"), 2);
    EXPECT_EQ(fake->Count("loadInterstitial"), 1);
    EXPECT_EQ(fake->Count("loadRewarded"), 1);
    // The last call being for the rewarded unit shows that the rewarded load is requested after
    // the interstitial one.
    EXPECT_EQ(fake->calls.back().unit, kRewarded);

    fake->sdkInitialized().Invoke({});  // reported again: loads again, subscribes once
    EXPECT_EQ(fake->Count("loadInterstitial"), 2);
    EXPECT_EQ(fake->interstitial().loaded.count(), 1u);
    EXPECT_EQ(fake->rewarded().receivedReward.count(), 1u);
    // One report must give one log line. A handler subscribed twice by the repeated initialisation
    // would write two.
    fake->interstitial().loaded.Invoke(kInterstitial, {});
    int lines = 0;
    for (const auto& line : world.log.lines()) {
        lines += line.message == "Interstitial loaded" ? 1 : 0;
        // The SDK key must not turn up in any log line.
        EXPECT_EQ(line.message.find(hud_test::TestAdSettings().sdkKey), std::string::npos);
    }
    EXPECT_EQ(lines, 1);
}

// The delay doubles with each failure in a row, from 2 s up to a ceiling of 64 s reached at the
// sixth: 2, 4, 8, 16, 32, 64, 64, 64. A successful load puts the next delay back to 2 s. The two
// ad kinds are checked one after the other, each with its own callbacks.
TEST_F(Ads, FailedLoadsRetryWithExponentialBackOffThatASuccessResets) {
    Open(1);
    struct Row {
        const char* load;
        engine::SdkCallback<const std::string&, const engine::AdErrorInfo&>* failed;
        engine::SdkCallback<const std::string&, const engine::AdInfo&>* loaded;
        const std::string* unit;
    };
    const std::vector<Row> rows = {
        {"loadInterstitial", &fake->interstitial().loadFailed, &fake->interstitial().loaded,
         &kInterstitial},
        {"loadRewarded", &fake->rewarded().loadFailed, &fake->rewarded().loaded, &kRewarded},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.load);
        std::vector<float> delays;
        for (int attempt = 0; attempt < 8; ++attempt) {
            row.failed->Invoke(*row.unit, {engine::AdErrorCode::NoFill, "no fill"});
            delays.push_back(SecondsUntil(row.load));
        }
        // Exact comparison of floats works here because quarter-second frames and these delays are
        // all represented exactly in binary.
        EXPECT_EQ(delays, (std::vector<float>{2, 4, 8, 16, 32, 64, 64, 64}));
        row.loaded->Invoke(*row.unit, {});
        row.failed->Invoke(*row.unit, {engine::AdErrorCode::NoFill, "no fill"});
        EXPECT_EQ(SecondsUntil(row.load), 2.0f);
    }
}

// Counts in quarter-second frames: 119 frames make 29.75 s, and a further 0.15 s makes 29.9 s,
// still short of the 30 s limit. The second hide then starts the count from zero, so another 119
// frames leave the gate shut and the 120th, at exactly 30.0 s, opens it.
TEST_F(Ads, TheGateOpensAfterThirtySecondsOfPlaySinceTheLastInterstitial) {
    Open(1);
    fake->interstitial().hidden.Invoke(kInterstitial, {});  // play time counts from here
    world.Step(119);                                        // 29.75 s
    world.rt.Step(0.15f);                                   // 29.9 s
    EXPECT_FALSE(AdsTimer::Finished);

    fake->interstitial().hidden.Invoke(kInterstitial, {});
    EXPECT_FALSE(AdsTimer::Finished) << "shut at once";
    world.Step(119);
    EXPECT_FALSE(AdsTimer::Finished);
    world.Step(1);  // 30.0 s
    EXPECT_TRUE(AdsTimer::Finished);
    EXPECT_FLOAT_EQ(AdsTimer::Timer, 30.0f);
    world.Step(10);
    EXPECT_FLOAT_EQ(AdsTimer::Timer, 30.0f) << "the clock stops once the gate is open";
}

TEST_F(Ads, TheOneTimerOutlivesItsSceneAndPausesWithTheGame) {
    Open(1);
    world.Step(40);  // 10 s
    Open(2);
    // Both scenes could bring a timer, yet one must remain, or play time would be counted twice.
    // It keeps the 10 s from the first scene.
    EXPECT_EQ(engine::Object::FindObjectsOfType<AdsTimer>().size(), 1u);
    const float counted = AdsTimer::Timer;
    EXPECT_GE(counted, 10.0f);
    engine::Time::SetTimeScale(0.0f);
    // Twenty frames at time scale 0 add nothing; the four frames after the scale is restored add
    // exactly 1 s.
    world.Step(20);
    EXPECT_FLOAT_EQ(AdsTimer::Timer, counted);
    engine::Time::SetTimeScale(1.0f);
    world.Step(4);
    EXPECT_FLOAT_EQ(AdsTimer::Timer, counted + 1.0f);
}

// The order is fixed: loading screen at once, the ad a quarter second later, and the next level
// only after the ad is hidden. Hiding also requests the next interstitial and shuts the gate.
TEST_F(Ads, ContinuingThroughTheGateShowsTheInterstitialThenLeaves) {
    LevelScene s = Open(1);
    OpenGate();
    fake->interstitialReady = true;
    s.recorder->OnBrokeAll.Invoke();
    s.next->Press();
    EXPECT_TRUE(s.loadingScreen->activeSelf());
    EXPECT_TRUE(s.level->loadNextLevel);
    EXPECT_EQ(fake->Count("showInterstitial"), 0) << "a quarter second of real time first";
    world.Step(1);
    EXPECT_EQ(fake->Count("showInterstitial"), 1);
    EXPECT_EQ(fake->calls.back().unit, kInterstitial);
    world.Step(8);
    EXPECT_EQ(world.ActiveIndex(), 1) << "waits for the ad to close";

    fake->interstitial().hidden.Invoke(kInterstitial, {});
    EXPECT_TRUE(world.log.Has(engine::LogLevel::Info, "Interstitial dismissed"));
    EXPECT_EQ(fake->calls.back().what, "loadInterstitial");
    EXPECT_FALSE(AdsTimer::Finished);
    EXPECT_TRUE(world.StepUntil([&] { return world.ActiveIndex() == 2; }, 3.0f));
    // The clock restarted when the ad closed, so it holds only the few seconds the scene change
    // took, not the 30 from before.
    EXPECT_LT(AdsTimer::Timer, 5.0f);
    EXPECT_EQ(fake->Count("showInterstitial"), 1);
}

// An interstitial needs both an open gate and a ready ad. Each round takes away exactly one: first
// the timer stands at 29.25 s with an ad ready, then the gate is open with none ready.
TEST_F(Ads, LeavingWithTheGateShutOrNothingReadyGoesStraightOn) {
    for (bool gate : {false, true}) {
        SCOPED_TRACE(gate ? "nothing ready" : "gate shut");
        LevelScene s = Open(1);
        AdsTimer::Timer = gate ? 30.0f : 29.0f;
        world.Step(1);
        ASSERT_EQ(AdsTimer::Finished, gate);
        fake->interstitialReady = !gate;
        s.next->Press();
        EXPECT_TRUE(world.StepUntil([&] { return world.ActiveIndex() == 2; }, 3.0f));
    }
    EXPECT_EQ(fake->Count("showInterstitial"), 0);
}

TEST_F(Ads, RetryingThroughTheGateShowsTheInterstitialThenReloads) {
    LevelScene s = Open(3);
    OpenGate();
    fake->interstitialReady = true;
    s.retry->Press();
    EXPECT_TRUE(s.level->retryLevel);
    world.Step(4);
    EXPECT_EQ(fake->Count("showInterstitial"), 1);
    // The level index is 3 before and after a retry, so only a change of the CurrentLevel object
    // tells that the reload has happened.
    EXPECT_EQ(Quillfence::GameMeta::Level::CurrentLevel.get(), s.level);
    fake->interstitial().hidden.Invoke(kInterstitial, {});
    EXPECT_TRUE(world.StepUntil(
        [&] { return Quillfence::GameMeta::Level::CurrentLevel.get() != s.level; }, 3.0f));
    EXPECT_EQ(world.ActiveIndex(), 3);
}

// After a failed display the player stays in the level, even 2 s later, and has to press again.
// The ready flag is still true at the second press, so the final count of 1 shows that this press
// leaves without asking for another ad.
TEST_F(Ads, ADisplayFailureReloadsAndASecondPressLeaves) {
    LevelScene s = Open(1);
    OpenGate();
    fake->interstitialReady = true;
    s.next->Press();
    world.Step(1);
    fake->interstitial().displayFailed.Invoke(kInterstitial, {}, {});
    EXPECT_EQ(fake->calls.back().what, "loadInterstitial");
    world.Step(8);
    EXPECT_EQ(world.ActiveIndex(), 1);
    s.next->Press();
    EXPECT_TRUE(world.StepUntil([&] { return world.ActiveIndex() == 2; }, 3.0f));
    EXPECT_EQ(fake->Count("showInterstitial"), 1);
}

// Callbacks belong to the network, which outlives the scenes, so a manager must unsubscribe when
// its scene goes. After five scenes one handler per ad callback is left, and a hide or reward that
// nobody asked for changes no level and logs no error.
TEST_F(Ads, ManagersOfEarlierScenesNeverAnswer) {
    Open(1);
    for (int index = 2; index <= 5; ++index)
        Open(index);
    EXPECT_EQ(fake->interstitial().hidden.count(), 1u);
    EXPECT_EQ(fake->rewarded().receivedReward.count(), 1u);
    EXPECT_EQ(fake->sdkInitialized().count(), 2u) << "the current manager's two handlers";
    fake->interstitial().hidden.Invoke(kInterstitial, {});
    fake->rewarded().receivedReward.Invoke(kRewarded, {}, {});
    world.Step(8);
    EXPECT_EQ(world.ActiveIndex(), 5);
    EXPECT_EQ(world.log.Count(engine::LogLevel::Error), 0);
}

// The gate is open and an interstitial is ready throughout, so its count of 0 shows that a
// rewarded skip bypasses it. The level is left on the reward alone; the hide is never reported
// here.
TEST_F(Ads, ASkipRewardLeavesAtOnceWithoutTheInterstitial) {
    LevelScene s = Open(4);
    OpenGate();
    fake->interstitialReady = true;
    s.skipLevel->Press();  // nothing to watch yet
    world.Step(4);
    EXPECT_EQ(fake->Count("showRewarded"), 0);

    fake->rewardedReady = true;
    s.skipLevel->Press();
    world.Step(1);
    ASSERT_EQ(fake->Count("showRewarded"), 1);
    fake->rewarded().receivedReward.Invoke(kRewarded, {"reward", 1}, {});
    EXPECT_TRUE(world.log.Has(engine::LogLevel::Info, "Rewarded received"));
    EXPECT_TRUE(world.StepUntil([&] { return world.ActiveIndex() == 5; }, 3.0f));
    EXPECT_EQ(fake->Count("showInterstitial"), 0);
    EXPECT_EQ(HudWorld::Stored("LevelCount"), 0) << "no win was recorded";
}

// A hide without a reward does not settle the request, since the reward may still follow. Asking
// for the rifle replaces the pending skip, so the one reward that arrives grants the rifle and the
// player stays in level 1.
TEST_F(Ads, TheRifleComesWithTheRewardNotWithTheHide) {
    LevelScene s = Open(1);
    fake->rewardedReady = true;
    s.skipLevel->Press();
    world.Step(1);
    fake->rewarded().hidden.Invoke(kRewarded, {});  // closed before the reward
    s.shooterMode->Press();
    world.Step(1);
    EXPECT_EQ(fake->Count("showRewarded"), 2);
    EXPECT_EQ(granted, 0);
    fake->rewarded().receivedReward.Invoke(kRewarded, {"reward", 1}, {});
    EXPECT_EQ(granted, 1);
    EXPECT_TRUE(world.log.Has(engine::LogLevel::Info, "Rewarded succesfull!"));
    EXPECT_TRUE(s.rewardPart[0]->GetComponent<engine::Animation>()->isPlaying()) << "offer closed";
    world.Step(8);
    EXPECT_EQ(world.ActiveIndex(), 1) << "the abandoned skip does not ride on this reward";
}

// Networks do not promise whether the reward or the hide comes first: either way the reward
// asked for is paid once, and nothing else.
TEST_F(Ads, TheRewardIsPaidWhicheverOfRewardAndHideComesFirst) {
    struct Row {
        bool skip;
        bool hiddenFirst;
    };
    for (const Row row : {Row{true, true}, Row{true, false}, Row{false, true}, Row{false, false}}) {
        SCOPED_TRACE(std::string(row.skip ? "skip" : "rifle") +
                     (row.hiddenFirst ? ", hidden first" : ", reward first"));
        // One fixture serves all four rows, so the grant count is reset here and the recorded
        // calls are cleared at the end; otherwise the expected single show would fail from the
        // second row on.
        granted = 0;
        LevelScene s = Open(2);
        fake->rewardedReady = true;
        (row.skip ? s.skipLevel : s.shooterMode)->Press();
        world.Step(1);
        ASSERT_EQ(fake->Count("showRewarded"), 1);
        auto hide = [&] { fake->rewarded().hidden.Invoke(kRewarded, {}); };
        auto reward = [&] { fake->rewarded().receivedReward.Invoke(kRewarded, {"reward", 1}, {}); };
        if (row.hiddenFirst) {
            hide();
            reward();
        } else {
            reward();
            hide();
        }
        reward();  // a stray second report pays nothing more
        EXPECT_EQ(granted, row.skip ? 0 : 1);
        // StepUntil tells whether level 3 was reached within 3 s: true for a skip, while a rifle
        // reward must leave the player in level 2 for the whole wait.
        EXPECT_EQ(world.StepUntil([&] { return world.ActiveIndex() == 3; }, 3.0f), row.skip);
        fake->calls.clear();
    }
}

// Two quick taps each ask for the ad; the second looks once the first one's ad is on screen,
// which networks report as not ready. That must not cancel the first tap's reward.
TEST_F(Ads, TwoQuickTapsStillPayTheReward) {
    for (const bool skip : {true, false}) {
        SCOPED_TRACE(skip ? "skip" : "rifle");
        granted = 0;
        LevelScene s = Open(2);
        fake->rewardedReady = true;
        engine::Button* button = skip ? s.skipLevel : s.shooterMode;
        button->Press();
        // Steps shorter than a frame separate the two taps. When the show is counted, the first
        // tap is 0.3 s old and has asked, while the second is 0.2 s old and has not. The next 0.1
        // s lets the second look, with the ad now reported as not ready.
        world.rt.Step(0.1f);
        button->Press();
        world.rt.Step(0.2f);
        ASSERT_EQ(fake->Count("showRewarded"), 1);
        fake->rewardedReady = false;  // on screen
        world.rt.Step(0.1f);
        fake->rewarded().receivedReward.Invoke(kRewarded, {"reward", 1}, {});
        fake->rewarded().hidden.Invoke(kRewarded, {});
        EXPECT_EQ(fake->Count("showRewarded"), 1);
        EXPECT_EQ(granted, skip ? 0 : 1);
        EXPECT_EQ(world.StepUntil([&] { return world.ActiveIndex() == 3; }, 3.0f), skip);
        fake->calls.clear();
    }
}

// A level without a rifle player (the entity line) has no rifle to give: the booster that opens
// the offer is not shown, and the offer's button plays no ad, even a free one.
TEST_F(Ads, WithoutARiflePlayerTheRifleIsNotOffered) {
    for (const bool free : {false, true}) {
        SCOPED_TRACE(free);
        // Both flags are set before Open, because they shape the scene as it is built.
        world.withRiflePlayer = false;
        world.boosterFree = free;
        LevelScene s = Open(1);
        EXPECT_FALSE(s.ui->ShowBooster());
        fake->rewardedReady = true;
        fake->rewarded().loaded.Invoke(kRewarded, {});
        s.shooterMode->Press();
        world.Step(4);
        EXPECT_EQ(fake->Count("showRewarded"), 0);
        EXPECT_EQ(granted, 0);
    }
}

// The grant comes within the press itself, before any frame runs and with no rewarded ad ready.
// The second of stepping afterwards shows that no ad is requested late.
TEST_F(Ads, AFreeBoosterGrantsTheRifleWithoutAnAd) {
    world.boosterFree = true;
    LevelScene s = Open(1);
    EXPECT_TRUE(s.ads->IsBoosterFree());
    s.shooterMode->Press();
    EXPECT_EQ(granted, 1);
    EXPECT_TRUE(s.rewardPart[0]->GetComponent<engine::Animation>()->isPlaying());
    world.Step(4);
    EXPECT_EQ(fake->Count("showRewarded"), 0);
}

TEST_F(Ads, ButtonsKeepTheirDesignerCallsAndLoadedAdsRaiseTheChannel) {
    // Wraps the fixture's own content instead of replacing it: `inner` is a copy taken before the
    // assignment, and without calling it the listener behind `loadedRaised` would be missing.
    world.extraContent = [inner = world.extraContent](int index, engine::Scene& scene) {
        inner(index, scene);
        UI* ui = HudWorld::FindIn<UI>(scene);
        ui->skipLevelBut->onClick().persistentCalls.push_back({ui, "ShowRewardedBtn", false, {}});
    };
    LevelScene s = Open(1);
    fake->rewarded().loaded.Invoke(kRewarded, {});
    EXPECT_EQ(loadedRaised, 1);
    fake->rewardedReady = true;
    s.skipLevel->Press();
    EXPECT_EQ(s.rewardedState->text(), "Rewarded ready");
    world.Step(1);
    // The button carries a persistent call as well as the handler added in code, and one press
    // must still show one ad.
    EXPECT_EQ(fake->Count("showRewarded"), 1);
}

}  // namespace
