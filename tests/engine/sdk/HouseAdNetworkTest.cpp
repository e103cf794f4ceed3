/*
 * Drives the house ad network through initialising, loading and showing, and compares the
 * callbacks it sends, written down as short strings in order of arrival. Time moves only when a
 * test steps the runtime, a quarter of a second a frame, so the test settings turn into exact
 * frame counts: 2 for a load, 8 for an interstitial, 16 for a rewarded ad. Network calls do not
 * run callbacks themselves; a later frame delivers them. The base fixture has no overlay and its
 * ads close themselves, while the derived one adds a screen, a pointer and a game button beneath
 * the ad.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SdkTestKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/render/RenderSystem.h"
#include "engine/sdk/HouseAdNetwork.h"
#include "engine/sdk/HouseAdOverlay.h"
#include "engine/sdk/SdkServices.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

using sdktest::HeadlessMode;
using sdktest::TestAdSettings;

// Expected strings are built with this function too, so the tests do not depend on the number
// behind a code.
std::string Code(AdErrorCode code) {
    return std::to_string(static_cast<int>(code));
}

/// The default house network of a runtime with the test settings; every callback is written
/// down as "<format>.<callback>[:<detail>]". Frames are a quarter of a second.
class HouseAds : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.25f;

    HouseAds() {
        SdkServices::Get().UseAdSettings(settings);
        // The cast reaches what the common interface lacks, such as the overlay, the live settings
        // and Close.
        network = dynamic_cast<HouseAdNetwork*>(&SdkServices::Get().ads());
        Record(*network);
    }

    void Record(AdNetwork& ads) {
        ads.sdkInitialized().Add([this](const AdSdkConfiguration&) { events.push_back("init"); });
        RecordFormat(ads.interstitial(), "i");
        // RecordFormat returns its argument, so the callbacks that only rewarded ads have can be
        // added to the same object. Interstitials have no displayed callback here, which is why no
        // expected list holds "i.displayed".
        auto& r = RecordFormat(ads.rewarded(), "r");
        r.displayed.Add([this](const std::string& u, const AdInfo&) { Note("r.displayed", u); });
        r.receivedReward.Add([this](const std::string& u, const AdReward& reward, const AdInfo&) {
            Note("r.reward", u);
            rewardAmount = reward.amount;
        });
    }
    // The callbacks both formats have, written down under the prefix `f`.
    template <class Callbacks>
    Callbacks& RecordFormat(Callbacks& c, const std::string& f) {
        // The prefix is copied into each lambda: the parameter refers to a temporary string that
        // is gone long before a callback runs.
        c.loaded.Add([this, f](const std::string& u, const AdInfo&) { Note(f + ".loaded", u); });
        c.loadFailed.Add([this, f](const std::string&, const AdErrorInfo& e) {
            // Failures note the code and leave the unit out, so a load of a foreign unit gives the
            // same string as a load of the right one.
            events.push_back(f + ".loadFailed:" + Code(e.code));
        });
        c.displayFailed.Add([this, f](const std::string&, const AdErrorInfo& e, const AdInfo&) {
            events.push_back(f + ".displayFailed:" + Code(e.code));
        });
        c.hidden.Add([this, f](const std::string& u, const AdInfo&) { Note(f + ".hidden", u); });
        c.revenuePaid.Add(
            [this, f](const std::string& u, const AdInfo&) { Note(f + ".revenue", u); });
        c.clicked.Add([this, f](const std::string& u, const AdInfo&) { Note(f + ".clicked", u); });
        return c;
    }
    /// Names the unit only when it is not the one of the callback's format.
    void Note(const std::string& what, const std::string& unit) {
        // The first letter of the callback name picks the unit to expect. "i.loaded" for the
        // interstitial unit stays as it is; for the rewarded unit it becomes
        // "i.loaded@ffeeddcc99887766" and no longer matches an expected list.
        const bool expected =
            unit == (what[0] == 'r' ? settings.rewardedAdUnitId : settings.interstitialAdUnitId);
        events.push_back(expected ? what : what + "@" + unit);
    }

    void Init() {
        network->SetSdkKey(settings.sdkKey);
        network->InitializeSdk();
        rt.Step(kFrame);
        ASSERT_EQ(events, std::vector<std::string>{"init"});
        // Cleared so that a test finds only the callbacks it causes itself.
        events.clear();
    }
    /// Loads both units and waits for them.
    void LoadBoth() {
        network->LoadInterstitial(settings.interstitialAdUnitId);
        network->LoadRewarded(settings.rewardedAdUnitId);
        // The latency is 0.5 s, which is two frames of 0.25 s. Both loads run side by side, so
        // they need no more than one.
        rt.StepFrames(2, kFrame);
        ASSERT_TRUE(network->IsInterstitialReady(settings.interstitialAdUnitId));
        ASSERT_TRUE(network->IsRewardedReady(settings.rewardedAdUnitId));
        events.clear();
    }
    // Whole strings are compared, so an entry with a foreign unit after "@" is not counted.
    int Count(const std::string& what) const {
        return static_cast<int>(std::count(events.begin(), events.end(), what));
    }

    Runtime rt;
    LogCapture log;
    AdSettings settings = TestAdSettings();
    // SdkServices owns the network. This pointer must not be used once InstallAds has put another
    // one in its place.
    HouseAdNetwork* network = nullptr;
    std::vector<std::string> events;
    int rewardAmount = 0;
};

TEST_F(HouseAds, InitialisesOnTheNextFrameAgainForEveryCall) {
    network->SetSdkKey(settings.sdkKey);
    network->InitializeSdk();
    // The state changes inside the call while the callback waits for the frame. App events differ:
    // they count as initialised only after the frame.
    EXPECT_TRUE(network->isInitialized());
    EXPECT_TRUE(events.empty()) << "callbacks never come from inside the call";
    rt.Step(kFrame);
    EXPECT_EQ(events, std::vector<std::string>{"init"});
    // A network that is already initialised answers again, so a subscriber that joins late and
    // calls this is not left waiting.
    network->InitializeSdk();
    rt.Step(kFrame);
    EXPECT_EQ(Count("init"), 2);
}

TEST_F(HouseAds, RefusesABadKeyWithoutLoggingIt) {
    struct Row {
        std::string key;
        const char* reason;
    };
    // The third key has the length of the right one, 40 + 46 = 86 characters, and so reaches the
    // comparison with it. The fourth has that length too, but its last character is refused before
    // any comparison.
    const std::vector<Row> rows = {
        {"", "not set"},
        {"abc-not-a-key", "malformed"},
        {std::string(86, 'Z'), "not this app's key"},
        {settings.sdkKey.substr(0, 85) + "!", "malformed"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.reason);
        // Each row must find its own reason in the log, not one left by the row before.
        log.Clear();
        network->SetSdkKey(row.key);
        network->InitializeSdk();
        rt.Step(kFrame);
        EXPECT_FALSE(network->isInitialized());
        EXPECT_TRUE(events.empty());
        EXPECT_TRUE(log.HasFragment(LogLevel::Error, row.reason));
        for (const auto& line : log.lines()) {
            // An empty string is found at position 0 of every message, so the search would fail
            // for the row without a key.
            if (!row.key.empty()) {
                EXPECT_EQ(line.message.find(row.key), std::string::npos);
            }
            // The expected key must stay out of the log as well, for instance in a message about
            // the mismatch.
            EXPECT_EQ(line.message.find(settings.sdkKey), std::string::npos);
        }
    }
}

TEST_F(HouseAds, LoadsAnswerOnceAfterTheLatencyAndReadyUnitsAnswerAgain) {
    Init();
    network->LoadInterstitial(settings.interstitialAdUnitId);
    network->LoadInterstitial(settings.interstitialAdUnitId);  // under way: answers once
    // One frame is 0.25 s, half of the latency: neither the ad nor a callback may be there yet.
    rt.Step(kFrame);
    EXPECT_FALSE(network->IsInterstitialReady(settings.interstitialAdUnitId));
    EXPECT_TRUE(events.empty());
    rt.Step(kFrame);
    EXPECT_EQ(events, std::vector<std::string>{"i.loaded"});
    EXPECT_TRUE(network->IsInterstitialReady(settings.interstitialAdUnitId));
    EXPECT_FALSE(network->IsRewardedReady(settings.rewardedAdUnitId));

    // A manager made later learns of the ad that is already there.
    network->LoadInterstitial(settings.interstitialAdUnitId);
    // A unit that is ready answers on the next frame, without waiting through the latency again.
    rt.Step(kFrame);
    EXPECT_EQ(events, (std::vector<std::string>{"i.loaded", "i.loaded"}));
    // One more second, twice the latency, would bring out a late answer to the doubled load above.
    rt.StepFrames(4, kFrame);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(HouseAds, FailedLoadsSayWhy) {
    struct Row {
        const char* name;
        bool initialise;
        std::string unit;
        float fillRate;
        int failLoads;
        AdErrorCode code;
    };
    // The first row has to stay first: the rows share one network, and once a later row has
    // initialised it nothing takes that back.
    const std::vector<Row> rows = {
        {"before initialisation", false, settings.rewardedAdUnitId, 1, 0,
         AdErrorCode::NotInitialized},
        {"unknown unit", true, "0123456789abcdef", 1, 0, AdErrorCode::UnknownAdUnit},
        {"the other format's unit", true, settings.interstitialAdUnitId, 1, 0,
         AdErrorCode::UnknownAdUnit},
        {"no fill", true, settings.rewardedAdUnitId, 0, 0, AdErrorCode::NoFill},
        {"injected", true, settings.rewardedAdUnitId, 1, 1, AdErrorCode::InjectedFailure},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        events.clear();
        // Runs for one row only, the first that asks for it. Init also clears the events, so its
        // own callback does not disturb the comparison.
        if (row.initialise && !network->isInitialized())
            Init();
        // These are the network's live settings, apart from the fixture's copy. Both values are
        // set for each row, so nothing is carried over from the last one.
        network->settings().fillRate = row.fillRate;
        network->settings().failLoads = row.failLoads;
        network->LoadRewarded(row.unit);
        // Three frames are 0.75 s, enough for a full latency. Comparing the whole list also shows
        // that a failure is reported once.
        rt.StepFrames(3, kFrame);
        EXPECT_EQ(events, std::vector<std::string>{"r.loadFailed:" + Code(row.code)});
        EXPECT_FALSE(network->IsRewardedReady(row.unit));
    }
}

TEST_F(HouseAds, InjectedLoadFailuresRunOutThenAdsLoad) {
    Init();
    network->settings().failLoads = 2;
    // Each load uses up one injected failure: the counter goes from 2 to 1 to 0, and the third
    // load succeeds.
    for (int attempt = 0; attempt < 3; ++attempt) {
        network->LoadInterstitial(settings.interstitialAdUnitId);
        rt.StepFrames(2, kFrame);
    }
    const std::string failed = "i.loadFailed:" + Code(AdErrorCode::InjectedFailure);
    EXPECT_EQ(events, (std::vector<std::string>{failed, failed, "i.loaded"}));
}

TEST_F(HouseAds, HeadlessInterstitialClosesItselfAfterItsCountdown) {
    Init();
    LoadBoth();
    network->ShowInterstitial(settings.interstitialAdUnitId);
    EXPECT_TRUE(network->isShowing());
    // The ad is spent as soon as it is shown, not when it closes, so the next one can be loaded
    // meanwhile.
    EXPECT_FALSE(network->IsInterstitialReady(settings.interstitialAdUnitId)) << "used up";
    EXPECT_EQ(network->overlay(), nullptr);
    EXPECT_FALSE(network->Close()) << "not while it counts down";
    rt.StepFrames(7, kFrame);  // 1.75 s of 2
    // Revenue is reported while the ad is still up and does not wait for its end.
    EXPECT_EQ(events, std::vector<std::string>{"i.revenue"});
    // The eighth frame completes the 2 s, and without a player to press anything the ad closes in
    // that same frame.
    rt.Step(kFrame);
    EXPECT_EQ(events, (std::vector<std::string>{"i.revenue", "i.hidden"}));
    EXPECT_FALSE(network->isShowing());
}

TEST_F(HouseAds, TheGameIsPausedWhileAnAdCoversIt) {
    Init();
    LoadBoth();
    // A scale other than 1 tells restoring the earlier value apart from simply resetting it to 1.
    Time::SetTimeScale(0.5f);
    const double before = Time::timeAsDouble();
    network->ShowRewarded(settings.rewardedAdUnitId);
    rt.StepFrames(10, kFrame);
    // Ten frames are 2.5 s of the 4 s countdown, and game time has not moved at all.
    EXPECT_EQ(Time::timeAsDouble(), before);
    rt.StepFrames(10, kFrame);
    // After 20 frames, 5 s in all, the ad is gone. Its countdown therefore cannot run on game
    // time, which stood still.
    ASSERT_FALSE(network->isShowing());
    EXPECT_EQ(Time::timeScale(), 0.5f);
    // The time scale is static, so it is set back for the tests that follow.
    Time::SetTimeScale(1.0f);
}

TEST_F(HouseAds, RewardComesOnlyAfterTheCountdownAndBeforeTheAdHides) {
    Init();
    LoadBoth();
    network->ShowRewarded(settings.rewardedAdUnitId);
    rt.StepFrames(15, kFrame);  // 3.75 s of 4
    EXPECT_EQ(events, (std::vector<std::string>{"r.displayed", "r.revenue"}));
    // The sixteenth frame reaches 4 s. The reward has to come before hidden, so that a game which
    // resumes on hidden already knows of it.
    rt.Step(kFrame);
    EXPECT_EQ(events,
              (std::vector<std::string>{"r.displayed", "r.revenue", "r.reward", "r.hidden"}));
    EXPECT_EQ(rewardAmount, 1);
    // Five more seconds would show a reward granted twice.
    rt.StepFrames(20, kFrame);
    EXPECT_EQ(Count("r.reward"), 1);
}

TEST_F(HouseAds, ShowsThatCannotDisplayFailAndGrantNothing) {
    Init();
    network->ShowRewarded(settings.rewardedAdUnitId);  // nothing loaded
    rt.Step(kFrame);
    EXPECT_EQ(events, std::vector<std::string>{"r.displayFailed:" + Code(AdErrorCode::AdNotReady)});

    LoadBoth();
    network->ShowInterstitial(settings.interstitialAdUnitId);
    network->ShowRewarded(settings.rewardedAdUnitId);  // the interstitial covers the game
    rt.Step(kFrame);
    // Being refused because another ad is up does not use up the loaded ad, as the next check
    // shows.
    EXPECT_EQ(Count("r.displayFailed:" + Code(AdErrorCode::AlreadyShowing)), 1);
    EXPECT_TRUE(network->IsRewardedReady(settings.rewardedAdUnitId)) << "kept for later";
    // Together with the step above this makes 11 frames or 2.75 s, past the interstitial's 2 s.
    rt.StepFrames(10, kFrame);
    ASSERT_FALSE(network->isShowing());

    events.clear();
    // Unlike the refusal above, an injected display failure spends the ad, so it has to be loaded
    // again.
    network->settings().failDisplays = 1;
    network->ShowRewarded(settings.rewardedAdUnitId);
    // Thirty frames are 7.5 s, well beyond the 4 s countdown, and the failure stays the only
    // callback: no revenue and no reward.
    rt.StepFrames(30, kFrame);
    EXPECT_EQ(events,
              std::vector<std::string>{"r.displayFailed:" + Code(AdErrorCode::InjectedFailure)});
    EXPECT_FALSE(network->IsRewardedReady(settings.rewardedAdUnitId)) << "used up";
}

TEST_F(HouseAds, CallbacksOfAReplacedNetworkAreDropped) {
    Init();
    network->LoadInterstitial(settings.interstitialAdUnitId);
    rt.StepFrames(1, kFrame);
    network->ShowInterstitial(settings.interstitialAdUnitId);  // queues a display failure
    // Two answers of the old network are still due, the load at half its latency and the display
    // failure. The new network is not recorded, so an event in the list could come only from the
    // old one.
    SdkServices::Get().InstallAds(
        std::make_unique<HouseAdNetwork>(settings, SdkServices::Get().mainThread()));
    // One second is enough for both pending answers to have arrived if they had survived the
    // exchange.
    rt.StepFrames(4, kFrame);
    EXPECT_TRUE(events.empty());
}

TEST(SdkCallbacks, AThrowingSubscriberIsLoggedAndTheOthersStillRun) {
    Runtime rt;
    LogCapture log;
    SdkCallback<int> callback;
    std::vector<int> heard;
    callback.Add([&](int v) { heard.push_back(v); });
    // It stands between the two others, so the 30 from the third subscriber proves that the
    // exception did not end the round.
    callback.Add([](int) { throw std::runtime_error("boom"); });
    callback.Add([&](int v) { heard.push_back(v * 10); });
    callback.Invoke(3);
    EXPECT_EQ(heard, (std::vector<int>{3, 30}));
    EXPECT_TRUE(log.HasFragment(LogLevel::Error, "boom"));
}

/// Windowed runs draw the ad over the game; the player closes it.
class HouseAdOverlays : public HouseAds {
protected:
    HouseAdOverlays() {
        // This sets the screen size from which closeAt is worked out; the two have to change
        // together.
        RenderSystem::Get().UseHeadless(1080, 1920);
        pointer = &rt.GetOrAdd<InputSystem>().Use<ScriptedPointer>();
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        // A game button under the whole screen.
        GameObject* hud = GameObject::Create("HUD");
        hud->AddComponent<RectTransform>();
        hud->AddComponent<Canvas>();
        GameObject* button = GameObject::Create("Everywhere");
        button->transform()->SetParent(hud->transform(), false);
        auto* r = button->AddComponent<RectTransform>();
        // Anchors at opposite corners and a size delta of zero stretch the button over its whole
        // parent. A tap that the ad lets through would therefore hit it wherever it lands.
        r->SetAnchorMin({0, 0});
        r->SetAnchorMax({1, 1});
        r->SetSizeDelta({0, 0});
        button->AddComponent<UiImage>();
        button->AddComponent<Button>()->onClick().AddListener([this] { ++gameClicks; });
    }
    void Tap(Vector2 at) {
        // The tap is scheduled for the coming frame, and nothing happens until the frames below
        // play it.
        pointer->Tap(pointer->nextFrame(), at);
        rt.StepFrames(2, kFrame);
    }

    // Takes effect after the base fixture has fetched the network and before a test shows an ad,
    // and the earlier mode comes back when the fixture is destroyed.
    HeadlessMode windowed{false};
    ScriptedPointer* pointer = nullptr;
    int gameClicks = 0;
    // The close button's centre: top right, 40 in and 60 down, 240 x 110.
    const Vector2 closeAt{1080 - 40 - 120, 1920 - 60 - 55};
};

TEST_F(HouseAdOverlays, InterstitialCanBeClosedOnlyAfterItsCountdown) {
    Init();
    LoadBoth();
    network->ShowInterstitial(settings.interstitialAdUnitId);
    HouseAdOverlay* overlay = network->overlay();
    ASSERT_NE(overlay, nullptr);
    // Held as a Ref because it tests false once the object is destroyed, which is checked after
    // closing.
    Ref<GameObject> root = overlay->root();
    EXPECT_EQ(root->scene(), &rt.persistentScene()) << "a scene switch must not take it away";
    EXPECT_FALSE(overlay->closeButton()->gameObject()->activeSelf());
    rt.Step(kFrame);
    // After one frame 1.75 s are left, and the text rounds up to 2.
    EXPECT_EQ(overlay->countdownText()->text(), "Close in 2");

    Tap({540, 300});  // the backdrop takes touches away from the game
    EXPECT_EQ(gameClicks, 0);
    // With the steps before, 13 frames or 3.25 s have passed, so the 2 s countdown is over and a
    // headless ad would have closed by now.
    rt.StepFrames(10, kFrame);
    EXPECT_EQ(Count("i.hidden"), 0) << "windowed ads wait for the player";
    EXPECT_TRUE(overlay->closeButton()->gameObject()->activeSelf());

    UiSystem::Get().Layout();
    // The point is (920, 1805), measured from the bottom left. The ray proves that the close
    // button lies there and on top before the tap relies on it.
    Graphic* hit = UiSystem::Get().Raycast(closeAt);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->gameObject()->name(), "Close");
    Tap(closeAt);
    rt.Step(kFrame);  // the callback comes on the frame after the click
    EXPECT_EQ(Count("i.hidden"), 1);
    EXPECT_FALSE(network->isShowing());
    EXPECT_FALSE(root) << "the overlay is gone";
    EXPECT_EQ(gameClicks, 0);
    // The same tap as before now reaches the game, so the earlier zero came from the ad and not
    // from a tap that missed.
    Tap({540, 300});
    EXPECT_EQ(gameClicks, 1);
}

TEST_F(HouseAdOverlays, ClosingARewardedAdEarlyForfeitsTheReward) {
    Init();
    LoadBoth();
    network->ShowRewarded(settings.rewardedAdUnitId);
    HouseAdOverlay* overlay = network->overlay();
    ASSERT_NE(overlay, nullptr);
    // A rewarded ad can be closed from the start, at the price of the reward, whereas an
    // interstitial hides the button until its countdown ends.
    EXPECT_TRUE(overlay->closeButton()->gameObject()->activeSelf());
    rt.StepFrames(4, kFrame);
    // Four frames are 1 s of the 4, which leaves 3.
    EXPECT_EQ(overlay->countdownText()->text(), "Reward in 3");
    overlay->adButton()->Press();
    overlay->closeButton()->Press();
    // The frames run past the end of the full countdown, so a reward that kept counting after the
    // close would show up here.
    rt.StepFrames(30, kFrame);
    EXPECT_EQ(events,
              (std::vector<std::string>{"r.displayed", "r.revenue", "r.clicked", "r.hidden"}));
}

TEST_F(HouseAdOverlays, RewardedAdStaysAfterTheRewardUntilClosed) {
    Init();
    LoadBoth();
    network->ShowRewarded(settings.rewardedAdUnitId);
    // This is 6 s, 2 s after the countdown ended: the reward is granted at once, but hiding waits
    // for the player.
    rt.StepFrames(24, kFrame);
    EXPECT_EQ(Count("r.reward"), 1);
    EXPECT_EQ(Count("r.hidden"), 0);
    EXPECT_EQ(network->overlay()->countdownText()->text(), "Reward earned!");
    // Close stands in for the player's press; hidden follows one frame later, and closing must not
    // grant the reward again.
    EXPECT_TRUE(network->Close());
    rt.Step(kFrame);
    EXPECT_EQ(events.back(), "r.hidden");
    EXPECT_EQ(Count("r.reward"), 1);
}

}  // namespace
}  // namespace engine
