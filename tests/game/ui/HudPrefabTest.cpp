#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/haptics/Haptics.h"
#include "engine/render/RenderSystem.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/SdkServices.h"
#include "engine/storage/PlayerStore.h"
#include "engine/storage/ScopedPlayerStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMesh.h"
#include "game/level/GameEvent.h"
#include "game/level/Level.h"
#include "game/services/AdsTimer.h"
#include "game/services/GameSettings.h"
#include "game/ui/RewardView.h"
#include "game/ui/UI.h"
#include "tests/game/ui/HudWorld.h"

namespace fs = std::filesystem;

namespace {

/// Level scenes that carry the shipped HUD prefab (tests/game/ui/data/HudLevel.json), loaded
/// through the asset database from the repository's content folder.
class HudPrefab : public ::testing::Test {
protected:
    // The timer fields are static and would carry over from an earlier test. Rendering, ad
    // settings and the asset root are set before the scene loads, since its components start up
    // with them. A failed assertion here keeps the test body from running.
    void SetUp() override {
        AdsTimer::Timer = 0.0f;
        AdsTimer::Finished = false;
        engine::RenderSystem::Get().UseHeadless(1080, 1920);
        engine::SdkServices::Get().UseAdSettings(hud_test::TestAdSettings());
        engine::SdkServices::Get().UseAnalyticsOutput({});
        const fs::path level = fs::path(HS_SOURCE_DIR) / "tests/game/ui/data/HudLevel.json";
        // Every index of the build list points to the same file, so whichever level number is
        // loaded brings up this HUD.
        std::vector<std::string> scenes(11, level.string());
        engine::SceneManager::SetBuildList(scenes);
        engine::AssetDatabase::SetDefaultRoot(fs::path(HS_SOURCE_DIR) / "assets");
        engine::AssetDatabase::InstallSceneLoader();
        engine::SceneManager::LoadScene(1);
        rt.StepFrames(2, kDt);
        ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex(), 1);
        ui = engine::Object::FindObjectOfType<UI>();
        ASSERT_NE(ui, nullptr);
    }
    // The loader is global and would otherwise still serve later tests that build their scenes in
    // another way.
    void TearDown() override { engine::SceneManager::SetSceneLoader({}); }

    // Passing true includes inactive objects, which is needed to find panels that are closed. With
    // duplicate names the first match wins.
    static engine::GameObject* Named(const std::string& name) {
        for (engine::Transform* t : engine::Object::FindObjectsOfType<engine::Transform>(true))
            if (t->gameObject()->name() == name)
                return t->gameObject();
        return nullptr;
    }
    template <class T>
    static T* On(const std::string& name) {
        // Gives null both for a missing object and for a missing component; the tests follow the
        // result directly, so the names must match the prefab.
        engine::GameObject* g = Named(name);
        return g != nullptr ? g->GetComponent<T>() : nullptr;
    }

    static constexpr float kDt = 1.0f / 30.0f;
    engine::Runtime rt;
    engine::ScopedPlayerStore store;
    // Created with the fixture, before SetUp runs, so messages logged while the scene loads are
    // captured too.
    engine::LogCapture log;
    UI* ui = nullptr;
};

TEST_F(HudPrefab, LoadsWithEveryPartWiredAndWithoutErrors) {
    EXPECT_FALSE(log.HasFragment(engine::LogLevel::Error, "is not set"))
        << "a HUD part is not wired";
    EXPECT_FALSE(log.HasFragment(engine::LogLevel::Info, "AdsManager: no"));
    EXPECT_FALSE(log.HasFragment(engine::LogLevel::Info, "RewardView on"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(On<engine::Text>("Percent")->text(), "0%");
    EXPECT_EQ(On<engine::Text>("DamageLbl")->text(), "0.0");
    EXPECT_FALSE(Named("Kalash")->activeSelf()) << "no level won yet";
    Quillfence::GameMeta::Level::CurrentLevel->GetRecorder()->OnBroke.Invoke(0.5f);
    EXPECT_EQ(On<engine::Text>("Percent")->text(), "50%");
}

// Before play and during it, the booster opens the whole offer, and the decline closes it and
// brings the bar back.
TEST_F(HudPrefab, TheBoosterOpensTheOfferAndTheDeclineClosesIt) {
    for (const bool duringPlay : {false, true}) {
        SCOPED_TRACE(duringPlay ? "during play" : "before play");
        engine::SceneManager::LoadScene(1);
        rt.StepFrames(2, kDt);
        if (duringPlay) {
            Quillfence::GameMeta::Level::CurrentLevel->StartGame();
            rt.StepFrames(6, kDt);
            ASSERT_FALSE(Named("ShooterPanel")->activeSelf());
        }
        // The rewarded-ad channel slides the booster in.
        rt.StepUntil(
            [] {
                return engine::SdkServices::Get().ads().IsRewardedReady(
                    hud_test::TestAdSettings().rewardedAdUnitId);
            },
            60, kDt);
        rt.StepFrames(30, kDt);
        EXPECT_EQ(On<engine::Text>("DebugRewarded")->text(), "Rewarded ready");
        EXPECT_GT(On<engine::RectTransform>("Booster")->anchoredPosition().x, 0.0f);

        On<engine::Button>("Booster")->Press();
        EXPECT_TRUE(Named("RewardPanel")->activeInHierarchy());
        EXPECT_TRUE(Named("StartShooterMode")->activeInHierarchy());
        EXPECT_TRUE(Named("Kalash")->activeInHierarchy());
        EXPECT_FALSE(Named("Progress")->activeSelf());
        rt.StepFrames(70, kDt);
        ASSERT_TRUE(Named("NoThanks")->activeInHierarchy());
        On<engine::Button>("NoThanks")->Press();
        EXPECT_TRUE(Named("Progress")->activeInHierarchy());
        rt.StepFrames(20, kDt);
        EXPECT_EQ(Named("UI Canvas")->GetComponent<engine::Canvas>()->renderMode(),
                  engine::RenderMode::ScreenSpaceOverlay);
        EXPECT_NEAR(Named("RewardPanel")->transform()->localScale().x, 0.0f, 1e-3f) << "closed";
    }
}

// When the level ends the booster slides away and the damage counter leaves the score to the
// final screen.
TEST_F(HudPrefab, TheEndOfTheLevelPutsTheBoosterAndTheCounterAway) {
    rt.StepUntil(
        [] {
            return engine::SdkServices::Get().ads().IsRewardedReady(
                hud_test::TestAdSettings().rewardedAdUnitId);
        },
        60, kDt);
    rt.StepFrames(30, kDt);
    ASSERT_GT(On<engine::RectTransform>("Booster")->anchoredPosition().x, 0.0f);
    Quillfence::GameMeta::Level::CurrentLevel->Loose();
    rt.StepFrames(30, kDt);
    EXPECT_LT(On<engine::RectTransform>("Booster")->anchoredPosition().x, 0.0f);
    EXPECT_FALSE(Named("DamagePanel")->activeSelf());
}

// From the second loop of the houses on, a banner says so as the level opens.
TEST_F(HudPrefab, ANewRoundIsAnnouncedFromTheSecondLoop) {
    for (const int loop : {1, 2}) {
        SCOPED_TRACE(loop);
        engine::PlayerStore::SetInt("LevelLoop", loop);
        engine::SceneManager::LoadScene(1);
        rt.StepFrames(30, kDt);  // 1 s
        EXPECT_EQ(Named("LoopBanner")->transform()->localScale().x > 0.5f, loop == 2);
        rt.StepFrames(90, kDt);
        EXPECT_NEAR(Named("LoopBanner")->transform()->localScale().x, 0.0f, 1e-3f);
    }
}

TEST_F(HudPrefab, ShowsTheHouseNumberAndPlaysItsMusic) {
    engine::PlayerStore::SetInt("LevelCount", 3);
    engine::SceneManager::LoadScene(1);
    rt.StepFrames(2, kDt);
    EXPECT_EQ(On<engine::Text>("LevelLabel")->text(), "LEVEL 3");
    auto* music = On<engine::AudioSource>("HouseMusic");
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->music() && music->loop() && music->isPlaying());

    // Silent while an ad covers the game, back when it has gone.
    engine::AdNetwork& ads = engine::SdkServices::Get().ads();
    const std::string unit = hud_test::TestAdSettings().rewardedAdUnitId;
    ASSERT_TRUE(rt.StepUntil([&] { return ads.IsRewardedReady(unit); }, 60, kDt));
    ads.ShowRewarded(unit);
    rt.StepFrames(1, kDt);
    ASSERT_TRUE(ads.isShowing());
    EXPECT_TRUE(music->mute());
    ASSERT_TRUE(rt.StepUntil([&] { return !ads.isShowing(); }, 600, kDt));
    rt.StepFrames(1, kDt);
    EXPECT_FALSE(music->mute());
    EXPECT_TRUE(music->isPlaying());
}

// The pause button holds game time behind the panel; each switch goes to the store and the
// mixer at once; resume gives the time back. Losing the window's focus pauses too.
TEST_F(HudPrefab, PauseHoldsTheGameAndKeepsTheChoices) {
    auto label = [](const char* button) {
        return Named(button)
            ->transform()
            ->Find("Label")
            ->gameObject()
            ->GetComponent<engine::Text>()
            ->text();
    };
    EXPECT_FALSE(Named("PausePanel")->activeSelf());
    On<engine::Button>("Pause")->Press();
    rt.StepFrames(3, kDt);
    EXPECT_TRUE(Named("PausePanel")->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_EQ(label("Sound"), "SOUND  ON");

    On<engine::Button>("Sound")->Press();
    On<engine::Button>("Vibration")->Press();
    EXPECT_EQ(label("Sound"), "SOUND  OFF");
    EXPECT_EQ(label("Music"), "MUSIC  ON");
    EXPECT_EQ(label("Vibration"), "VIBRATION  OFF");
    EXPECT_EQ(engine::PlayerStore::GetInt(GameSettings::kSoundKey, 1), 0);
    EXPECT_EQ(engine::PlayerStore::GetInt(GameSettings::kVibrationKey, 1), 0);
    EXPECT_TRUE(rt.GetOrAdd<engine::AudioSystem>().mixer().muted());

    On<engine::Button>("Resume")->Press();
    rt.StepFrames(2, kDt);
    EXPECT_FALSE(Named("PausePanel")->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);

    // The next house starts with the choices made.
    rt.GetOrAdd<engine::AudioSystem>().mixer().SetMuted(false);
    engine::SceneManager::LoadScene(1);
    rt.StepFrames(2, kDt);
    EXPECT_TRUE(rt.GetOrAdd<engine::AudioSystem>().mixer().muted());

    engine::Application::SetFocused(false);
    engine::Application::SetFocused(true);  // lost and back between two frames
    rt.StepFrames(1, kDt);
    EXPECT_TRUE(Named("PausePanel")->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);

    // Leaving the house while paused does not freeze the next one.
    engine::SceneManager::LoadScene(1);
    rt.StepFrames(2, kDt);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    // The end card has its own buttons: no pause over it.
    Quillfence::GameMeta::Level::CurrentLevel->Loose();
    engine::Application::SetFocused(false);
    rt.StepFrames(1, kDt);
    engine::Application::SetFocused(true);
    EXPECT_FALSE(Named("PausePanel")->activeSelf());
}

// A short pulse for each frame with a scoring hit, a long one when the player is caught; none
// with the vibration switched off.
TEST_F(HudPrefab, HitsAndBeingCaughtVibrate) {
    for (const bool vibration : {true, false}) {
        SCOPED_TRACE(vibration);
        GameSettings::SetVibration(vibration);
        engine::SceneManager::LoadScene(1);
        rt.StepFrames(2, kDt);
        const auto& played = rt.GetOrAdd<engine::Haptics>().played();
        const size_t before = played.size();
        Quillfence::GameMeta::Level& level = *Quillfence::GameMeta::Level::CurrentLevel;
        level.LevelDamage += 5;
        rt.StepFrames(1, kDt);
        rt.StepFrames(3, kDt);  // no new hit, no new pulse
        level.Loose();
        rt.StepFrames(3, kDt);
        if (!vibration) {
            EXPECT_EQ(played.size(), before);
            continue;
        }
        ASSERT_EQ(played.size(), before + 2);
        EXPECT_LT(played[before].seconds, played[before + 1].seconds);
        EXPECT_FLOAT_EQ(played[before + 1].strength, 1.0f);
    }
}

TEST_F(HudPrefab, ShooterModeLeavesWhenPlayStarts) {
    Quillfence::GameMeta::Level::CurrentLevel->StartGame();  // raises the game-start channel
    rt.StepFrames(6, kDt);                                   // 200 ms
    EXPECT_FALSE(Named("ShooterPanel")->activeSelf());
    EXPECT_FALSE(Named("StartShooterMode")->activeSelf());
}

TEST_F(HudPrefab, RewardLabelsFloatUpFadeInHoldAndFadeOut) {
    engine::GameObject* label = engine::Object::Instantiate(
        engine::AssetDatabase::Current().LoadPrefab("prefabs/ui/RewardLabel.json"));
    // The starting height of 2 is the base for the last check: the label ends at 3.2, a rise of
    // 1.2 units.
    label->transform()->SetPosition({1, 2, 3});
    label->SetActive(true);
    auto* text = label->GetComponent<engine::TextMesh>();
    label->GetComponent<RewardView>()->UpdateView(12);
    EXPECT_EQ(text->text(), "12");
    rt.StepFrames(9, kDt);  // 0.3 s: faded in, holding
    EXPECT_FLOAT_EQ(text->color().a, 1.0f);
    // With the 9 frames before, 69 frames or 2.3 s have passed, enough for the hold, the fade-out
    // and the whole rise.
    rt.StepFrames(60, kDt);
    EXPECT_FLOAT_EQ(text->color().a, 0.0f);
    EXPECT_NEAR(label->transform()->position().y, 3.2f, 1e-3f);
}

// The pool hands out the label shown longest ago, also while it still holds: shown again, it
// holds its whole time before fading, not what was left of the last one.
TEST_F(HudPrefab, RewardLabelShownAgainWhileHoldingHoldsItsWholeTime) {
    engine::GameObject* label = engine::Object::Instantiate(
        engine::AssetDatabase::Current().LoadPrefab("prefabs/ui/RewardLabel.json"));
    label->SetActive(true);
    auto* text = label->GetComponent<engine::TextMesh>();
    auto* view = label->GetComponent<RewardView>();
    view->UpdateView(12);
    rt.StepFrames(9, kDt);  // 0.3 s: faded in, holding
    view->UpdateView(7);
    rt.StepFrames(13, kDt);  // 0.43 s: faded in again (0.15 s) and still within the hold
    EXPECT_FLOAT_EQ(text->color().a, 1.0f);
    rt.StepFrames(30, kDt);
    EXPECT_FLOAT_EQ(text->color().a, 0.0f);
}

}  // namespace
