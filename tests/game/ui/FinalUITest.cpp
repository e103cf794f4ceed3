/*
 * Checks the panels that end a level: which one opens, what its label shows, what its buttons run
 * and when the play clock counts. Each test builds its own level world, calls the FinalUI methods
 * directly and looks up the panels and labels by object name. Initializator::noKalash is static
 * and outlives a world, so tests that check it set it first.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/level/Initializator.h"
#include "game/ui/FinalUI.h"
#include "tests/game/level/LevelWorld.h"

using hs_test::LevelScene;
using hs_test::LevelWorld;

namespace {

// Asks each FinalUI for a child of this name and returns the first hit, or null if there is none.
// Label() does not test for null, so its names must exist in the scene.
engine::GameObject* Panel(const char* name) {
    for (auto* ui : engine::Object::FindObjectsOfType<Quillfence::UIHandling::FinalUI>()) {
        if (engine::Transform* t = ui->transform()->Find(name)) {
            return t->gameObject();
        }
    }
    return nullptr;
}

std::string Label(const char* name) {
    return Panel(name)->GetComponent<engine::Text>()->text();
}

// One panel per level: whichever opens first stays.
TEST(FinalUITest, OpensOncePerLevel) {
    LevelWorld world;
    LevelScene s = world.Open(1);
    Initializator::noKalash = true;
    s.finalUI->levelGo = true;
    s.level->LevelDamage = 25;
    s.finalUI->ShowWin();
    EXPECT_TRUE(Panel("WinImage")->activeSelf());
    EXPECT_EQ(Label("WinDamage"), "25");
    EXPECT_FALSE(s.finalUI->levelGo);
    EXPECT_FALSE(Initializator::noKalash) << "the rifle may be offered from now on";

    // The damage is changed on purpose: a label still showing 25 proves that the later calls did
    // not even refresh the open panel.
    s.level->LevelDamage = 40;
    s.finalUI->ShowLoose();
    s.finalUI->ShowWin();
    EXPECT_FALSE(Panel("LoseImage")->activeSelf());
    EXPECT_EQ(Label("WinDamage"), "25");
}

TEST(FinalUITest, LosePanelShowsTheDamageAndKeepsTheRifleOffer) {
    struct Row {
        int damage;
        const char* shown;
    };
    // Covers the three forms of the damage text: zero keeps a decimal, small values are plain, and
    // 12000 / 1000 gives 12.0k. Every row needs a fresh world because a level opens one panel
    // only.
    for (const Row& row : {Row{0, "0.0"}, Row{25, "25"}, Row{12000, "12.0k"}}) {
        LevelWorld world;
        LevelScene s = world.Open(1);
        Initializator::noKalash = true;
        s.level->LevelDamage = row.damage;
        s.finalUI->ShowLoose();
        EXPECT_TRUE(Panel("LoseImage")->activeSelf());
        EXPECT_FALSE(Panel("WinImage")->activeSelf());
        EXPECT_EQ(Label("LoseDamage"), row.shown);
        EXPECT_TRUE(Initializator::noKalash);
        s.finalUI->ShowLoose();
        EXPECT_EQ(Label("LoseDamage"), row.shown);
    }
}

TEST(FinalUITest, ActionsReplaceTheWholeClickList) {
    LevelWorld world;
    LevelScene s = world.Open(1);
    int first = 0;
    int second = 0;
    s.finalUI->SetContinueAction([&] { ++first; });
    // The second action replaces the first, so one press raises only the second counter. The retry
    // button keeps a separate list.
    s.finalUI->SetContinueAction([&] { ++second; });
    s.next->Press();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    int retried = 0;
    s.finalUI->SetRetryAction([&] { ++retried; });
    s.retry->Press();
    EXPECT_EQ(retried, 1);
    EXPECT_EQ(second, 1);
}

// Played time counts while the level is played and rounds halves to even.
TEST(FinalUITest, PlayClockRoundsHalvesToEven) {
    LevelWorld world;
    LevelScene s = world.Open(1);
    EXPECT_FALSE(s.finalUI->levelGo);
    world.rt.StepFrames(4, 0.25f);
    EXPECT_EQ(s.finalUI->timerLevel, 0.0f);
    s.finalUI->levelGo = true;
    world.rt.StepFrames(10, 0.25f);
    EXPECT_EQ(s.finalUI->timerLevel, 2.5f);
    // 2.5 rounds down to the even 2 and, four frames later, 3.5 rounds up to the even 4. Rounding
    // halves up would give 3 first, and cutting off the fraction would give 3 last.
    EXPECT_EQ(s.finalUI->timeLev, 2);
    world.rt.StepFrames(4, 0.25f);
    EXPECT_EQ(s.finalUI->timeLev, 4);
    s.finalUI->ShowWin();
    world.rt.StepFrames(4, 0.25f);
    EXPECT_EQ(s.finalUI->timerLevel, 3.5f) << "stops when a panel opens";
}

}  // namespace
