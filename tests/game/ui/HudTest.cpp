/*
 * Opens headless level scenes and checks what the HUD's texts, images, canvas and animations show
 * after events, direct calls and stepped time. Settings such as stored numbers, the static win
 * flag and the HudWorld switches go in before Open, so that the new scene is built and started
 * with them. Open then hands back a LevelScene of pointers, through which a test raises an event
 * or calls a UI method. Effects that take time are checked after a known number of frames, those
 * due at once with no frame between. After another Open, a test works with a fresh LevelScene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "HudWorld.h"
#include "engine/core/Runtime.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/TextMesh.h"
#include "game/destruction/BreakableObject.h"
#include "game/effects/AlphaEmersionFX.h"
#include "game/ui/RewardView.h"

namespace {

using hud_test::HudWorld;
using hud_test::LevelScene;
using hud_test::RefTo;
using hud_test::SetField;

// gtest builds a new fixture for each test, so stored values, log entries and scene switches start
// over every time.
class Hud : public ::testing::Test {
protected:
    // Declared before the world, which takes a path inside it while it is built. Members are
    // destroyed in reverse order, so the folder also outlives the world.
    hud_test::TempFolder folder;
    HudWorld world{folder / "analytics.jsonl"};
};

TEST_F(Hud, TheBarShowsTheProgressTruncatedToAWholePercent) {
    LevelScene s = world.Open(1);
    EXPECT_EQ(s.percent->text(), "0%");
    struct Row {
        float fraction;
        const char* text;
    };
    // 0.999 tells truncation from rounding: 99.9 would round to 100%. The fourth row gives a
    // fraction with a float error, 1 - 0.7 being slightly above 0.3, and must still read 30%. The
    // last row goes back to 0, so the bar must be able to fall as well.
    for (const Row row : {Row{0.5f, "50%"}, Row{1.0f, "100%"}, Row{0.999f, "99%"},
                          Row{1.0f - 7.0f / 10.0f, "30%"}, Row{0.0f, "0%"}}) {
        s.recorder->OnBroke.Invoke(row.fraction);
        EXPECT_EQ(s.percent->text(), row.text) << row.fraction;
        EXPECT_FLOAT_EQ(s.slider->value(), row.fraction);
    }
}

// The rifle shows off at level start after a win in this run with two levels stored, and only
// where a rifle player waits to take over.
TEST_F(Hud, TheRifleOfferShowsOnlyAfterAWinInThisRunWithTwoLevelsStored) {
    struct Row {
        int32_t levelCount;
        bool noKalash;
        bool offer;
        bool withRiflePlayer = true;
    };
    // Pairs of rows differ in one condition: a count of 1 or 2 after a win, 2 without or with a
    // win, 7 with or without the rifle player. Each condition is thus shown to hold the offer back
    // by itself.
    for (const Row row : {Row{1, false, false}, Row{2, true, false}, Row{2, false, true},
                          Row{7, false, true}, Row{0, false, false}, Row{7, false, false, false}}) {
        SCOPED_TRACE(::testing::Message() << row.levelCount << (row.noKalash ? " no win" : " won")
                                          << (row.withRiflePlayer ? "" : " no rifle"));
        HudWorld::Store("LevelCount", row.levelCount);
        // A static flag that outlives the scene, so every row sets it again before opening.
        Initializator::noKalash = row.noKalash;
        world.withRiflePlayer = row.withRiflePlayer;
        LevelScene s = world.Open(1);
        EXPECT_EQ(s.kalash->activeSelf(), row.offer);
        if (!row.offer) {
            EXPECT_EQ(s.canvas->renderMode(), engine::RenderMode::ScreenSpaceOverlay);
            continue;
        }
        EXPECT_EQ(s.canvas->renderMode(), engine::RenderMode::ScreenSpaceCamera);
        EXPECT_EQ(s.canvas->worldCamera(), engine::Camera::main());
        EXPECT_FLOAT_EQ(s.canvas->planeDistance(), 7.0f);
        // Nothing is called to close the offer: time alone must bring the canvas back to overlay.
        world.Step(2);  // 0.5 s
        EXPECT_EQ(s.canvas->renderMode(), engine::RenderMode::ScreenSpaceOverlay);
    }
}

TEST_F(Hud, TheDamageCounterIsCompact) {
    for (const auto& [stored, text] :
         std::vector<std::pair<int32_t, std::string>>{{0, "0.0"}, {1500, "1.5k"}, {7, "7"}}) {
        // Stored before the scene opens, because the label must show the total with no call to
        // UpdateDamage.
        HudWorld::Store("TotalDamage", stored);
        LevelScene s = world.Open(1);
        EXPECT_EQ(s.damage->text(), text);
    }
    LevelScene s = world.Open(1);
    // The last row left 7 in the store, so 2.5M can only come from the changed field, through
    // UpdateDamage.
    s.level->TotalDamage = 2500000;
    s.ui->UpdateDamage();
    EXPECT_EQ(s.damage->text(), "2.5M");
    s.ui->HideDamage();
    // Hiding switches off the label's parent, so the check looks there and not at the label.
    EXPECT_FALSE(s.damage->transform()->parent()->gameObject()->activeSelf());
}

TEST_F(Hud, TheBoosterButtonSlidesInOnceAndOutOnce) {
    // With frames of 0.125 s, eight steps make one second, the time these tests allow for a slide
    // in either direction.
    world.dt = 0.125f;
    LevelScene s = world.Open(1);
    const engine::Vector2 on{200, 0}, off{-200, 0};
    EXPECT_EQ(s.booster->anchoredPosition(), off);
    s.ui->HideRewardedBtn();  // nothing slid in yet
    world.Step(8);
    EXPECT_EQ(s.booster->anchoredPosition(), off);

    s.ui->ShowRewardedBtn();
    EXPECT_EQ(s.rewardedState->text(), "Rewarded ready");
    world.Step(8);
    EXPECT_EQ(s.booster->anchoredPosition(), on);
    // A slide started again from the off position would show as a wrong position one frame later.
    s.ui->ShowRewardedBtn();  // a second ready ad does not slide it again
    world.Step(1);
    EXPECT_EQ(s.booster->anchoredPosition(), on);

    s.ui->HideRewardedBtn();
    world.Step(8);
    EXPECT_EQ(s.booster->anchoredPosition(), off);
    // Shown and hidden with no frame between: the hide must win, and no slide in may be left
    // running.
    s.ui->ShowRewardedBtn();
    s.ui->HideRewardedBtn();
    world.Step(8);
    EXPECT_EQ(s.booster->anchoredPosition(), off);
}

TEST_F(Hud, HidingTheBoosterDuringItsSlideInStopsItThere) {
    world.dt = 0.125f;
    LevelScene s = world.Open(1);
    s.ui->ShowRewardedBtn();
    world.Step(2);
    s.ui->HideRewardedBtn();
    // No frame has run since the hide call, so the button must be at the full slid-in position at
    // once, 0.25 s after the slide began. The slide out then starts from there and ends at -200.
    EXPECT_EQ(s.booster->anchoredPosition(), engine::Vector2(200, 0));
    world.Step(8);
    EXPECT_EQ(s.booster->anchoredPosition(), engine::Vector2(-200, 0));
}

TEST_F(Hud, ALockedBoosterStaysOutAndAHiddenOneStaysOff) {
    LevelScene s = world.Open(1);
    // The lock is set before the show call, which must then leave the button off screen even after
    // two seconds.
    s.ui->RewardedLocked = true;
    s.ui->ShowRewardedBtn();
    world.Step(8);
    EXPECT_EQ(s.booster->anchoredPosition(), engine::Vector2(-200, 0));

    // Read while the scene is built, so it needs a new Open, and s is assigned again to point at
    // the new scene's objects.
    world.showBooster = false;
    s = world.Open(1);
    EXPECT_FALSE(s.booster->gameObject()->activeSelf());
    EXPECT_FALSE(s.ui->ShowBooster());
    s.ui->SetShowBooster(true);
    EXPECT_TRUE(s.booster->gameObject()->activeSelf());
}

TEST_F(Hud, TheOfferOpensWithTheDeclineControlLateUnlessTheBoosterIsFree) {
    for (bool free : {false, true}) {
        SCOPED_TRACE(free ? "free" : "for an ad");
        world.boosterFree = free;
        LevelScene s = world.Open(1);
        // The free sprite comes from the shared resources; without a free booster the image keeps
        // no sprite.
        EXPECT_EQ(s.rewardedImage->sprite(), free ? world.freeSprite.get() : nullptr);
        s.ui->EnableBoosterAd();
        EXPECT_EQ(s.canvas->renderMode(), engine::RenderMode::ScreenSpaceCamera);
        EXPECT_TRUE(s.kalash->activeSelf());
        EXPECT_FALSE(s.slider->gameObject()->activeSelf());
        EXPECT_TRUE(s.rewardPart[0]->activeSelf());
        EXPECT_FALSE(s.rewardPart[2]->activeSelf());
        // The decline control is due between 1.75 s and 2.25 s after the offer opens. The first
        // check falls before that, the second after it, and with a free booster it must still be
        // off.
        world.Step(7);  // 1.75 s
        EXPECT_FALSE(s.rewardPart[1]->activeSelf());
        world.Step(2);
        EXPECT_EQ(s.rewardPart[1]->activeSelf(), !free);

        s.ui->NoThanks();
        // Declining starts the closing animations and brings the bar back in the same call, while
        // the canvas gets two more frames, 0.5 s, to return to overlay. The world's animation clip
        // is also 0.5 s long.
        EXPECT_TRUE(s.rewardPart[0]->GetComponent<engine::Animation>()->isPlaying());
        EXPECT_TRUE(s.kalash->GetComponent<engine::Animation>()->isPlaying());
        EXPECT_TRUE(s.slider->gameObject()->activeSelf());
        world.Step(2);
        EXPECT_EQ(s.canvas->renderMode(), engine::RenderMode::ScreenSpaceOverlay);
    }
}

TEST_F(Hud, TheRifleSpinsEveryPhysicsStep) {
    LevelScene s = world.Open(1);
    const engine::Quaternion rifle = s.kalash->transform()->localRotation();
    const engine::Quaternion rays = s.rewardPart[3]->transform()->localRotation();
    world.Step(1);  // 0.25 s: 12 or 13 steps of 0.02 s
    const float turned = engine::Quaternion::Angle(rifle, s.kalash->transform()->localRotation());
    // The rays turn half as far as the rifle, 1 degree a step against 2. Comparing the two needs
    // no knowledge of how many steps ran.
    EXPECT_NEAR(turned / 2.0f,
                engine::Quaternion::Angle(rays, s.rewardPart[3]->transform()->localRotation()),
                1e-2f);
    // The step count is recovered from the angle: 24 degrees give 12 steps, 26 give 13. Rounding
    // and comparing back proves that the turn was a whole number of 2 degree steps.
    const float steps = std::round(turned / 2.0f);
    EXPECT_NEAR(turned, 2.0f * steps, 1e-2f) << "2 degrees a step";
    EXPECT_GE(steps, 12.0f);
}

TEST_F(Hud, LoadingScreenHintAndLevelNameFollowTheLevel) {
    LevelScene s = world.Open(3);
    EXPECT_EQ(s.levelName->text(), "Level3");
    // No frame runs between these events and their checks, so the listeners must act inside
    // Invoke.
    s.level->OnLevelLoading.Invoke();
    EXPECT_TRUE(s.loadingScreen->activeSelf());
    s.level->OnLevelLoadingInProgress.Invoke(0.45f);
    EXPECT_FLOAT_EQ(s.loadingBar->fillAmount(), 0.45f);

    auto* chair = engine::GameObject::Create("Chair")->AddComponent<BreakableObject>();
    s.recorder->OnEnableHint.Invoke(chair);
    EXPECT_EQ(s.indicator->Target(), chair->transform());
}

TEST_F(Hud, ShooterModeControlsLeaveShortlyAfterTheGameStarts) {
    LevelScene s = world.Open(1);
    // Calls StartGame by its name on the UI's object, so renaming that method would break this
    // test without a compile error.
    s.ui->gameObject()->SendMessage("StartGame");
    EXPECT_TRUE(s.shooterPanel->activeSelf());
    world.Step(1);
    EXPECT_FALSE(s.shooterPanel->activeSelf());
    EXPECT_FALSE(s.shooterMode->gameObject()->activeSelf());
}

TEST_F(Hud, AHudWithoutItsPartsStillCountsProgress) {
    // Runs at the end of the level's build, after the kit has wired the HUD and before its first
    // frame, so the UI starts up with these parts already taken away.
    world.extraContent = [](int, engine::Scene& scene) {
        UI* ui = HudWorld::FindIn<UI>(scene);
        ui->Kalash = nullptr;
        ui->goReward.clear();
        SetField(ui, "_boosterBtn", RefTo(nullptr));
        SetField(ui, "_audio", RefTo(nullptr));
    };
    LevelScene s = world.Open(1);
    // Seven names for four changes: the emptied reward list is reported as four entries, one for
    // each index.
    const char* missing[] = {"_audio",      "goReward[0]", "goReward[1]", "goReward[2]",
                             "goReward[3]", "Kalash",      "_boosterBtn"};
    for (const char* field : missing)
        EXPECT_TRUE(world.log.Has(engine::LogLevel::Error,
                                  std::string("UI on 'UI Canvas': ") + field + " is not set"))
            << field;
    s.recorder->OnBroke.Invoke(0.25f);
    EXPECT_EQ(s.percent->text(), "25%");
    s.ui->EnableBoosterAd();
    s.ui->NoThanks();
    s.ui->ShowRewardedBtn();
    // Five seconds of frames let delayed work from the offer, the decline and the slide run out,
    // so a late use of an unset part would show in the error count.
    world.Step(20);
    EXPECT_EQ(world.log.Count(engine::LogLevel::Error), static_cast<int>(std::size(missing)))
        << "each part is reported once and nothing else fails";
}

TEST_F(Hud, RewardLabelsShowTheirAmountAndFadeIn) {
    world.Open(1);
    engine::GameObject* label = engine::GameObject::Create("Reward");
    auto* text = label->AddComponent<engine::TextMesh>();
    // Starts fully transparent, so an alpha of 1 after three frames, 0.75 s, must come from the
    // effect.
    text->SetColor({1, 1, 1, 0});
    auto* fx = label->AddComponent<New_Logic::Tweens::AlphaEmersionFX>();
    SetField(fx, "_emersionSpeed", 0.5f);
    SetField(fx, "_graphic", RefTo(text));
    auto* view = label->AddComponent<RewardView>();
    view->UpdateView(25);
    EXPECT_EQ(text->text(), "25");
    world.Step(3);
    EXPECT_FLOAT_EQ(text->color().a, 1.0f);

    // A view with no TextMesh beside it must log an error naming its object and carry on.
    auto* bare = engine::GameObject::Create("Bare")->AddComponent<RewardView>();
    bare->UpdateView(3);
    EXPECT_TRUE(
        world.log.Has(engine::LogLevel::Error, "RewardView on 'Bare': no TextMesh on its object"));
}

}  // namespace
