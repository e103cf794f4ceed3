/*
 * Checks the shipped player prefabs twice over: first their contents, then how they behave in a
 * running level. The content tests read the loaded prefab directly and hold its animator to the
 * parameters and states that the game code asks for. The play tests open a level with a target in
 * front of the origin, instantiate the prefab afterwards, and step until the expected result or a
 * step limit. The bat player needs a camera and a held drag to get there, while the rifle player
 * is given no input at all.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/BaseballBat.h"
#include "game/player/Bullet.h"
#include "game/player/FurnitureBreaker.h"
#include "game/player/FurnitureShooter.h"
#include "game/player/Gun.h"
#include "game/player/ManagerAnimation.h"
#include "game/player/PlayerMoverInput.h"
#include "game/player/ShootCharacterMover.h"
#include "tests/game/destruction/BreakableScene.h"
#include "tests/game/player/PlayerWorld.h"

using engine::AnimatorControllerParameterType;
using hs_test::PlayerWorld;

namespace {

// Counts the touches of colliders tagged "Weapon", as the contact breakables react to them.
class WeaponProbe : public engine::Behaviour {
public:
    int touches = 0;
    // Counts entries, not time in contact: a bat that stays inside the collider adds one touch.
    void OnTriggerEnter(engine::Collider& other) override {
        if (other.CompareTag("Weapon")) {
            ++touches;
        }
    }
};

// Returns the prefab itself, not a copy in a scene; the tests that play a level instantiate it
// first.
engine::GameObject* LoadPlayer(const char* file) {
    return engine::AssetDatabase::Current().LoadPrefab(std::string("prefabs/player/") + file);
}

// What the movers, the breakers and the animation controller ask of a character's animator.
void ExpectAnimatorContract(const engine::AnimatorController& c) {
    struct Parameter {
        const char* name;
        AnimatorControllerParameterType type;
    };
    for (const Parameter& p : {Parameter{"BaseLayer", AnimatorControllerParameterType::Int},
                               Parameter{"HandsLayer", AnimatorControllerParameterType::Int},
                               Parameter{"Velocity", AnimatorControllerParameterType::Float},
                               Parameter{"Hit", AnimatorControllerParameterType::Bool}}) {
        const int i = c.FindParameter(p.name);
        // A missing name gives a negative index, so this has to stop the helper before the index
        // is used below.
        ASSERT_GE(i, 0) << p.name;
        EXPECT_EQ(c.parameters[i].type, p.type) << p.name;
    }
    ASSERT_GE(c.layers.size(), 2u);
    EXPECT_GE(c.FindState(0, "Idle Strike"), 0);
    EXPECT_GE(c.FindState(1, ManagerAnimation::NAME_ATTACK_ANIM), 0);
}

// The clip of `state` on `layer` and the names its events call.
std::vector<std::string> EventsOf(const engine::AnimatorController& c, int layer,
                                  const char* state) {
    // The layer, the state and its clip must exist, because the found index is used as it comes.
    // The bat test runs ExpectAnimatorContract on the same controller beforehand.
    const engine::AnimatorState& s = c.layers[layer].states[c.FindState(layer, state)];
    std::vector<std::string> calls;
    for (const auto& e : s.clip->events()) {
        // An event that calls InvokeMethod with PlaySoundBat becomes "InvokeMethod(PlaySoundBat)".
        // The list keeps the clip's order, so comparing it also checks that the sound starts
        // before it stops.
        calls.push_back(e.functionName + "(" + e.stringParameter + ")");
    }
    return calls;
}

TEST(PlayerPrefabTest, BatPlayerCarriesTheWholeCharacter) {
    PlayerWorld w;
    engine::GameObject* player = LoadPlayer("BatPlayer.json");
    EXPECT_EQ(player->name(), "Player");
    EXPECT_TRUE(player->CompareTag("Player"));
    ASSERT_NE(player->GetComponent<Quillfence::PlayerBehaviour::PlayerMoverInput>(), nullptr);
    ASSERT_NE(player->GetComponent<ShootCharacterMover>(), nullptr);
    ASSERT_NE(player->GetComponent<engine::Rigidbody>(), nullptr);
    auto* breaker = player->GetComponent<Quillfence::PlayerBehaviour::FurnitureBreaker>();
    ASSERT_NE(breaker, nullptr);

    auto* animator = player->GetComponentInChildren<engine::Animator>(true);
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(animator->controller(), nullptr);
    const engine::AnimatorController& c = *animator->controller();
    ExpectAnimatorContract(c);
    const std::vector<std::string> sounds{"InvokeMethod(PlaySoundBat)",
                                          "InvokeMethod(StopSoundBat)"};
    EXPECT_EQ(EventsOf(c, 0, "Idle Strike"), sounds);
    EXPECT_EQ(EventsOf(c, 1, ManagerAnimation::NAME_ATTACK_ANIM), sounds);

    // The ragdoll: every bone a body with a collider; the chest sixth.
    const auto bodies = player->GetComponentsInChildren<engine::Rigidbody>(true);
    // The search takes in the player's own body as well, so seven means that one and at least six
    // bones.
    EXPECT_GE(bodies.size(), 7u);
    auto* animation = player->GetComponent<ManagerAnimation>();
    // FindField fills in the owner, which then turns the component into the object pointer that
    // the field is read from.
    const engine::ClassInfo* owner = nullptr;
    const engine::FieldInfo* field =
        animation->GetClassInfo().FindField("_regdollRigidBodies", &owner);
    const engine::Value listed = field->extract(owner->SelfOf(animation));
    ASSERT_GE(listed.AsArray().size(), 6u);
    // Death throws the entry at index 5 and reports its transform, so reordering the list in the
    // prefab would make another bone act as the chest.
    EXPECT_EQ(listed.AsArray()[5].AsRef()->name(), "Spine");

    // The bat: hidden, tagged "Weapon", with a trigger collider.
    auto* bat = player->GetComponentInChildren<BaseballBat>(true);
    ASSERT_NE(bat, nullptr);
    // An inactive object is found above just because the search is told to include inactive
    // children.
    EXPECT_FALSE(bat->gameObject()->activeSelf());
    EXPECT_TRUE(bat->gameObject()->CompareTag("Weapon"));
    auto* batCollider = bat->GetComponent<engine::Collider>();
    ASSERT_NE(batCollider, nullptr);
    EXPECT_TRUE(batCollider->isTrigger());
}

TEST(PlayerPrefabTest, RiflePlayerShootsAtItsZones) {
    PlayerWorld w;
    engine::GameObject* player = LoadPlayer("RiflePlayer.json");
    EXPECT_EQ(player->name(), "Shoot Player");
    ASSERT_NE(player->GetComponent<FurnitureShooter>(), nullptr);
    ASSERT_NE(player->GetComponentInChildren<Gun>(true), nullptr);
    auto* animator = player->GetComponentInChildren<engine::Animator>(true);
    ASSERT_NE(animator->controller(), nullptr);
    // Both characters share one animator contract, so a change to it has to be made in both
    // controllers.
    ExpectAnimatorContract(*animator->controller());
}

// The bat player from its prefab in a level: a drag walks him to the furniture, where he
// swings and the bat hits it.
TEST(PlayerPrefabTest, BatPlayerWalksToTheFurnitureAndSwings) {
    PlayerWorld w;
    engine::GameObject* piece = nullptr;
    WeaponProbe* probe = nullptr;
    w.Open([&](engine::Scene& scene) {
        w.AddFloor(scene);
        w.AddCamera(scene);
        piece = engine::GameObject::CreateIn(scene, "Chair");
        piece->SetLayer(6);
        // The chair is 0.8 high and stands with its underside at 0; its near face is at 4.0 - 0.25
        // = 3.75.
        piece->transform()->SetPosition({0.0f, 0.4f, 4.0f});
        piece->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 0.8f, 0.5f});
        probe = piece->AddComponent<WeaponProbe>();
    });
    engine::GameObject* player = engine::Object::Instantiate(LoadPlayer("BatPlayer.json"));
    auto* input = player->GetComponent<Quillfence::PlayerBehaviour::PlayerMoverInput>();
    // The camera belongs to this scene, so the prefab's input is handed it after instantiation and
    // before the first touch.
    input->SetCamera(w.camera);
    auto* animation = player->GetComponent<ManagerAnimation>();
    auto* bat = player->GetComponentInChildren<BaseballBat>(true);
    w.Step(5);

    w.Press({540.0f, 600.0f});
    // The finger rests for one step before it moves, so the drag has a starting point; the 200
    // units upward then mean walking toward +z.
    w.Step();
    w.MoveTo({540.0f, 800.0f});
    bool swung = false;
    for (int i = 0; i < 200 && !swung; ++i) {
        w.Step();
        // Both must hold in the same step: the attack has begun and the hidden bat has been
        // brought out.
        swung = animation->Attack() && bat->gameObject()->activeSelf();
    }
    EXPECT_TRUE(swung);
    EXPECT_GT(player->transform()->position().z, 2.0f);
    // He has to stop short of the chair's near face at 3.75, not walk into it.
    EXPECT_LT(player->transform()->position().z, 3.6f);
    w.Release();
    // The swing has only just begun when the loop ends, so the bat gets 60 more steps to reach the
    // chair.
    w.Step(60);
    EXPECT_GT(probe->touches, 0);
}

// The whole way from a drag to the win: the bat's damage trigger breaks the level's only
// counted breakable.
TEST(PlayerPrefabTest, BatPlayerBreaksTheLastCountedPieceAndWins) {
    PlayerWorld w;
    engine::Ref<BreakableObject> chair;
    w.Open([&](engine::Scene& scene) {
        w.AddFloor(scene);
        w.AddCamera(scene);
        chair = hs_test::AddBreakable(scene, {.position = {0.0f, 0.0f, 4.0f}});
        auto* box = chair->gameObject()->AddComponent<engine::BoxCollider>();
        // Raising the centre by half the height makes the box span 0 to 0.8, the same shape as the
        // chair in the test above.
        box->SetCenter({0.0f, 0.4f, 0.0f});
        box->SetSize({0.5f, 0.8f, 0.5f});
    });
    engine::GameObject* player = engine::Object::Instantiate(LoadPlayer("BatPlayer.json"));
    player->GetComponent<Quillfence::PlayerBehaviour::PlayerMoverInput>()->SetCamera(w.camera);
    w.Step(5);
    w.Press({540.0f, 600.0f});
    w.Step();
    w.MoveTo({540.0f, 800.0f});
    // The drag is never released, so the player keeps attacking until the piece breaks; the limit
    // ends the loop if he cannot.
    for (int i = 0; i < 300 && !w.level->HeroIsWin(); ++i) {
        w.Step();
    }
    EXPECT_TRUE(chair->Stats()->IsDead());
    EXPECT_TRUE(w.level->HeroIsWin());
}

// The rifle player from its prefab fires at furniture in front of him and stops after the
// hold-off once it is gone.
TEST(PlayerPrefabTest, RiflePlayerFiresWhileFurnitureIsInAZone) {
    PlayerWorld w;
    engine::GameObject* piece = nullptr;
    w.Open([&](engine::Scene& scene) {
        w.AddFloor(scene);
        w.AddCamera(scene);
        piece = engine::GameObject::CreateIn(scene, "Shelf");
        piece->SetLayer(6);
        piece->transform()->SetPosition({0.0f, 0.8f, 3.0f});
        piece->AddComponent<engine::BoxCollider>()->SetSize({1.0f, 1.6f, 0.4f});
    });
    engine::Object::Instantiate(LoadPlayer("RiflePlayer.json"));
    auto* gun = engine::Object::FindObjectOfType<Gun>();
    ASSERT_NE(gun, nullptr);
    // No touch is sent: furniture in front of the rifle player is enough to start the fire.
    w.Step(5);
    EXPECT_TRUE(gun->IsActive());
    EXPECT_FALSE(engine::Object::FindObjectsOfType<Bullet>().empty());
    // Once the aim is up, the shots fly level at the furniture.
    w.Step(20);
    const auto bullets = engine::Object::FindObjectsOfType<Bullet>();
    ASSERT_FALSE(bullets.empty());
    const engine::Vector3 v = bullets.back()->GetComponent<engine::Rigidbody>()->velocity();
    // A share of 0.95 allows about 18 degrees off +z. A bullet standing still fails as well, since
    // 0 is not greater than 0.
    EXPECT_GT(v.z, 0.95f * v.magnitude());
    engine::Object::Destroy(piece);
    // The gun may stay active for a while after the target is gone, so the check waits 40 steps
    // for the hold-off to run out.
    w.Step(40);
    EXPECT_FALSE(gun->IsActive());
}

// The rifle's bullets deal the damage: the rifle player from its prefab shoots a shipped chair
// to pieces, and with it the level's last counted piece.
TEST(PlayerPrefabTest, RiflePlayerShootsAShippedChairToPiecesAndWins) {
    PlayerWorld w;
    engine::Ref<BreakableObject> chair;
    w.Open([&](engine::Scene& scene) {
        w.AddFloor(scene);
        w.AddCamera(scene);
        engine::GameObject* room = engine::GameObject::CreateIn(scene, "Room");
        engine::GameObject* piece = engine::Object::Instantiate(
            engine::AssetDatabase::Current().LoadPrefab("prefabs/level/furniture/Chair.json"),
            room->transform());
        piece->transform()->SetPosition({0.0f, 0.0f, 3.0f});
        chair = piece->GetComponent<BreakableObject>();
    });
    // Checked out here because an ASSERT inside the lambda would leave just the lambda, and the
    // test would go on with an empty reference.
    ASSERT_TRUE(chair);
    engine::Object::Instantiate(LoadPlayer("RiflePlayer.json"));
    for (int i = 0; i < 200 && !w.level->HeroIsWin(); ++i) {
        w.Step();
    }
    EXPECT_TRUE(chair->Stats()->IsDead());
    EXPECT_TRUE(w.level->HeroIsWin());
}

}  // namespace
