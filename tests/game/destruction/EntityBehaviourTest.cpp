/*
 * Checks how an entity relays hits and death from its health record, which targets it accepts and
 * reports, how it finds other entities, and how it turns speed and direction into animator input.
 * A Probe subclass counts the notifications, so a test can tell a silent change from an announced
 * one. The fixture builds each entity inactive and then wakes it, while the search and animator
 * helpers are static and are called directly with chosen positions or tables of rows. No frames
 * are stepped: the results must be there as soon as a call returns.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "game/destruction/EntityBehaviour.h"
#include "game/destruction/EntityStats.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// Counts its own notifications.
class Probe : public EntityBehaviour {
    HS_OBJECT(Probe, EntityBehaviour)
    int appeared = 0;
    int disappeared = 0;
    int damaged = 0;
    int died = 0;
    // The base Awake must still run, since this override replaces it; the counters are attached
    // after it.
    void Awake() override {
        EntityBehaviour::Awake();
        OnTargetAppear.Add([this] { ++appeared; });
        OnTargetDisappear.Add([this] { ++disappeared; });
    }
    // Reads the stored reference without the checks that Target() applies. Tests need both views:
    // a deactivated target is hidden from Target() but still stored, whereas a cleared one is gone
    // from both.
    EntityBehaviour* RawTarget() const { return _target.get(); }

protected:
    // Both overrides call the base first, so the entity's own reaction stays in force and the
    // counter only adds to it.
    void HandleDamageTaken(EntityStats* stats) override {
        EntityBehaviour::HandleDamageTaken(stats);
        ++damaged;
    }
    void HandleDeath(EntityStats* stats) override {
        EntityBehaviour::HandleDeath(stats);
        ++died;
    }
};
HS_DEFINE(Probe, "Test.EntityBehaviour.Probe") {}

class EntityBehaviourTest : public ::testing::Test {
protected:
    Probe* Entity(const char* name, Vector3 position = {}) {
        GameObject* go = GameObject::Create(name);
        go->SetActive(false);
        // The stats go on before the Probe, and the object stays inactive until both are there.
        // The maximum health is left at its default.
        go->AddComponent<EntityStats>();
        auto* probe = go->AddComponent<Probe>();
        go->transform()->SetPosition(position);
        // Matches the 1 << 6 mask used in the search test.
        go->SetLayer(6);
        go->SetActive(true);
        return probe;
    }

    engine::Runtime rt;
};

TEST_F(EntityBehaviourTest, LearnsOfHitsAndDiesToLayerZero) {
    Probe* e = Entity("E");
    ASSERT_NE(e->Stats(), nullptr);
    e->Stats()->TakeDamage(AttackInfo(nullptr, 0.5f));
    EXPECT_EQ(e->damaged, 1);
    EXPECT_EQ(e->died, 0);
    // Two hits of 0.5 use up the default health. The killing hit counts as damage as well as
    // death, hence two damage calls and one death.
    e->Stats()->TakeDamage(AttackInfo(nullptr, 0.5f));
    EXPECT_EQ(e->damaged, 2);
    EXPECT_EQ(e->died, 1);
    EXPECT_EQ(e->gameObject()->layer(), 0);
    e->Stats()->ResetHealth();
    EXPECT_EQ(e->gameObject()->layer(), 0);  // revival does not restore the layer
}

TEST_F(EntityBehaviourTest, EntityWithoutStatsCannotWake) {
    engine::LogCapture log;
    // The new object is active, so AddComponent wakes the Probe at once and the error is in the
    // log without a frame being run.
    GameObject::Create("Lonely")->AddComponent<Probe>();
    EXPECT_TRUE(
        log.HasFragment(engine::LogLevel::Error, "'Lonely' has an entity but no EntityStats"));
}

TEST_F(EntityBehaviourTest, TargetRules) {
    Probe* self = Entity("Self");
    Probe* other = Entity("Other");
    Probe* third = Entity("Third");
    GameObject* plain = GameObject::Create("Plain");

    self->SetTarget(other);
    // Setting the current target again is not a new appearance, so the count stays at 1.
    self->SetTarget(other);
    EXPECT_EQ(self->appeared, 1);
    EXPECT_EQ(self->Target(), other);
    // An entity refuses itself, whether given as a component or as its object, and keeps the
    // target it had.
    self->SetTarget(self);
    self->SetTarget(self->gameObject());
    EXPECT_EQ(self->Target(), other);
    // Switching straight to another target announces the new one but not the loss of the old; the
    // count of disappearances is still 0 further down.
    self->SetTarget(third->gameObject());
    EXPECT_EQ(self->Target(), third);
    EXPECT_EQ(self->appeared, 2);

    self->SetTarget(plain);  // no entity there: cleared without a notification
    EXPECT_EQ(self->RawTarget(), nullptr);
    self->SetTarget(other);
    // The casts pick the overload, and the two differ: a null object is ignored, while a null
    // entity clears the target.
    self->SetTarget(static_cast<GameObject*>(nullptr));
    EXPECT_EQ(self->Target(), other);
    self->SetTarget(static_cast<EntityBehaviour*>(nullptr));
    EXPECT_EQ(self->RawTarget(), nullptr);
    // The three appearances are other, third, and other again after the clearing.
    EXPECT_EQ(self->appeared, 3);
    EXPECT_EQ(self->disappeared, 0);

    self->SetTarget(other);
    // ResetTarget, unlike setting null, announces the loss.
    self->ResetTarget();
    EXPECT_EQ(self->RawTarget(), nullptr);
    EXPECT_EQ(self->disappeared, 1);
}

TEST_F(EntityBehaviourTest, TargetExistTestsHealthActivityAndLife) {
    Probe* self = Entity("Self");
    Probe* other = Entity("Other");
    self->SetTarget(other);
    EXPECT_TRUE(self->TargetExist());

    // Going inactive only hides the target. The reference is kept, so the same target counts again
    // once it is active, without a new SetTarget.
    other->gameObject()->SetActive(false);
    EXPECT_FALSE(self->TargetExist());
    EXPECT_EQ(self->Target(), nullptr);
    EXPECT_EQ(self->RawTarget(), other);
    other->gameObject()->SetActive(true);

    // One point is enough to kill at the default health; the reset then makes the same stored
    // target valid again.
    other->Stats()->TakeDamage(AttackInfo(self, 1));
    EXPECT_FALSE(self->TargetExist());
    other->Stats()->ResetHealth();
    EXPECT_TRUE(self->TargetExist());

    // A destroyed target must read as no target, not as a dangling pointer.
    engine::Object::DestroyImmediate(other->gameObject());
    EXPECT_FALSE(self->TargetExist());
    EXPECT_EQ(self->Target(), nullptr);
}

TEST_F(EntityBehaviourTest, NearestEnemyOnTheGroundPlane) {
    // A and B are both exactly 3 from the origin, which sets up the tie. High is 50 up but only
    // 0.5 away on the ground plane, so it wins once it is in the list.
    Probe* a = Entity("A", {3, 0, 0});
    Probe* b = Entity("B", {0, 0, -3});
    Probe* high = Entity("High", {0, 50, 0.5f});
    Probe* far = Entity("Far", {10, 0, 0});
    EXPECT_EQ(EntityBehaviour::GetNearestEnemy({}, {}), nullptr);
    EXPECT_EQ(EntityBehaviour::GetNearestEnemy({a, b}, {}), a);  // tie keeps the earlier
    EXPECT_EQ(EntityBehaviour::GetNearestEnemy({b, a}, {}), b);
    EXPECT_EQ(EntityBehaviour::GetNearestEnemy({far, a, b, high}, {}), high);
    // The height of the starting point is ignored too: A is still 3 away and Far 10.
    EXPECT_EQ(EntityBehaviour::GetNearestEnemy({far, a}, {0, -7, 0}), a);
}

// Several colliders of one entity count once; other layers and objects without an entity are
// left out; triggers count.
TEST_F(EntityBehaviourTest, EnemiesAroundByLayer) {
    auto sphere = [](GameObject* go, bool trigger) {
        auto* collider = go->AddComponent<engine::SphereCollider>();
        collider->SetRadius(0.5f);
        collider->SetTrigger(trigger);
    };
    Probe* a = Entity("A", {1, 0, 0});
    sphere(a->gameObject(), false);
    sphere(a->gameObject(), true);
    Probe* b = Entity("B", {-1, 0, 0});
    sphere(b->gameObject(), true);
    Probe* otherLayer = Entity("OtherLayer", {0, 0, 1});
    otherLayer->gameObject()->SetLayer(3);
    sphere(otherLayer->gameObject(), false);
    Probe* far = Entity("Far", {20, 0, 0});
    sphere(far->gameObject(), false);
    GameObject* plain = GameObject::Create("Plain");
    plain->SetLayer(6);
    sphere(plain, false);

    // The mask is 64 and the radius 3, so Far at 20 drops out. The comparison also fixes the
    // order, A before B.
    const std::vector<EntityBehaviour*> found = EntityBehaviour::GetEnemiesAround({}, 3, 1 << 6);
    EXPECT_EQ(found, (std::vector<EntityBehaviour*>{a, b}));
    EXPECT_EQ(EntityBehaviour::GetEnemiesAround({}, 3, 1 << 3),
              std::vector<EntityBehaviour*>{otherLayer});
}

TEST_F(EntityBehaviourTest, AnimatorMovementParam) {
    struct Row {
        float walking, running, speed, param;
    };
    // Speeds up to walking map onto 0 to 0.7, and walking to running onto 0.7 to 1. With 2 and 5,
    // speed 1 gives 0.35 and speed 2.5 gives 0.7 + 0.3 * 0.5 / 3 = 0.75. The top is capped at 1,
    // but a negative speed stays negative.
    const Row rows[] = {{2, 5, 2, 0.7f},  {2, 5, 5, 1.0f},     {2, 5, 6, 1.0f},   {2, 5, 0, 0.0f},
                        {2, 5, 1, 0.35f}, {2, 5, 2.5f, 0.75f}, {2, 5, -1, -0.35f}};
    for (const Row& row : rows) {
        EXPECT_FLOAT_EQ(
            EntityBehaviour::GetAnimatorMovementParam(row.walking, row.running, row.speed),
            row.param)
            << row.speed;
    }
}

TEST_F(EntityBehaviourTest, AnimatorMovementDirection) {
    struct Row {
        float yaw;
        Vector3 direction;
        Vector3 expected;
    };
    // The world direction is turned into the body's own space, flattened and normalised: with the
    // body at yaw 90, world +z lies to its left, (-1, 0, 0). A zero direction stays zero instead
    // of being divided by its length.
    const Row rows[] = {
        {0, {0, 0, 5}, {0, 0, 1}},           {90, {0, 0, 1}, {-1, 0, 0}},
        {-90, {0, 0, 1}, {1, 0, 0}},         {90, {1, 0, 0}, {0, 0, 1}},
        {0, {1, 7, 1}, {0.707f, 0, 0.707f}}, {30, {0, 0, 0}, {0, 0, 0}},
    };
    GameObject* body = GameObject::Create("Body");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.yaw);
        body->transform()->SetRotation(engine::Quaternion::Euler(0, row.yaw, 0));
        // The last argument is the number of decimals kept: (1, 7, 1) gives 0.70711 before
        // rounding and 0.707 after, and the float comparison below would reject the unrounded
        // value.
        const Vector3 v =
            EntityBehaviour::GetAnimatorMovementDirection(body->transform(), row.direction, 3);
        EXPECT_FLOAT_EQ(v.x, row.expected.x);
        EXPECT_EQ(v.y, 0.0f);
        EXPECT_FLOAT_EQ(v.z, row.expected.z);
    }
}

}  // namespace
