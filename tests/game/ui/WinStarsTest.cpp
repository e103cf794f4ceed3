/*
 * Opens a shipped house headless, ends it through FinalUI and checks what the win card then shows.
 * One test loses a house several times before winning and compares the lit stars and the caption
 * with the number of tries. The other follows the confetti pieces over five seconds of frames.
 * Both go through OpenHouse, which loads the scene and steps it before looking up FinalUI, and
 * both work on the fixture's Runtime and player store.
 */
#include "game/ui/WinStars.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/render/RenderSystem.h"
#include "engine/storage/PlayerStore.h"
#include "engine/storage/ScopedPlayerStore.h"
#include "engine/ui/RectTransform.h"
#include "game/level/HouseTries.h"
#include "game/ui/FinalUI.h"
#include "game/ui/WinConfetti.h"
#include "tests/kit/ShippedAssets.h"

namespace {

// The win card of a shipped house: its stars tell the tries, and confetti falls on and
// around it.
class WinCard : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 30.0f;

    void SetUp() override {
        engine::RenderSystem::Get().UseHeadless(1080, 1920);
        kit::UseShippedLevel("Level1");
    }
    // The scene loader is static, so it is cleared here to keep it from reaching the next test.
    void TearDown() override { engine::SceneManager::SetSceneLoader({}); }

    Quillfence::UIHandling::FinalUI* OpenHouse() {
        engine::SceneManager::LoadScene(1);
        rt.StepFrames(2, kDt);
        return engine::Object::FindObjectOfType<Quillfence::UIHandling::FinalUI>();
    }
    // Gives the first object with this name, or null when there is none. The tests dereference the
    // result at once, so a renamed object in the scene crashes them instead of failing a check.
    static engine::GameObject* Named(const std::string& name) {
        for (engine::Transform* t : engine::Object::FindObjectsOfType<engine::Transform>(true))
            if (t->gameObject()->name() == name)
                return t->gameObject();
        return nullptr;
    }

    engine::Runtime rt;
    engine::ScopedPlayerStore store;
};

TEST_F(WinCard, StarsTellTheTriesAtTheHouse) {
    struct Row {
        int losses;
        int lit;
        const char* caption;
    };
    // The tries are the losses plus one: 4 losses make the win the fifth try, which lights one
    // star and reads "5 TRIES". The rows share one store, so the later rows also need the win
    // before them to have started the count afresh.
    for (const Row& row : {Row{0, 3, "FIRST TRY!"}, Row{1, 2, "2ND TRY"}, Row{4, 1, "5 TRIES"}}) {
        SCOPED_TRACE(row.losses);
        Quillfence::UIHandling::FinalUI* final = OpenHouse();
        ASSERT_NE(final, nullptr);
        for (int i = 0; i < row.losses; ++i) {
            final->ShowLoose();  // one per opening of the house
            // Loading the scene again replaces its objects, so the FinalUI from the previous
            // opening must not be used any more.
            final = OpenHouse();
        }
        final->ShowWin();
        rt.StepFrames(1, kDt);
        int lit = 0;
        for (engine::Transform* t : engine::Object::FindObjectsOfType<engine::Transform>()) {
            // A star counts as lit when its image is nearly opaque. An object named Star must
            // carry a UiImage, because the component is used without a check.
            if (t->gameObject()->name() == "Star")
                lit += t->gameObject()->GetComponent<engine::UiImage>()->color().a > 0.9f;
        }
        EXPECT_EQ(lit, row.lit);
        EXPECT_EQ(Named("Tries")->GetComponent<engine::Text>()->text(), row.caption);
    }
}

// Pieces fly above the card's top and beyond its sides as well as over it, and are gone a few
// seconds later.
TEST_F(WinCard, ConfettiRainsOnAndAroundTheCard) {
    Quillfence::UIHandling::FinalUI* final = OpenHouse();
    ASSERT_NE(final, nullptr);
    final->ShowWin();
    auto* confetti = engine::Object::FindObjectOfType<WinConfetti>();
    ASSERT_NE(confetti, nullptr);
    const engine::RectTransform* card = Named("Win")
                                            ->transform()
                                            ->Find("Card")
                                            ->gameObject()
                                            ->GetComponent<engine::RectTransform>();
    // The pieces' anchored positions are compared with half the card's size, which takes the
    // card's centre as their origin.
    const engine::Vector2 half = card->sizeDelta() * 0.5f;
    // The flags gather over the whole two seconds, so different pieces in different frames may
    // satisfy them.
    bool above = false, beside = false, over = false;
    for (int frame = 0; frame < 60; ++frame) {
        rt.Step(kDt);
        for (int i = 0; i < confetti->transform()->childCount(); ++i) {
            const engine::Transform* t = confetti->transform()->GetChild(i);
            // A piece that is switched off is not in the air, and its leftover position must not
            // set a flag.
            if (!t->gameObject()->activeSelf())
                continue;
            const engine::Vector2 p =
                t->gameObject()->GetComponent<engine::RectTransform>()->anchoredPosition();
            above = above || p.y > half.y;
            beside = beside || std::fabs(p.x) > half.x;
            over = over || (std::fabs(p.x) < half.x && std::fabs(p.y) < half.y);
        }
    }
    EXPECT_TRUE(above && beside && over);
    EXPECT_GT(confetti->flying(), 0u);
    // 60 frames watched and 90 more make 150, so the last piece must be gone within 5 s of the
    // win.
    rt.StepFrames(90, kDt);
    EXPECT_EQ(confetti->flying(), 0u);
}

}  // namespace
