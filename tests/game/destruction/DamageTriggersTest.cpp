/*
 * Runs two contact-damage components inside a stepped physics runtime and judges them by how much
 * health each target lost. A shared fixture builds targets, walls and bare entities; two derived
 * fixtures each add one armed object, either a wedge collider that is switched on and off or a box
 * that is moved onto its target and away. Component fields are written by name while the armed
 * object is inactive, and only then is it activated, so it wakes with its settings in place.
 * Contacts are found while frames run, so a test must step the runtime between a change and the
 * check on it.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "game/destruction/BreakableDestroyer.h"
#include "game/destruction/Damagable.h"
#include "game/destruction/EntityBehaviour.h"
#include "game/destruction/EntityStats.h"
#include "tests/game/level/LevelWorld.h"

using hs_test::RefTo;
using hs_test::SetField;

namespace {

constexpr float kStep = 0.02f;
// Layers are bit positions, so masks are built by shifting: 1 << 6 is 64 for targets and 1 << 7 is
// 128 for walls.
constexpr int kTargets = 6;
constexpr int kWalls = 7;

class Dummy : public EntityBehaviour {
    HS_OBJECT(Dummy, EntityBehaviour)
};
HS_DEFINE(Dummy, "Test.DamageTriggers.Dummy") {}

class DamageTriggersTest : public ::testing::Test {
protected:
    // Members are constructed before this body runs, so rt already exists here although it is
    // declared further down.
    DamageTriggersTest() { rt.GetOrAdd<engine::PhysicsSystem>(); }

    // An entity with 10 health and a box collider.
    EntityStats* Target(const engine::Vector3& at, int layer = kTargets) {
        engine::GameObject* go = engine::GameObject::Create("Target");
        go->SetLayer(layer);
        go->transform()->SetPosition(at);
        go->AddComponent<engine::BoxCollider>()->SetSize({0.4f, 0.4f, 0.4f});
        // Kept inactive until _maxHealth is written, because the health record starts full from
        // that field when it wakes.
        go->SetActive(false);
        auto* stats = go->AddComponent<EntityStats>();
        SetField(stats, "_maxHealth", 10.0f);
        // Goes on after the stats, since an entity that wakes without EntityStats on its object
        // logs an error.
        go->AddComponent<Dummy>();
        go->SetActive(true);
        return stats;
    }
    engine::GameObject* Wall(const engine::Vector3& at) {
        engine::GameObject* go = engine::GameObject::Create("Wall");
        go->SetLayer(kWalls);
        go->transform()->SetPosition(at);
        // The slab is centred on the given point and is thin along z: at z = 1.5 it fills 1.45 to
        // 1.55, and it reaches 1.5 to either side in x.
        go->AddComponent<engine::BoxCollider>()->SetSize({3, 2, 0.1f});
        return go;
    }
    // An entity to name as the attacker.
    static Dummy* Entity(const char* name) {
        // This object is active from the start, so the stats must be added before the Dummy. It
        // has no collider and so takes no part in contacts.
        engine::GameObject* go = engine::GameObject::Create(name);
        go->AddComponent<EntityStats>();
        return go->AddComponent<Dummy>();
    }
    // Holds only for records made by Target, which start at 10; a record healed above 10 would
    // give a negative loss.
    static float Lost(const EntityStats* stats) { return 10.0f - stats->CurrentHealth(); }
    void Step(int frames = 1) { rt.StepFrames(frames, kStep); }

    engine::Runtime rt;
    engine::LogCapture log;
};

class DestroyerTest : public DamageTriggersTest {
protected:
    // Leaves the swing object inactive, so that a test can place its targets and walls before
    // Start wakes the component.
    void SetUp() override {
        engine::GameObject* go = engine::GameObject::Create("Swing");
        go->SetActive(false);
        go->transform()->SetPosition({0, 0, 0});
        go->AddComponent<engine::Rigidbody>()->SetKinematic(true);
        collider = go->AddComponent<engine::MeshCollider>();
        destroyer = go->AddComponent<BreakableDestroyer>();
        SetField(destroyer, "_distance", 3.0f);
        SetField(destroyer, "_angle", 45.0f);
        SetField(destroyer, "_height", 1.0f);
        SetField(destroyer, "_targetLayers", 1 << kTargets);
        SetField(destroyer, "_occlusionLayers", 1 << kWalls);
        attacker = Entity("Attacker");
        // The hit is credited to a separate entity, not to the swing object; a test below checks
        // that LastAttack names it.
        SetField(destroyer, "_parentEntity", RefTo(attacker));
    }
    void Start() {
        // Activation wakes the component, and the frame after it lets its start-up finish before a
        // test looks at the collider.
        destroyer->gameObject()->SetActive(true);
        Step();
    }
    // Makes one complete entry and exit. The frame after switching off lets physics see the
    // contact end, so that the next Swing counts as a new entry.
    void Swing() {
        collider->SetEnabled(true);
        Step(3);
        collider->SetEnabled(false);
        Step();
    }

    engine::MeshCollider* collider = nullptr;
    BreakableDestroyer* destroyer = nullptr;
    Dummy* attacker = nullptr;
};

TEST_F(DestroyerTest, WedgeTriggerStartsSwitchedOff) {
    Start();
    ASSERT_NE(destroyer->WedgeMesh(), nullptr);
    EXPECT_EQ(destroyer->WedgeMesh()->vertexCount(), 132);
    // SetUp sets none of these three flags, so the test shows the state that waking leaves behind.
    EXPECT_TRUE(collider->convex());
    EXPECT_TRUE(collider->isTrigger());
    EXPECT_FALSE(collider->enabled());
}

TEST_F(DestroyerTest, SwingHitsEachEntityInTheWedgeOnce) {
    // The swing faces +z from the origin. These two lie about 17 and 22 degrees off that axis and
    // within the distance of 3; the third lies on the axis but behind.
    EntityStats* left = Target({-0.6f, 0.5f, 2});
    EntityStats* right = Target({0.6f, 0.5f, 1.5f});
    EntityStats* behind = Target({0, 0.5f, -1.5f});
    Start();
    Step(10);
    EXPECT_EQ(Lost(left), 0.0f);  // off until switched on
    collider->SetEnabled(true);
    // Ten frames of unbroken overlap must cost one point, not ten: damage is dealt on entry, not
    // per frame.
    Step(10);
    EXPECT_EQ(Lost(left), 1.0f);
    EXPECT_EQ(Lost(right), 1.0f);
    EXPECT_EQ(Lost(behind), 0.0f);
    EXPECT_EQ(left->LastAttack().Attacker.get(), attacker);
    // Off and on again is a new entry.
    collider->SetEnabled(false);
    Step();
    Swing();
    EXPECT_EQ(Lost(left), 2.0f);
}

TEST_F(DestroyerTest, WallsLayersAndHealthlessObjectsAreSkipped) {
    // The wall at z = 1.5 stands between the swing at the origin and this target at z = 2.5, which
    // would otherwise be in reach.
    EntityStats* walled = Target({0, 0.5f, 2.5f});
    Wall({0, 0.5f, 1.5f});
    // Layer 3 is outside the target mask of 64, so the position in front of the swing does not
    // matter.
    EntityStats* otherLayer = Target({-0.8f, 0.5f, 1}, 3);
    engine::GameObject* crate = engine::GameObject::Create("Crate");
    crate->SetLayer(kTargets);
    crate->transform()->SetPosition({0.8f, 0.5f, 1});
    crate->AddComponent<engine::BoxCollider>()->SetSize({0.3f, 0.3f, 0.3f});
    Start();
    Swing();
    EXPECT_EQ(Lost(walled), 0.0f);
    EXPECT_EQ(Lost(otherLayer), 0.0f);
    // The crate is on the target layer but has no stats to damage, so the test can only ask that
    // meeting it logs no error.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(DestroyerTest, DebugLogWritesItsMessage) {
    Start();
    destroyer->DEBUG_LOG("swing started");
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "swing started"));
}

class DamagableTest : public DamageTriggersTest {
protected:
    void SetUp() override {
        wielder = Entity("Wielder");
        entitySocket = engine::GameObject::Create("Hand")->transform();
        entitySocket->SetPosition({0, 1, -2});
        engine::GameObject* go = engine::GameObject::Create("Blade");
        go->SetActive(false);
        // The rest position is 4 units from the targets at the origin, far enough that no contact
        // exists until Strike moves the blade.
        go->transform()->SetPosition({0, 1, -4});
        // A kinematic body is not moved by gravity or collisions, so the blade is exactly where
        // the test puts it.
        go->AddComponent<engine::Rigidbody>()->SetKinematic(true);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize({0.3f, 0.3f, 0.3f});
        box->SetTrigger(true);
        damagable = go->AddComponent<dasdasdasdas::Damagable>();
        SetField(damagable, "_entity", RefTo(wielder));
        SetField(damagable, "_entitySocket", RefTo(entitySocket));
        // The weapon end of the sight line is the blade's own transform, so the line follows each
        // Strike.
        SetField(damagable, "_weaponSocket", RefTo(go->transform()));
        SetField(damagable, "_damageAmount", 3);
        SetField(damagable, "_targetLayers", 1 << kTargets);
        SetField(damagable, "_occlusionLayers", 1 << kWalls);
        go->SetActive(true);
        blade = go;
    }
    // Moves the blade onto `at` and away again.
    void Strike(const engine::Vector3& at) {
        blade->transform()->SetPosition(at);
        // Frames must run at both positions: the first pair reports the entry, the second the
        // exit, without which a second Strike would not be a new entry.
        Step(2);
        blade->transform()->SetPosition({0, 1, -4});
        Step(2);
    }

    Dummy* wielder = nullptr;
    engine::Transform* entitySocket = nullptr;
    engine::GameObject* blade = nullptr;
    dasdasdasdas::Damagable* damagable = nullptr;
};

TEST_F(DamagableTest, HitsForItsAmountWhenTheWielderSeesHisWeapon) {
    EntityStats* target = Target({0, 1, 0});
    Step();
    Strike({0, 1, 0});
    EXPECT_EQ(Lost(target), 3.0f);
    EXPECT_EQ(target->LastAttack().Attacker.get(), wielder);
    // The line runs between the hand and the blade: a wall between them stops the blow even
    // though the target itself is in the open.
    Wall({0, 1, -1});
    // The hand is at z = -2 and the blade at z = 0, so the line crosses the wall at z = -1 and the
    // loss stays at 3.
    Strike({0, 1, 0});
    EXPECT_EQ(Lost(target), 3.0f);
    // With the hand on the far side of the wall he sees his weapon again.
    entitySocket->SetPosition({0, 1, 0.5f});
    // From z = 0.5 to z = 0 the line never reaches the wall, so a second blow of 3 brings the loss
    // to 6.
    Strike({0, 1, 0});
    EXPECT_EQ(Lost(target), 6.0f);
}

TEST_F(DamagableTest, OtherLayersAndHealthlessObjectsAreIgnored) {
    EntityStats* otherLayer = Target({0, 1, 0}, 3);
    Step();
    Strike({0, 1, 0});
    EXPECT_EQ(Lost(otherLayer), 0.0f);
    engine::GameObject* crate = engine::GameObject::Create("Crate");
    crate->SetLayer(kTargets);
    // Set 2 units to the side, so that the blade meets the crate and not the target still standing
    // at the origin.
    crate->transform()->SetPosition({2, 1, 0});
    crate->AddComponent<engine::BoxCollider>()->SetSize({0.3f, 0.3f, 0.3f});
    Step();
    Strike({2, 1, 0});
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
