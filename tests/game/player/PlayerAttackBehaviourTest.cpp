/*
 * Checks how the player finds, attacks, strikes and shoots furniture in the entity-based player
 * world. A sensor search on a quarter-second watch sets the target, a cast in front of him starts
 * the attack, and the damage follows after a delay or through a bullet. With 0.02 s a step,
 * thirteen steps recur below because they are the first to exceed 0.25 s. Hiding, weapon changes
 * and the turn rate come last.
 */
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/destruction/EntityBehaviour.h"
#include "game/level/ObjectPooler.h"
#include "game/player/Projectile.h"
#include "tests/game/player/EntityPlayerWorld.h"

using hs_test::EntityPlayerWorld;

namespace {

// A piece of furniture the attack can target.
class Furniture : public EntityBehaviour {
    HS_OBJECT(Furniture, EntityBehaviour)
};
HS_DEFINE(Furniture, "Test.Attack.Furniture") {}

// The default height and distance put the piece where the test wants it relative to a player who
// stands at the origin and looks along +z.
Furniture* AddFurniture(const engine::Vector3& at, float health = 10) {
    engine::GameObject* go = engine::GameObject::Create("Furniture");
    go->SetLayer(EntityPlayerWorld::kFurnitureLayer);
    go->transform()->SetPosition(at);
    go->AddComponent<engine::SphereCollider>()->SetRadius(0.4f);
    // The object is inactive while the stats and the behaviour are added, so the maximum health is
    // in place before either becomes active.
    go->SetActive(false);
    hs_test::SetField(go->AddComponent<EntityStats>(), "_maxHealth", health);
    auto* furniture = go->AddComponent<Furniture>();
    go->SetActive(true);
    return furniture;
}

float Health(const Furniture* f) {
    return f->Stats()->CurrentHealth();
}

// Runs a method through the class's registered method table with no arguments. The name has to be
// registered, because the result of the lookup is used directly.
void CallByName(engine::Object* target, std::string_view method) {
    target->GetClassInfo().FindMethod(method)->call(target, nullptr);
}

TEST(PlayerAttackTest, TargetIsSearchedEveryQuarterSecond) {
    EntityPlayerWorld w;
    w.Open();
    Furniture* chair = AddFurniture({0, 1, 1.5f});
    // The watch runs from the player's first tick: the first search comes once 0.25 s is up.
    w.Step(10);
    EXPECT_EQ(w.behaviour->Target(), nullptr);
    ASSERT_TRUE(w.world.rt.StepUntil([&] { return w.behaviour->Target() == chair; }, 3,
                                     EntityPlayerWorld::kStep));
    // Out of sight, it stays the target until the next search, a full 0.25 s later.
    chair->transform()->SetPosition({0, 1, -4});
    // Twelve steps are 0.24 s, just short of the next search, so the chair behind him is still the
    // target; the thirteenth makes 0.26 s and the search drops it.
    w.Step(12);
    EXPECT_EQ(w.behaviour->Target(), chair);
    w.Step();
    EXPECT_EQ(w.behaviour->Target(), nullptr);
}

// The bool needs the cast to turn on but only a target to stay on. The chair is therefore found
// close by first and then moved to 2.9 m, where the cast no longer reaches it.
TEST(PlayerAttackTest, AttackingStaysOnWhileATargetExists) {
    EntityPlayerWorld w;
    w.Open();
    Furniture* chair = AddFurniture({0, 1, 1.5f});
    w.Step(13);
    ASSERT_EQ(w.behaviour->Target(), chair);
    EXPECT_TRUE(w.animator->GetBool("Attacking"));
    EXPECT_TRUE(w.world.log.Has(engine::LogLevel::Info, "Attack"));
    // Beyond the cast's reach but still the target: the bool keeps its value.
    w.attack->SetWeapon(nullptr);
    chair->transform()->SetPosition({0, 1, 2.9f});
    w.Step(5);
    ASSERT_EQ(w.behaviour->Target(), chair);
    EXPECT_TRUE(w.animator->GetBool("Attacking"));
    // A dead target is gone.
    chair->Stats()->TakeDamage(AttackInfo(nullptr, 100));
    // One step is enough: a dead target is dropped without waiting for the next search, which is
    // still several steps away.
    w.Step();
    EXPECT_FALSE(w.animator->GetBool("Attacking"));
}

// The counterpart of the test above: the same 2.9 m is close enough to become the target but too
// far for the cast, so an attack that was not already on does not start.
TEST(PlayerAttackTest, ATargetOutOfTheCastDoesNotStartAnAttack) {
    EntityPlayerWorld w;
    w.Open();
    AddFurniture({0, 1, 2.9f});
    w.Step(13);
    ASSERT_NE(w.behaviour->Target(), nullptr);
    EXPECT_FALSE(w.animator->GetBool("Attacking"));
}

TEST(PlayerAttackTest, MeleeDamageLandsAfterTheDelayOnTheTargetOfThatMoment) {
    EntityPlayerWorld w;
    w.Open();
    Furniture* chair = AddFurniture({0, 1, 1.5f});
    w.Step(13);
    ASSERT_EQ(w.behaviour->Target(), chair);
    // Counted from this call, the checks fall on steps 23, 26, 29 and 31. The first hit is due on
    // step 25 and the second on step 30, so health reads 10, 9, 9 and 8: each call keeps its own
    // delay.
    CallByName(w.attack, "StartAttack");
    w.Step(5);
    CallByName(w.attack, "StartAttack");
    // 0.5 s after each call: on the 25th and the 30th step.
    w.Step(18);
    EXPECT_EQ(Health(chair), 10.0f);
    w.Step(3);
    EXPECT_EQ(Health(chair), 9.0f);
    w.Step(3);
    EXPECT_EQ(Health(chair), 9.0f);
    w.Step(2);
    EXPECT_EQ(Health(chair), 8.0f);

    // Without a target when the delay ends, nothing is hit.
    CallByName(w.attack, "StartAttack");
    chair->gameObject()->SetActive(false);
    // Thirty steps are 0.6 s, past the 0.5 s delay, so the hit has had its chance and found no
    // target.
    w.Step(30);
    EXPECT_EQ(Health(chair), 8.0f);
}

TEST(PlayerAttackTest, ShotsNeedAWeaponAndCloseTargetsAreStruck) {
    EntityPlayerWorld w;
    w.Open();
    engine::GameObject* bulletTemplate = engine::GameObject::Create("BulletTemplate");
    bulletTemplate->AddComponent<engine::SphereCollider>()->SetTrigger(true);
    bulletTemplate->AddComponent<engine::Rigidbody>()->SetKinematic(true);
    bulletTemplate->AddComponent<New_Logic::Weapon::Projectile>();
    // The template stays inactive so that it does not act as a bullet itself.
    bulletTemplate->SetActive(false);
    ObjectPooler::Instance->AddPool("Bullet", bulletTemplate, 2);

    Furniture* chair = AddFurniture({0, 1, 1.0f});
    w.Step(13);
    ASSERT_EQ(w.behaviour->Target(), chair);
    // No weapon yet: nothing, even in reach.
    w.attack->Shoot();
    EXPECT_EQ(Health(chair), 10.0f);

    // Picking up the weapon sets the sensor's distance and the attack radius alike to 6 and the
    // sensor's angle to 60.
    w.attack->OnPickupWeapon();
    EXPECT_EQ(w.sensor->Distance(), 6.0f);
    EXPECT_EQ(w.sensor->Angle(), 60.0f);
    EXPECT_EQ(w.attack->AttackRadius(), 6.0f);
    // Exactly the strike distance (3D, from the player's position) is struck at once.
    chair->transform()->SetPosition(w.player->transform()->position() + engine::Vector3(0, 0, 1));
    w.attack->Shoot();
    EXPECT_EQ(Health(chair), 9.0f);
    // Farther away a bullet flies along the socket's forward.
    chair->transform()->SetPosition(w.player->transform()->position() +
                                    engine::Vector3(0, 0, 1.2f));
    w.attack->Shoot();
    // Health is unchanged right after the shot because the damage is now left to the bullet, which
    // has not moved yet.
    EXPECT_EQ(Health(chair), 9.0f);
    std::vector<New_Logic::Weapon::Projectile*> shots;
    // The template carries a Projectile as well and is left out by name, so the one that remains
    // must come from the single shot at 1.2 m.
    for (auto* p : engine::Object::FindObjectsOfType<New_Logic::Weapon::Projectile>()) {
        if (p->gameObject()->name() != "BulletTemplate") {
            shots.push_back(p);
        }
    }
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0]->Direction(), w.socket->forward());
    EXPECT_EQ(shots[0]->Owner(), w.behaviour);
    EXPECT_EQ(shots[0]->transform()->position(), w.socket->position());
    EXPECT_NEAR(engine::Vector3::Dot(shots[0]->transform()->forward(), w.socket->forward()), 1.0f,
                1e-4f);
}

TEST(PlayerAttackTest, HidingPutsTheWeaponAwayAndStopsTheSearch) {
    EntityPlayerWorld w;
    w.Open();
    w.attack->HideIn();
    EXPECT_FALSE(w.weapon->activeSelf());
    AddFurniture({0, 1, 1.5f});
    // 0.6 s would hold two searches, so finding no target shows that the search rests while he
    // hides.
    w.Step(30);
    EXPECT_EQ(w.behaviour->Target(), nullptr);
    w.attack->HideOut();
    EXPECT_TRUE(w.weapon->activeSelf());
    w.Step(13);
    EXPECT_NE(w.behaviour->Target(), nullptr);

    engine::GameObject* rifle = engine::GameObject::Create("Rifle");
    rifle->SetActive(false);
    // Setting a weapon swaps the two objects: the previous one is switched off and the new one,
    // inactive until now, is switched on.
    w.attack->SetWeapon(rifle);
    EXPECT_FALSE(w.weapon->activeSelf());
    EXPECT_TRUE(rifle->activeSelf());
    EXPECT_EQ(w.attack->CurrentWeapon(), rifle);
}

// 500 degrees a second over 0.02 s is 10 degrees for the first step. Ten more steps would lead to
// 110, so the second check also shows that the turn stops at the walking direction, 90.
TEST(PlayerAttackTest, TurnsTowardTheWalkingDirectionAtFiveHundredDegreesASecond) {
    EntityPlayerWorld w;
    w.Open();
    w.Push({270, 300}, {1, 0});
    w.Step();
    const float yaw = w.player->transform()->eulerAngles().y;
    EXPECT_NEAR(yaw, 10.0f, 0.1f);
    w.Step(10);
    EXPECT_NEAR(w.player->transform()->eulerAngles().y, 90.0f, 0.1f);
}

}  // namespace
