/*
 * Plays a whole level through its real input path: a scripted pointer drags the joystick and taps
 * buttons, and the runtime advances frame by frame. The fixture loads the scene, finds the player
 * and the neighbour, and offers helpers to walk, tap and wait. These helpers all advance through
 * Step, which also records whether the neighbour ever followed the player and whether the player
 * ever hid. One test walks into being caught, the other hides, arms himself and wins. Both end by
 * requiring a log without unexpected errors or warnings.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/storage/ScopedPlayerStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/destruction/BreakableObject.h"
#include "game/destruction/EntityStats.h"
#include "game/level/Level.h"
#include "game/neighbour/AISensor.h"
#include "game/neighbour/NeighborPrototypeBehaviour.h"
#include "game/neighbour/RoomContent.h"
#include "game/player/PlayerAttackBehaviour.h"
#include "game/player/PlayerBehaviour.h"
#include "tests/kit/ShippedAssets.h"

using New_Logic::Entity::AI::AIState;
using New_Logic::Entity::AI::NeighborPrototypeBehaviour;
using Quillfence::GameMeta::Level;

namespace {

constexpr float kDt = 1.0f / 60.0f;
// Screen pixels of the joystick ring's radius (260 canvas units at half scale).
constexpr float kRing = 65.0f;

// The entity-line test level played headless with a scripted joystick.
class EntityLevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The build list has to be in place before LoadScene, which picks the level by its index
        // in that list.
        kit::UseShippedLevel("EntityTest");
        engine::SceneManager::LoadScene(1);
        rt.StepFrames(2, kDt);
        pointer = &rt.GetOrAdd<engine::InputSystem>().Use<engine::ScriptedPointer>();
        player = engine::Object::FindObjectOfType<PlayerBehaviour>();
        neighbour = engine::Object::FindObjectOfType<NeighborPrototypeBehaviour>();
        ASSERT_NE(player, nullptr);
        ASSERT_NE(neighbour, nullptr);
    }
    // The loader is set through a static call and not on this fixture's runtime, so it is cleared
    // here to keep it from reaching the next test.
    void TearDown() override { engine::SceneManager::SetSceneLoader({}); }

    void Step() {
        rt.Step(kDt);
        // Sampled after every frame, so a chase that lasts a single frame is still remembered.
        // Frames run directly on rt would escape both flags.
        if (neighbour->CurrentState() == AIState::FOLLOW) {
            spotted = true;
        }
        hid = hid || player->IsHiding();
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) {
            Step();
        }
    }
    bool StepUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) {
            Step();
        }
        // Asked once more after the last step, so a condition that comes true on the final allowed
        // frame counts. The condition can thus run twice for one frame and must bear that.
        return done();
    }
    engine::Vector3 At() const { return player->transform()->position(); }

    // Holds the joystick toward a ground point (the camera looks along +z) until `done`, or
    // until the player is within `near` of it.
    bool WalkTo(const engine::Vector3& to, float near, int limit,
                const std::function<bool()>& done = {}) {
        // The press sets the joystick's centre and gets a frame of its own before the first drag.
        pointer->Press(pointer->nextFrame(), kBase);
        Step();
        bool arrived = false;
        for (int i = 0; i < limit; ++i) {
            engine::Vector3 d = to - At();
            d.y = 0;
            // A given condition replaces the distance test, and then `near` has no effect.
            if (done ? done() : d.magnitude() <= near) {
                arrived = true;
                break;
            }
            const engine::Vector3 n = d.normalized();
            // World x becomes screen x and world z screen y, at full deflection: a goal straight
            // along +x puts the pointer at (335, 400). The course is taken anew each frame but is
            // a straight line, so callers must go around walls in several walks.
            pointer->MoveTo(pointer->nextFrame(), kBase + engine::Vector2(n.x, n.z) * kRing);
            Step();
        }
        // Released on a timeout too, so the next walk or tap starts with the pointer up.
        pointer->Release(pointer->nextFrame());
        Step();
        return arrived;
    }
    void Tap(const char* button) {
        engine::GameObject* go = engine::GameObject::Find(button);
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_NE(go, nullptr) << button;
        const engine::Vector2 at = engine::Canvas::RootOf(go)
                                       ->ScreenRect(*go->GetComponent<engine::RectTransform>())
                                       .center();
        pointer->Press(pointer->nextFrame(), at);
        Step();
        pointer->Release(pointer->nextFrame());
        Step();
    }
    // Gathers the messages themselves and not a count, so comparing with an empty list prints what
    // went wrong. One known warning is let through by its exact text.
    std::vector<std::string> Problems() const {
        std::vector<std::string> out;
        for (const engine::LogLine& line : log.lines()) {
            if (line.level == engine::LogLevel::Error ||
                (line.level == engine::LogLevel::Warning && line.message != "LevelLoop:0")) {
                out.push_back(line.message);
            }
        }
        return out;
    }

    static constexpr engine::Vector2 kBase{270, 400};
    engine::Runtime rt;
    engine::ScopedPlayerStore store;
    // Built before SetUp, so whatever is logged while the scene loads is also judged by
    // Problems().
    engine::LogCapture log;
    engine::ScriptedPointer* pointer = nullptr;
    PlayerBehaviour* player = nullptr;
    NeighborPrototypeBehaviour* neighbour = nullptr;
    bool spotted = false;
    bool hid = false;
};

TEST_F(EntityLevelTest, WalkIntoTheNeighboursConeIsCaught) {
    EXPECT_TRUE(neighbour->IsAILocked());
    // Up the living room's west side, where his patrol comes down toward the player.
    ASSERT_TRUE(WalkTo({-8, 0, -1}, 0.3f, 300));
    EXPECT_FALSE(neighbour->IsAILocked());  // the first touch started the game
    // At 60 frames a second this allows him 30 seconds to come and catch the player.
    ASSERT_TRUE(StepUntil([] { return Level::CurrentLevel->HeroIsLose(); }, 1800));
    EXPECT_TRUE(spotted);
    EXPECT_EQ(neighbour->CurrentState(), AIState::WIN);
    EXPECT_FALSE(Level::CurrentLevel->HeroIsWin());
    EXPECT_NE(engine::GameObject::Find("Lose"), nullptr);
    // His swing knocks the player over.
    ASSERT_TRUE(
        StepUntil([] { return engine::GameObject::Find("Player/Ragdoll") != nullptr; }, 120));
    EXPECT_EQ(engine::GameObject::Find("Player/Model"), nullptr);
    EXPECT_EQ(Problems(), std::vector<std::string>{});
}

TEST_F(EntityLevelTest, HidingFromThePatrolThenSmashingTheFurnitureWins) {
    auto* living = engine::GameObject::Find("Living room")->GetComponent<RoomContent>();
    auto* kitchen = engine::GameObject::Find("Kitchen")->GetComponent<RoomContent>();
    ASSERT_TRUE(WalkTo({-8.2f, 0, -3}, 0.3f, 300));  // into the wardrobe's trigger
    Tap("Hide");
    ASSERT_TRUE(player->IsHiding());
    EXPECT_EQ(player->gameObject()->layer(), 9);

    // He walks down the west side, stops facing the wardrobe and turns east: the player stays
    // hidden from him all the while.
    float closest = 100;
    // The condition also does the measuring: it runs before each step and keeps the smallest
    // distance seen on the way.
    ASSERT_TRUE(StepUntil(
        [&] {
            const engine::Vector3 n = neighbour->transform()->position();
            closest = std::min(closest, engine::Vector3::Distance(n, At()));
            return n.x > -4 && n.z < 1;
        },
        1500));
    // Shows that he really came close, without which staying unseen would prove little.
    EXPECT_LT(closest, 4.0f);
    EXPECT_FALSE(spotted);

    Tap("Leave");
    ASSERT_TRUE(StepUntil([&] { return !player->IsHiding(); }, 60));
    EXPECT_EQ(player->gameObject()->layer(), 8);

    // The bat by the door, then through the doorway into the kitchen.
    ASSERT_TRUE(WalkTo({-3, 0, -6.5f}, 0.3f, 600));
    auto* attack = player->GetComponent<PlayerAttackBehaviour>();
    EXPECT_TRUE(attack->IsWeaponEquipped());
    // Walking over the bat was enough, with no button tapped. The weapon is compared with the one
    // in the model's hand, and holding it sets the reach of the player's own sensor to 2.2.
    EXPECT_EQ(attack->CurrentWeapon(),
              engine::GameObject::Find("Player/Model/Hips/Spine/ArmR/Bat"));
    EXPECT_EQ(player->GetComponent<New_Logic::Entity::AI::AISensor>()->Distance(), 2.2f);
    // Lines up with the doorway first, since the next walk goes straight through it along z =
    // -5.5.
    ASSERT_TRUE(WalkTo({0.5f, 0, -5.5f}, 0.3f, 600));
    ASSERT_TRUE(WalkTo({3, 0, -5.5f}, 0.3f, 600));
    EXPECT_TRUE(kitchen->IsActivate());
    EXPECT_FALSE(living->IsActivate());

    // Pushing against each counted piece: the attack starts by itself and breaks it.
    for (const char* name : {"TV stand", "Cabinet", "Fridge"}) {
        auto* furniture = engine::GameObject::Find(name)->GetComponent<BreakableObject>();
        // The piece's own position is the goal, so he keeps pushing until it breaks or 15 seconds
        // have passed.
        ASSERT_TRUE(WalkTo(furniture->transform()->position(), 0, 900, [&] {
            return furniture->Stats()->IsDead();
        })) << name;
        EXPECT_EQ(furniture->Stats()->LastAttack().Attacker.get(), player) << name;
    }
    EXPECT_TRUE(Level::CurrentLevel->HeroIsWin());
    EXPECT_FALSE(Level::CurrentLevel->HeroIsLose());
    EXPECT_FALSE(spotted);
    EXPECT_TRUE(hid);
    // The neighbour gets one more frame to react to the win before his state is read.
    Step();
    EXPECT_EQ(neighbour->CurrentState(), AIState::LOSE);
    EXPECT_EQ(Problems(), std::vector<std::string>{});
}

}  // namespace
