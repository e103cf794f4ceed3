/*
 * Checks a tip that appears the first time the player comes near one of several places, goes away
 * after its time and is remembered in the player store. The fixture wires one hint with the player
 * out of reach; tests move the player, step quarter-second frames and read the panel and the
 * stored key. The second test builds its own hint for each row, since what is stored and whether
 * the player is active must be settled before that hint's first frame.
 */
#include <gtest/gtest.h>

#include "UiTestKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/storage/PlayerStore.h"
#include "engine/storage/ScopedPlayerStore.h"
#include "game/ui/OnceHint.h"

namespace {

using engine::Vector3;
using uitest::RefTo;
using uitest::SetField;

/// Two hiding places at x = 0 and x = 10, a 2 m radius, a tip held 1 s; frames of 0.25 s.
class Tip : public ::testing::Test {
protected:
    static constexpr float kDt = 0.25f;

    Tip() {
        player = engine::GameObject::Create("Player");
        panel = engine::GameObject::Create("Panel");
        engine::GameObject* a = engine::GameObject::Create("Zone A");
        engine::GameObject* b = engine::GameObject::Create("Zone B");
        b->transform()->SetPosition(Vector3(10, 0, 0));
        // 5 m from Zone A and further from Zone B, so the first frame finds nothing within the 2 m
        // radius.
        player->transform()->SetPosition(Vector3(0, 0, 5));
        hint = engine::GameObject::Create("Hint")->AddComponent<OnceHint>();
        SetField(hint, "_player", RefTo(player->transform()));
        SetField(hint, "_places",
                 engine::Value::Array{RefTo(a->transform()), RefTo(b->transform())});
        SetField(hint, "_radius", 2.0f);
        SetField(hint, "_showTime", 1.0f);
        SetField(hint, "_key", "HideTipShown");
        // The panel is created active, so finding it off after the first frame shows that the hint
        // itself hid it.
        SetField(hint, "_panel", RefTo(panel));
    }
    // Kept out of the constructor so that a test decides when the hint's first frame runs.
    void Start() { rt.Step(kDt); }
    void MoveTo(Vector3 at) { player->transform()->SetPosition(at); }

    engine::ScopedPlayerStore store;
    engine::Runtime rt;
    engine::GameObject* player = nullptr;
    engine::GameObject* panel = nullptr;
    OnceHint* hint = nullptr;
};

TEST_F(Tip, ShowsOnceNearAPlaceHidesAfterItsTimeAndIsRemembered) {
    Start();
    EXPECT_FALSE(panel->activeSelf()) << "hidden until the player comes near";
    EXPECT_FALSE(engine::PlayerStore::HasKey("HideTipShown"));

    // Height does not count: 2 m across the floor, high above, is near.
    MoveTo(Vector3(10, 7, 2));
    // The floor distance to Zone B is exactly 2, equal to the radius, so the edge counts as near.
    rt.Step(kDt);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(engine::PlayerStore::GetInt("HideTipShown"), 1);
    // Three frames make 0.75 s, inside the 1 s showing time; the next one reaches 1 s and must
    // hide the panel.
    rt.StepFrames(3, kDt);
    EXPECT_TRUE(panel->activeSelf());
    rt.Step(kDt);
    EXPECT_FALSE(panel->activeSelf()) << "put away after its time";

    // Right on Zone A, the other place: one showing uses up the tip for all its places.
    MoveTo(Vector3(0, 0, 0));
    rt.StepFrames(8, kDt);
    EXPECT_FALSE(panel->activeSelf()) << "never shown twice";
}

TEST_F(Tip, StaysAwayWhenFarAlreadyShownOrThePlayerIsInactive) {
    struct Row {
        const char* what;
        Vector3 at;
        bool shownBefore;
        bool playerActive;
    };
    for (const Row& row : {Row{"just beyond the radius", {0, 0, 2.01f}, false, true},
                           Row{"a store that remembers it", {0, 0, 0}, true, true},
                           Row{"a swapped-out player", {0, 0, 0}, false, false}}) {
        SCOPED_TRACE(row.what);
        // Clears what an earlier row stored. Otherwise the third row would pass because of the
        // second row's key and say nothing about the inactive player.
        engine::PlayerStore::DeleteKey("HideTipShown");
        if (row.shownBefore)
            engine::PlayerStore::SetInt("HideTipShown", 1);
        engine::GameObject* other = engine::GameObject::Create("Other Player");
        other->transform()->SetPosition(row.at);
        other->SetActive(row.playerActive);
        engine::GameObject* spot = engine::GameObject::Create("Spot");
        engine::GameObject* shown = engine::GameObject::Create("Shown");
        auto* tip = engine::GameObject::Create("Tip")->AddComponent<OnceHint>();
        SetField(tip, "_player", RefTo(other->transform()));
        SetField(tip, "_places", engine::Value::Array{RefTo(spot->transform())});
        SetField(tip, "_radius", 2.0f);
        SetField(tip, "_key", "HideTipShown");
        // The show time is left unset because no row may get as far as showing the tip.
        SetField(tip, "_panel", RefTo(shown));
        rt.StepFrames(4, kDt);
        EXPECT_FALSE(shown->activeSelf());
    }
}

}  // namespace
