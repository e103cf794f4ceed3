/*
 * Puts a trigger volume tagged "Finish" at a standing player's chest and checks the death that
 * follows: the ragdoll takes over from the animator and the level reports the loss once.
 * DeathWorld builds the level with either mover and collects the reports, Strike places a volume
 * and advances the world one step, and ExpectRagdollDeath reads the result. Further tests call Die
 * directly, cut the ragdoll list short, or try tags that must not kill. The last two drive the
 * entity line's mover into loose rigidbodies and check the shove they get.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "game/destruction/EntityStats.h"
#include "game/level/GameEventListener.h"
#include "game/player/CharacterMover.h"
#include "tests/game/player/PlayerWorld.h"

using engine::Vector3;
using hs_test::PlayerOptions;
using hs_test::PlayerParts;
using hs_test::PlayerWorld;

namespace {

// A trigger volume with a tag at a point.
engine::GameObject* AddVolume(engine::Scene& scene, const std::string& tag, Vector3 at) {
    engine::GameObject* go = engine::GameObject::CreateIn(scene, tag + " volume");
    go->SetTag(tag);
    go->transform()->SetPosition(at);
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetSize({0.6f, 0.6f, 0.6f});
    box->SetTrigger(true);
    return go;
}

// The floor and a player with neither the drag mover nor the breaker, for the entity line's
// mover to drive.
PlayerParts AddEntityLinePlayer(PlayerWorld& w, engine::Scene& scene) {
    w.AddFloor(scene);
    PlayerOptions o;
    o.withMover = false;
    o.withBreaker = false;
    return w.AddPlayer(scene, o);
}

// The entity line's mover and the health it reads, on the player.
Quillfence::PlayerBehaviour::CharacterMover* AddEntityMover(const PlayerParts& p) {
    p.root->AddComponent<EntityStats>();
    return p.root->AddComponent<Quillfence::PlayerBehaviour::CharacterMover>();
}

// A standing player; the neighbour's weapon comes to him. Counts the level's reports.
struct DeathWorld {
    explicit DeathWorld(bool entityMover = false) {
        PlayerOptions o;
        o.withBreaker = false;
        // Exactly one mover ends up on the player, so a death can be put down to it.
        o.withMover = !entityMover;
        w.Open([&](engine::Scene& scene) {
            w.AddFloor(scene);
            w.AddCamera(scene);
            p = w.AddPlayer(scene, o);
            if (entityMover)
                entity = AddEntityMover(p);
            auto* listener = engine::GameObject::CreateIn(scene, "LoseProbe")
                                 ->AddComponent<New_Logic::Events::GameEventListener>();
            listener->Event = &w.world.onGameLoose;
            // This callback and the one on GameOverEvent capture this, so a DeathWorld has to stay
            // where it was built; a copy would leave them counting into the old object.
            listener->Response.AddListener([this] { ++losses; });
        });
        w.level->GameOverEvent.Add([this](engine::Transform* t) { fallen.push_back(t); });
        w.Step(10);
    }
    // The weapon appears at the player's chest, a little in front of him.
    engine::GameObject* Strike(const std::string& tag = "Finish") {
        // The spot is read from the root at the moment of the call, so a second strike follows the
        // player to where he is then.
        engine::GameObject* weapon = AddVolume(
            w.rt().activeScene(), tag, p.root->transform()->position() + Vector3(0, 1, 0.4f));
        w.Step();
        return weapon;
    }

    PlayerWorld w;
    PlayerParts p;
    Quillfence::PlayerBehaviour::CharacterMover* entity = nullptr;
    std::vector<engine::Transform*> fallen;
    int losses = 0;
};

// Expects exactly one report so far and advances the world by a step itself. A failed ASSERT
// leaves just this helper, and the calling test goes on.
void ExpectRagdollDeath(DeathWorld& d) {
    EXPECT_TRUE(d.w.level->HeroIsLose());
    ASSERT_EQ(d.fallen.size(), 1u);
    EXPECT_EQ(d.fallen[0], d.p.ragdoll[5]->transform());
    // The capsule and the bones swap roles: it becomes a trigger so that it no longer collides
    // with the bones inside it, while their own colliders turn solid.
    EXPECT_TRUE(d.p.capsule->isTrigger());
    EXPECT_FALSE(d.p.animator->enabled());
    for (size_t i = 0; i < d.p.ragdoll.size(); ++i) {
        EXPECT_FALSE(d.p.ragdoll[i]->isKinematic());
        EXPECT_FALSE(d.p.ragdollColliders[i]->isTrigger());
    }
    // The chest is thrown away from the weapon, which stood in front of the player.
    d.w.Step();
    EXPECT_LT(d.p.ragdoll[5]->velocity().z, -1.0f);
}

TEST(PlayerDeathTest, TheNeighboursWeaponKillsThroughTheRagdoll) {
    for (bool entityMover : {false, true}) {
        SCOPED_TRACE(entityMover ? "CharacterMover" : "ShootCharacterMover");
        DeathWorld d(entityMover);
        d.Strike();
        ExpectRagdollDeath(d);
        // Dying is once: the ragdoll falls through more weapon contacts without a new loss.
        d.Strike();
        d.w.Step(20);
        EXPECT_EQ(d.fallen.size(), 1u);
        EXPECT_EQ(d.losses, 1);
    }
}

// Strike puts the same box at the same spot as in the deadly case, so the tag is the one
// difference. "Weapon" is the tag of the player's own bat, which must not kill him.
TEST(PlayerDeathTest, OtherTriggersDoNotKill) {
    for (const char* tag : {"Stairs", "Weapon", "Untagged"}) {
        SCOPED_TRACE(tag);
        DeathWorld d;
        d.Strike(tag);
        d.w.Step(5);
        EXPECT_FALSE(d.w.level->HeroIsLose());
        EXPECT_TRUE(d.fallen.empty());
        EXPECT_TRUE(d.p.animator->enabled());
    }
}

TEST(PlayerDeathTest, AfterDeathRequestsAreIgnored) {
    DeathWorld d;
    d.Strike();
    const int base = d.p.animator->GetInteger("BaseLayer");
    d.p.animation->SetAnimation(AnimationType::Attack);
    d.p.animation->SetAnimation(AnimationType::Attack);
    EXPECT_EQ(d.p.animator->GetInteger("BaseLayer"), base);
    d.p.animation->Die(Vector3::zero);
    EXPECT_EQ(d.fallen.size(), 1u);
}

TEST(PlayerDeathTest, ABlowFromTheCharactersOwnPositionPushesNowhere) {
    DeathWorld d;
    d.p.animation->Die(d.p.root->transform()->position());
    d.w.Step();
    const Vector3 v = d.p.ragdoll[5]->velocity();
    // A zero offset has no direction; a NaN from normalising it would fail here too, since it
    // compares false. The y part is left out because falling changes it.
    EXPECT_LT(std::abs(v.x) + std::abs(v.z), 0.05f);
    EXPECT_EQ(d.fallen.size(), 1u);
}

TEST(PlayerDeathTest, ARagdollOfFewerThanSixBodiesIsRefusedWhole) {
    DeathWorld d;
    // Five entries fill indices 0 to 4 and leave out index 5, the chest that death throws and
    // reports.
    std::vector<engine::Value> five;
    for (int i = 0; i < 5; ++i) {
        five.push_back(hs_test::RefTo(d.p.ragdoll[i]));
    }
    hs_test::SetField(d.p.animation, "_regdollRigidBodies", engine::Value(five));
    d.w.world.log.Clear();
    d.Strike();
    EXPECT_TRUE(d.w.world.log.HasFragment(engine::LogLevel::Error,
                                          "the ragdoll needs at least six bodies, has 5"));
    // The refusal has to come before any change; a half-made switch would leave a character
    // neither animated nor falling.
    EXPECT_TRUE(d.fallen.empty());
    EXPECT_TRUE(d.p.ragdoll[0]->isKinematic());
    EXPECT_TRUE(d.p.ragdollColliders[0]->isTrigger());
    EXPECT_TRUE(d.p.animator->enabled());
}

// The entity-line contact reactions of a controller-driven character.
TEST(CharacterMoverTest, AControllerHitOnTheWeaponKillsAndStillShoves) {
    PlayerWorld w;
    PlayerParts p;
    engine::CharacterController* controller = nullptr;
    engine::Rigidbody* weapon = nullptr;
    w.Open([&](engine::Scene& scene) {
        p = AddEntityLinePlayer(w, scene);
        // Removed at once, so that the old capsule and body are gone before the controller takes
        // their place.
        engine::Object::DestroyImmediate(p.capsule);
        engine::Object::DestroyImmediate(p.body);
        controller = p.root->AddComponent<engine::CharacterController>();
        controller->SetCenter({0.0f, 0.9f, 0.0f});
        AddEntityMover(p);
        engine::GameObject* bat = engine::GameObject::CreateIn(scene, "NeighbourBat");
        bat->SetTag("Finish");
        // With a depth of 0.3 the near face is at z = 0.85; the loop below can cover 20 * 0.1 =
        // 2.0, enough to reach it.
        bat->transform()->SetPosition({0.0f, 0.9f, 1.0f});
        bat->AddComponent<engine::BoxCollider>()->SetSize({1.0f, 1.0f, 0.3f});
        weapon = bat->AddComponent<engine::Rigidbody>();
        // The bat's underside is at 0.9 - 0.5 = 0.4, so with gravity it would drop before the
        // player arrives.
        weapon->SetUseGravity(false);
    });
    std::vector<engine::Transform*> fallen;
    w.level->GameOverEvent.Add([&](engine::Transform* t) { fallen.push_back(t); });
    for (int i = 0; i < 20 && fallen.empty(); ++i) {
        controller->Move({0.0f, 0.0f, 0.1f});
        w.Step();
    }
    ASSERT_EQ(fallen.size(), 1u);
    EXPECT_TRUE(w.level->HeroIsLose());
    EXPECT_TRUE(controller->isTrigger());
    EXPECT_NEAR(weapon->velocity().z, 2.0f, 0.1f);
    EXPECT_NEAR(weapon->velocity().x, 0.0f, 0.1f);
}

TEST(CharacterMoverTest, TouchingALooseBodyShovesItAway) {
    PlayerWorld w;
    PlayerParts p;
    engine::Rigidbody* box = nullptr;
    w.Open([&](engine::Scene& scene) {
        p = AddEntityLinePlayer(w, scene);
        AddEntityMover(p);
        engine::GameObject* go = engine::GameObject::CreateIn(scene, "Debris");
        // Half the size is 0.25, so the near side starts 0.35 from the player's axis, close enough
        // that a single step must bring the touch.
        go->transform()->SetPosition({0.6f, 0.25f, 0.0f});
        go->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
        box = go->AddComponent<engine::Rigidbody>();
    });
    w.world.log.Clear();
    w.Step();
    // Pushed straight away from the player on the ground plane.
    EXPECT_TRUE(w.world.log.Has(engine::LogLevel::Info, "Debris"));
    EXPECT_GT(box->velocity().x, 1.0f);
    EXPECT_NEAR(box->velocity().z, 0.0f, 0.05f);
}

}  // namespace
