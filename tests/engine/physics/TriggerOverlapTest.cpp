#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

bool Overlaps(const PhysicsWorld& world, ColliderId a, ColliderId b) {
    for (const PhysicsContactEvent& e : world.contactEvents())
        if (e.isTrigger() && e.kind != PhysicsContactEvent::Kind::TriggerExit &&
            ((e.a == a && e.b == b) || (e.a == b && e.b == a)))
            return true;
    return false;
}

// A static trigger at the origin and a kinematic body's solid collider beside it: whether
// they overlap after a step. Cases just inside and just outside, where the shapes' own
// geometry decides (bounds and face tests alone would say yes to every one).
TEST(TriggerOverlapTest, TriggersOverlapExactlyWhereTheShapesDo) {
    const Quaternion edgeOnZ = Quaternion::Euler(0, 0, 45);
    const Quaternion edgeOnY = Quaternion::Euler(0, 45, 0);
    struct Row {
        std::string name;
        PhysicsShape trigger;
        Quaternion triggerTurn;
        PhysicsShape solid;
        Quaternion solidTurn;
        Vector3 at;
        bool overlaps;
    };
    const std::vector<Row> rows = {
        {"boxes face to face",
         PhysicsShape::Box(Vector3::one),
         Quaternion::identity,
         PhysicsShape::Box(Vector3::one),
         Quaternion::identity,
         {0.99f, 0, 0},
         true},
        {"boxes a gap apart",
         PhysicsShape::Box(Vector3::one),
         Quaternion::identity,
         PhysicsShape::Box(Vector3::one),
         Quaternion::identity,
         {1.01f, 0, 0},
         false},
        // Crossed edges: only the axis across both edges separates them.
        {"crossed box edges meeting",
         PhysicsShape::Box(Vector3::one),
         edgeOnZ,
         PhysicsShape::Box(Vector3::one),
         edgeOnY,
         {1.39f, 0, 0},
         true},
        {"crossed box edges apart",
         PhysicsShape::Box(Vector3::one),
         edgeOnZ,
         PhysicsShape::Box(Vector3::one),
         edgeOnY,
         {1.44f, 0, 0},
         false},
        {"ball into a box corner",
         PhysicsShape::Box(Vector3::one),
         Quaternion::identity,
         PhysicsShape::Sphere(0.5f),
         Quaternion::identity,
         {0.75f, 0.75f, 0.75f},
         true},
        {"ball off a box corner",
         PhysicsShape::Box(Vector3::one),
         Quaternion::identity,
         PhysicsShape::Sphere(0.5f),
         Quaternion::identity,
         {0.82f, 0.82f, 0.82f},
         false},
        {"capsule beside a box",
         PhysicsShape::Capsule(0.3f, 2),
         Quaternion::identity,
         PhysicsShape::Box(Vector3::one),
         Quaternion::identity,
         {0.78f, 0, 0},
         true},
        {"capsule a gap beside a box",
         PhysicsShape::Capsule(0.3f, 2),
         Quaternion::identity,
         PhysicsShape::Box(Vector3::one),
         Quaternion::identity,
         {0.83f, 0, 0},
         false},
        {"capsule cap over a box",
         PhysicsShape::Capsule(0.3f, 2),
         Quaternion::identity,
         PhysicsShape::Box(Vector3::one),
         Quaternion::identity,
         {0, 1.48f, 0},
         true},
        {"capsule cap above a box",
         PhysicsShape::Capsule(0.3f, 2),
         Quaternion::identity,
         PhysicsShape::Box(Vector3::one),
         Quaternion::identity,
         {0, 1.53f, 0},
         false},
        {"box deep in a capsule",
         PhysicsShape::Capsule(0.5f, 3),
         Quaternion::identity,
         PhysicsShape::Box({0.2f, 0.2f, 0.2f}),
         Quaternion::identity,
         {0, 0.3f, 0},
         true},
    };
    for (const Row& r : rows) {
        PhysicsWorld world;
        const ColliderId trigger = world.CreateCollider(
            {.shape = r.trigger, .rotation = r.triggerTurn, .isTrigger = true});
        const BodyId body =
            world.CreateBody({.useGravity = false, .isKinematic = true}, r.at, r.solidTurn);
        const ColliderId solid = world.CreateCollider(
            {.shape = r.solid, .position = r.at, .rotation = r.solidTurn, .body = body});
        world.Step(0.02f);
        EXPECT_EQ(Overlaps(world, trigger, solid), r.overlaps) << r.name;
        world.Step(0.02f);
        EXPECT_EQ(Overlaps(world, trigger, solid), r.overlaps) << r.name << ", a step later";
    }
}

// A body of six colliders, one of them on a layer the trigger's layer ignores: the trigger
// meets every other child, more than one manifold holds, and leaves them all.
TEST(TriggerOverlapTest, EachChildOfABodyMeetsTheTriggerOnItsOwn) {
    PhysicsSettings settings;
    settings.layerCollisionMatrix.Set(3, 5, false);
    PhysicsWorld world(settings);
    const ColliderId trigger = world.CreateCollider(
        {.shape = PhysicsShape::Box({4, 1, 1}), .layer = 3, .isTrigger = true});
    const BodyId body = world.CreateBody({.useGravity = false}, {0, 0, 0}, Quaternion::identity);
    std::vector<ColliderId> children;
    for (int i = 0; i < 6; ++i)
        children.push_back(world.CreateCollider({.shape = PhysicsShape::Box({0.4f, 0.4f, 0.4f}),
                                                 .position = {-1.5f + 0.6f * float(i), 0, 0},
                                                 .layer = i == 2 ? 5 : 0,
                                                 .body = body}));
    world.Step(0.02f);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Overlaps(world, trigger, children[i]), i != 2) << "child " << i;
    world.SetBodyPose(body, {0, 3, 0}, Quaternion::identity);
    world.Step(0.02f);
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(Overlaps(world, trigger, children[i])) << "child " << i << " after leaving";
}

// Nobody hears the pair, so it is not even kept; once a side reports, the overlap it is in
// begins with an enter, whichever side that is and however often it fell silent before. The
// sides do not move, so nothing but the change of hearing can bring the pair back.
TEST(TriggerOverlapTest, AnUnheardOverlapEntersOnceASideReports) {
    struct Row {
        std::string name;
        bool triggerOnBody;
        bool heardFirst;
        bool triggerHears;
    };
    const std::vector<Row> rows = {
        {"static trigger starts to hear", false, false, true},
        {"body part starts to hear", false, false, false},
        {"trigger on a body starts to hear", true, false, true},
        {"heard, silenced, heard again", false, true, false},
        {"trigger on a body heard again", true, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PhysicsWorld world;
        const BodyId holder = row.triggerOnBody
                                  ? world.CreateBody({.useGravity = false, .isKinematic = true},
                                                     {0, 0, 0}, Quaternion::identity)
                                  : BodyId{};
        const ColliderId trigger = world.CreateCollider(
            {.shape = PhysicsShape::Box(Vector3::one), .isTrigger = true, .body = holder});
        const BodyId body = world.CreateBody({.useGravity = false, .isKinematic = true},
                                             {0.5f, 0, 0}, Quaternion::identity);
        const ColliderId solid = world.CreateCollider(
            {.shape = PhysicsShape::Box(Vector3::one), .position = {0.5f, 0, 0}, .body = body});
        if (row.heardFirst) {
            world.Step(0.02f);
            ASSERT_TRUE(Overlaps(world, trigger, solid));
        }
        world.SetColliderReports(trigger, false);
        world.SetColliderReports(solid, false);
        // A pair silenced while touching may still hand over its exit.
        world.Step(0.02f);
        world.Step(0.02f);
        EXPECT_TRUE(world.contactEvents().empty());
        world.SetColliderReports(row.triggerHears ? trigger : solid, true);
        world.Step(0.02f);
        ASSERT_EQ(world.contactEvents().size(), 1u);
        EXPECT_EQ(world.contactEvents()[0].kind, PhysicsContactEvent::Kind::TriggerEnter);
    }
}

}  // namespace
}  // namespace engine
