/*
 * Drives the physics world directly, without game objects or a runtime. Tests create bodies and
 * colliders, keep the handles they get back, advance the world in steps of 0.02 s and read poses,
 * contact events or query results. Handles carry much of the contract checked here: they must
 * become invalid once the thing they name is destroyed, even when its slot is used again, and
 * results must come in creation order whatever the slots. The last test repeats a whole simulation
 * and expects identical bits.
 */
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace engine {
namespace {

using Kind = PhysicsContactEvent::Kind;

// A 20 x 1 x 20 static floor whose top is at y = 0.
struct WorldFixture : ::testing::Test {
    struct Made {
        BodyId body;
        ColliderId collider;
    };

    PhysicsWorld world;
    ColliderId floor;

    void SetUp() override {
        floor = world.CreateCollider(
            {.shape = PhysicsShape::Box({20, 1, 20}), .position = {0, -0.5f, 0}});
    }
    // Body and collider get the same position, so the shape is centred on the body. Tests that
    // care about layers or kinematic bodies pass those in; the rest take the defaults.
    Made DynamicBox(const Vector3& at, int layer = 0, PhysicsBodyDesc desc = {}) {
        const BodyId body = world.CreateBody(desc, at, Quaternion::identity);
        const ColliderId collider = world.CreateCollider({.shape = PhysicsShape::Box(Vector3::one),
                                                          .position = at,
                                                          .layer = layer,
                                                          .body = body});
        return {body, collider};
    }
    // After several steps contactEvents holds those of the last step alone: the resting test below
    // runs 30 steps and expects a single event. A test for an enter or exit must therefore stop at
    // the right step.
    void Run(int steps) {
        for (int i = 0; i < steps; ++i)
            world.Step(0.02f);
    }
    // Accepts the pair in either order, so callers need not know which collider the world puts
    // first.
    std::vector<Kind> KindsBetween(ColliderId a, ColliderId b) const {
        std::vector<Kind> out;
        for (const auto& e : world.contactEvents())
            if ((e.a == a && e.b == b) || (e.a == b && e.b == a))
                out.push_back(e.kind);
        return out;
    }
};

TEST_F(WorldFixture, BoxFallsAndRestsOnTheFloor) {
    const BodyId body = DynamicBox({0, 3, 0}).body;
    // Three seconds: the 2.5 m fall takes about 0.7 s, which leaves over two for the box to settle
    // and fall asleep.
    Run(150);
    EXPECT_NEAR(world.bodyPosition(body).y, 0.5f, 0.03f);
    EXPECT_LT(world.velocity(body).magnitude(), 0.05f);
    EXPECT_TRUE(world.IsSleeping(body));
}

TEST_F(WorldFixture, RestingContactReportsPointsWithNormalTowardTheBody) {
    const ColliderId boxCollider = DynamicBox({0, 0.6f, 0}).collider;
    Run(30);
    const auto& events = world.contactEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, Kind::CollisionStay);
    EXPECT_EQ(events[0].a, floor);
    EXPECT_EQ(events[0].b, boxCollider);
    ASSERT_GT(events[0].contactCount, 0u);
    // Points of different events share one array; an event names its own stretch by firstContact
    // and contactCount, so the count has to be checked before indexing.
    const PhysicsContact& c = world.contactPoints()[events[0].firstContact];
    // Seen from the floor (a), the normal points from the box (b) down into the floor.
    EXPECT_NEAR(c.normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(c.point.y, 0.0f, 0.05f);
}

TEST_F(WorldFixture, EnterStayExitWhenABodyIsThrownUp) {
    const auto [body, boxCollider] = DynamicBox({0, 0.5f, 0});
    world.Step(0.02f);
    EXPECT_EQ(KindsBetween(floor, boxCollider), std::vector<Kind>{Kind::CollisionEnter});
    world.Step(0.02f);
    EXPECT_EQ(KindsBetween(floor, boxCollider), std::vector<Kind>{Kind::CollisionStay});
    world.SetVelocity(body, {0, 8, 0});
    // The exit is expected in the second step after the throw, and one step later the pair must be
    // silent again.
    Run(2);
    EXPECT_EQ(KindsBetween(floor, boxCollider), std::vector<Kind>{Kind::CollisionExit});
    Run(1);
    EXPECT_TRUE(KindsBetween(floor, boxCollider).empty());
}

TEST_F(WorldFixture, DestroyedColliderHandsOverItsExits) {
    const ColliderId boxCollider = DynamicBox({0, 0.5f, 0}).collider;
    Run(2);
    std::vector<PhysicsContactEvent> ended;
    // The exits are handed to the caller here because the next step no longer reports them, as the
    // end of the test checks.
    world.DestroyCollider(boxCollider, &ended);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].kind, Kind::CollisionExit);
    EXPECT_EQ(ended[0].a, floor);
    EXPECT_EQ(ended[0].b, boxCollider);
    Run(1);
    EXPECT_TRUE(world.contactEvents().empty());
}

TEST_F(WorldFixture, LayerMatrixKeepsLayersApart) {
    PhysicsSettings settings;
    settings.layerCollisionMatrix.Set(0, 5, false);
    world.SetSettings(settings);
    const BodyId body = DynamicBox({0, 1, 0}, 5).body;
    // The floor is on layer 0 by default. In 0.8 s the box falls about 3 m from y = 1, straight
    // through it.
    Run(40);
    EXPECT_LT(world.bodyPosition(body).y, -1.0f);
    EXPECT_TRUE(world.contactEvents().empty());
}

TEST_F(WorldFixture, KinematicBodyStaysAndFallsOnceDynamic) {
    PhysicsBodyDesc desc;
    desc.isKinematic = true;
    const BodyId body = DynamicBox({0, 3, 0}, 0, desc).body;
    Run(20);
    EXPECT_FLOAT_EQ(world.bodyPosition(body).y, 3.0f);
    world.SetKinematic(body, false);
    // Another 0.4 s of free fall from y = 3 is about 0.8 m, enough to pass below 2.5.
    Run(20);
    EXPECT_LT(world.bodyPosition(body).y, 2.5f);
}

TEST_F(WorldFixture, ChildOffsetColliderPutsTheCentreOfMassAtTheShape) {
    const BodyId body = world.CreateBody({}, {0, 2, 0}, Quaternion::identity);
    PhysicsShape shape = PhysicsShape::Box(Vector3::one);
    shape.center = {1, 0, 0};
    world.CreateCollider({.shape = shape, .position = {0, 2, 0}, .body = body});
    // The body's origin is at x = 0 and the shape's centre 1 m beside it, so attaching the
    // collider must have moved the centre of mass to x = 1. Left at the origin, it would lie
    // outside the box, which would then tip over.
    EXPECT_NEAR(world.worldCenterOfMass(body).x, 1.0f, 1e-5f);
    Run(100);
    // The box lands flat beside the body's origin instead of tipping about it.
    EXPECT_NEAR(world.bodyPosition(body).x, 0.0f, 0.02f);
    EXPECT_NEAR(world.bodyPosition(body).y, 0.5f, 0.03f);
    EXPECT_TRUE(world.bodyRotation(body) == Quaternion::identity);
}

TEST_F(WorldFixture, RaycastFindsTheNearestAndHonoursMasksAndTriggers) {
    const ColliderId near = world.CreateCollider({.shape = PhysicsShape::Box(Vector3::one),
                                                  .position = {0, 0.5f, 3},
                                                  .layer = 3,
                                                  .isTrigger = true});
    const ColliderId far = world.CreateCollider(
        {.shape = PhysicsShape::Box(Vector3::one), .position = {0, 0.5f, 6}, .layer = 4});
    // Distances run to the near faces: 3 - 0.5 = 2.5 and 6 - 0.5 = 5.5. With triggers left out the
    // ray passes through the nearer box to the farther one, and the mask for layer 3 then has
    // nothing left to hit.
    struct Row {
        uint32_t mask;
        bool triggers;
        ColliderId expected;
        float distance;
    } rows[] = {
        {~0u, true, near, 2.5f}, {~0u, false, far, 5.5f}, {1u << 4, true, far, 5.5f},
        {1u << 3, false, {}, 0}, {0u, true, {}, 0},
    };
    for (const Row& r : rows) {
        PhysicsQueryHit hit;
        const bool found = world.Raycast({0, 0.5f, 0}, {0, 0, 1}, 100, r.mask, r.triggers, &hit);
        // An empty handle converts to false, so the rows without an expected collider are the ones
        // that must miss.
        EXPECT_EQ(found, bool(r.expected)) << "mask " << r.mask;
        if (!found)
            continue;
        EXPECT_EQ(hit.collider, r.expected);
        EXPECT_NEAR(hit.distance, r.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    }
    PhysicsQueryHit hit;
    // The nearest face is 2.5 away, beyond a reach of 2. The next ray begins at the centre of the
    // trigger box and must not report the box it starts in.
    EXPECT_FALSE(world.Raycast({0, 0.5f, 0}, {0, 0, 1}, 2.0f, ~0u, true, &hit)) << "too short";
    EXPECT_FALSE(world.Raycast({0, 0.5f, 3}, {0, 0, 1}, 1.0f, 1u << 3, true, &hit))
        << "starting inside";
}

TEST_F(WorldFixture, OverlapSphereIsExactAndSortedByHandle) {
    std::vector<ColliderId> made;
    for (int i = 0; i < 6; ++i)
        made.push_back(world.CreateCollider(
            {.shape = PhysicsShape::Sphere(0.5f), .position = {float(i) * 2.0f, 5, 0}}));
    std::vector<ColliderId> out;
    // From x = 4.6 a radius of 2.2 reaches the spheres at 2 (surface 2.1 away), 4 and 6, not
    // those at 0 or 8 (2.9 away).
    EXPECT_EQ(world.OverlapSphere({4.6f, 5, 0}, 2.2f, ~0u, true, out), 3);
    EXPECT_EQ(out, (std::vector<ColliderId>{made[1], made[2], made[3]}));
    // A corner of a box: the bounds meet the sphere, the box does not.
    out.clear();
    const ColliderId box =
        world.CreateCollider({.shape = PhysicsShape::Box(Vector3::one), .position = {0, 10, 0}});
    // The nearest corner is 0.4 away on each axis, within the bounds, but sqrt(3 x 0.16) = 0.69 in
    // a straight line, more than 0.6. The next sphere is 0.3 away on two axes, about 0.42, and
    // touches.
    EXPECT_EQ(world.OverlapSphere({0.9f, 10.9f, 0.9f}, 0.6f, ~0u, true, out), 0);
    EXPECT_EQ(world.OverlapSphere({0.8f, 10.8f, 0}, 0.6f, ~0u, true, out), 1);
    EXPECT_EQ(out.back(), box);
}

// Handles of different kinds never stand in for each other, nor for numbers.
static_assert(!std::is_convertible_v<BodyId, ColliderId> &&
              !std::is_constructible_v<ColliderId, BodyId>);
static_assert(!std::is_convertible_v<ColliderId, BodyId> &&
              !std::is_constructible_v<BodyId, ColliderId>);
static_assert(!std::is_convertible_v<ControllerId, ColliderId> &&
              !std::is_constructible_v<ColliderId, ControllerId>);
// Between handle kinds explicit construction is ruled out as well; for plain numbers these checks
// cover implicit conversion only.
static_assert(!std::is_convertible_v<uint32_t, BodyId> && !std::is_convertible_v<BodyId, uint32_t>);

TEST_F(WorldFixture, StaleHandlesAreRefusedOnceTheirSlotIsReused) {
    const Made old = DynamicBox({0, 3, 0});
    const ControllerId oldController = world.CreateController({}, {-5, 1, 0}, 0, false);
    // Destroying a controller's collider also gives up the controller: its slot is taken by the
    // next one created, as the index check below requires.
    world.DestroyCollider(world.controllerCollider(oldController));
    world.DestroyCollider(old.collider);
    world.DestroyBody(old.body);
    const Made fresh = DynamicBox({5, 3, 0});
    const ControllerId freshController = world.CreateController({}, {-5, 1, 0}, 0, false);
    // Without reused slots the stale calls would prove little. As the indices are equal, something
    // other than the index must tell an old handle from a new one.
    ASSERT_EQ(fresh.body.index(), old.body.index());
    ASSERT_EQ(fresh.collider.index(), old.collider.index());
    ASSERT_EQ(freshController.index(), oldController.index());

    // Covers old handles both as the thing acted on and as an argument, such as the body a live or
    // new collider is to be attached to. The wrapper type drops return values, so getters fit in
    // the same table.
    const std::function<void()> staleCalls[] = {
        [&] {
            world.SetVelocity(old.body, {0, 20, 0});
        },
        [&] { world.SetKinematic(old.body, true); },
        [&] { world.bodyPosition(old.body); },
        [&] { world.DestroyBody(old.body); },
        [&] { world.AttachCollider(fresh.collider, old.body); },
        [&] { world.CreateCollider({.shape = PhysicsShape::Box(Vector3::one), .body = old.body}); },
        [&] { world.SetColliderLayer(old.collider, 5); },
        [&] { world.DestroyCollider(old.collider); },
        [&] {
            world.MoveController(oldController, {0, 0, 3});
        },
        [&] { world.controllerCollider(oldController); },
    };
    for (size_t i = 0; i < std::size(staleCalls); ++i)
        EXPECT_THROW(staleCalls[i](), std::invalid_argument) << "call " << i;

    // The new occupants were left alone: the box falls onto the floor, the capsule stays.
    Run(100);
    EXPECT_NEAR(world.bodyPosition(fresh.body).x, 5.0f, 1e-3f);
    EXPECT_NEAR(world.bodyPosition(fresh.body).y, 0.5f, 0.03f);
    // Compared exactly: 100 steps without a move call must leave the capsule where it was created.
    EXPECT_EQ(world.controllerCenter(freshController), Vector3(-5, 1, 0));
}

TEST_F(WorldFixture, ResultsKeepCreationOrderWhenSlotsAreReused) {
    const ColliderId goneCollider =
        world.CreateCollider({.shape = PhysicsShape::Sphere(0.5f), .position = {0, 9, 0}});
    const BodyId goneBody = world.CreateBody({}, {0, 9, 0}, Quaternion::identity);
    const Made older = DynamicBox({-2, 0.5f, 0});
    world.DestroyCollider(goneCollider);
    world.DestroyBody(goneBody);
    const Made newer = DynamicBox({2, 0.5f, 0});
    // The older pair was made while the first slots were still taken, and the newer pair then
    // moved into the freed ones. Slot order and creation order now disagree, so a result sorted by
    // index would fail the checks below.
    ASSERT_LT(newer.body.index(), older.body.index());
    ASSERT_LT(newer.collider.index(), older.collider.index());

    world.Step(0.02f);
    std::vector<ColliderId> touched;
    for (const PhysicsContactEvent& e : world.contactEvents()) {
        // The floor was created in SetUp, before both boxes, and so comes first in each pair.
        EXPECT_EQ(e.a, floor);
        touched.push_back(e.b);
    }
    EXPECT_EQ(touched, (std::vector<ColliderId>{older.collider, newer.collider}));
    EXPECT_EQ(world.movedBodies(), (std::vector<BodyId>{older.body, newer.body}));
    std::vector<ColliderId> found;
    // The sphere reaches 3 m, past the near faces of the boxes at 1.5 and the floor 0.5 below its
    // centre, so all three colliders are found.
    world.OverlapSphere({0, 0.5f, 0}, 3.0f, ~0u, true, found);
    EXPECT_EQ(found, (std::vector<ColliderId>{floor, older.collider, newer.collider}));
}

TEST(PhysicsWorldDeterminism, TwoRunsGiveTheSameBits) {
    auto run = [] {
        // A new world for each run, so nothing such as reused slots carries over from the first to
        // the second.
        PhysicsWorld world;
        world.CreateCollider({.shape = PhysicsShape::Box({20, 1, 20}), .position = {0, -0.5f, 0}});
        std::vector<BodyId> bodies;
        for (int i = 0; i < 40; ++i) {
            // Boxes overlap in plan but rise by 0.8 each, up to 32.2 for the last, so they drop
            // onto one another and the result depends on long chains of contacts.
            const Vector3 at(float(i % 4) * 0.7f, 1.0f + float(i) * 0.8f, float(i % 3) * 0.4f);
            const Quaternion turn = Quaternion::Euler(0, float(i) * 17, 0);
            const BodyId b = world.CreateBody({}, at, turn);
            world.CreateCollider({.shape = PhysicsShape::Box({0.6f, 0.6f, 0.6f}),
                                  .position = at,
                                  .rotation = turn,
                                  .body = b});
            bodies.push_back(b);
        }
        for (int s = 0; s < 200; ++s)
            world.Step(0.02f);
        std::vector<float> out;
        for (BodyId b : bodies) {
            const Vector3 p = world.bodyPosition(b);
            const Quaternion q = world.bodyRotation(b);
            out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        return out;
    };
    const std::vector<float> first = run();
    const std::vector<float> second = run();
    ASSERT_EQ(first.size(), second.size());
    // Compares bytes, so a difference in the last bit of one coordinate is enough to fail.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

}  // namespace
}  // namespace engine
