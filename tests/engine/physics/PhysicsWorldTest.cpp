/*
 * Drives PhysicsWorld through its integer handles, with no scene objects in between, and checks
 * falling, contact events, layers, queries and repeatability. The fixture tests start from a world
 * that holds one static floor, add bodies and colliders, advance in steps of 0.02 s and then read
 * poses or events. Bodies and colliders are numbered apart: poses are read by body handle, while
 * contact events and query hits name colliders. Contact events are read straight after the step
 * they belong to, since the expected kind changes from step to step.
 */
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace engine {
namespace {

using Kind = PhysicsContactEvent::Kind;

PhysicsShape Box(const Vector3& size) {
    PhysicsShape s;
    s.type = PhysicsShape::Type::Box;
    s.size = size;
    return s;
}

PhysicsShape Sphere(float radius) {
    PhysicsShape s;
    s.type = PhysicsShape::Type::Sphere;
    s.radius = radius;
    return s;
}

// A 20 x 1 x 20 static floor whose top is at y = 0.
struct WorldFixture : ::testing::Test {
    // Each test gets a new fixture and with it a new world, so handles start over. The tests that
    // write a collider handle as a literal rely on this.
    PhysicsWorld world;
    PhysicsId floor = 0;

    void SetUp() override {
        // The last argument names the owning body, and 0 means none, which makes the collider
        // static. The floor has to be the first collider created, because tests expect the next
        // one to get handle 2.
        floor = world.CreateCollider(Box({20, 1, 20}), {0, -0.5f, 0}, Quaternion::identity,
                                     Vector3::one, 0, false, 0);
    }
    // Creates the body first, because the collider needs its handle to attach to. The result is
    // the body handle, which is not the one that contact events carry.
    PhysicsId DynamicBox(const Vector3& at, int layer = 0, PhysicsBodyDesc desc = {}) {
        const PhysicsId body = world.CreateBody(desc, at, Quaternion::identity);
        world.CreateCollider(Box(Vector3::one), at, Quaternion::identity, Vector3::one, layer,
                             false, body);
        return body;
    }
    void Run(int steps) {
        for (int i = 0; i < steps; ++i)
            world.Step(0.02f);
    }
    // Takes collider handles in either order, so a caller needn't know which of the two is
    // reported as `a`. The result covers the events the world holds now, those of the latest step.
    std::vector<Kind> KindsBetween(PhysicsId a, PhysicsId b) const {
        std::vector<Kind> out;
        for (const auto& e : world.contactEvents())
            if ((e.a == a && e.b == b) || (e.a == b && e.b == a))
                out.push_back(e.kind);
        return out;
    }
};

TEST_F(WorldFixture, BoxFallsAndRestsOnTheFloor) {
    const PhysicsId body = DynamicBox({0, 3, 0});
    // 150 steps are 3 s, which leaves time to land, settle and fall asleep. The centre then rests
    // half a box height above the floor, at 0.5.
    Run(150);
    EXPECT_NEAR(world.bodyPosition(body).y, 0.5f, 0.03f);
    EXPECT_LT(world.velocity(body).magnitude(), 0.05f);
    EXPECT_TRUE(world.IsSleeping(body));
}

TEST_F(WorldFixture, RestingContactReportsPointsWithNormalTowardTheBody) {
    const PhysicsId body = DynamicBox({0, 0.6f, 0});
    // The box starts with its underside 0.1 above the floor, so within 0.6 s it lands and its
    // contact goes from enter to stay.
    Run(30);
    // The second collider of this world, after the floor. The body handle would not match anything
    // in the events.
    const PhysicsId boxCollider = 2;
    const auto& events = world.contactEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, Kind::CollisionStay);
    EXPECT_EQ(events[0].a, floor);
    EXPECT_EQ(events[0].b, boxCollider);
    ASSERT_GT(events[0].contactCount, 0u);
    // An event doesn't hold its points. It gives a start index and a count into the array shared
    // by all events, so the count is asserted before indexing.
    const PhysicsContact& c = world.contactPoints()[events[0].firstContact];
    // Seen from the floor (a), the normal points from the box (b) down into the floor.
    EXPECT_NEAR(c.normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(c.point.y, 0.0f, 0.05f);
    (void)body;
}

TEST_F(WorldFixture, EnterStayExitWhenABodyIsThrownUp) {
    const PhysicsId body = DynamicBox({0, 0.5f, 0});
    const PhysicsId boxCollider = 2;
    // The underside starts at exactly y = 0, already touching, so the very first step has to
    // report the enter.
    world.Step(0.02f);
    EXPECT_EQ(KindsBetween(floor, boxCollider), std::vector<Kind>{Kind::CollisionEnter});
    world.Step(0.02f);
    EXPECT_EQ(KindsBetween(floor, boxCollider), std::vector<Kind>{Kind::CollisionStay});
    world.SetVelocity(body, {0, 8, 0});
    // At 8 m/s the box rises roughly 0.16 a step. The exit is expected in the second step after
    // the throw, and it is reported for one step only.
    Run(2);
    EXPECT_EQ(KindsBetween(floor, boxCollider), std::vector<Kind>{Kind::CollisionExit});
    Run(1);
    EXPECT_TRUE(KindsBetween(floor, boxCollider).empty());
}

TEST_F(WorldFixture, DestroyedColliderHandsOverItsExits) {
    DynamicBox({0, 0.5f, 0});
    const PhysicsId boxCollider = 2;
    Run(2);
    std::vector<PhysicsContactEvent> ended;
    // The collider goes away between two steps, so its exit is handed over through `ended`. The
    // step that follows must not report the pair again.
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
    // The floor is on layer 0 and the box on layer 5, so switching off this one pair is enough to
    // let the box through.
    settings.layerCollisionMatrix.Set(0, 5, false);
    world.SetSettings(settings);
    const PhysicsId body = DynamicBox({0, 1, 0}, 5);
    Run(40);
    // A box stopped by the floor would stay at 0.5. Anything below -1 can only be reached by
    // passing through.
    EXPECT_LT(world.bodyPosition(body).y, -1.0f);
    EXPECT_TRUE(world.contactEvents().empty());
}

TEST_F(WorldFixture, KinematicBodyStaysAndFallsOnceDynamic) {
    PhysicsBodyDesc desc;
    desc.isKinematic = true;
    const PhysicsId body = DynamicBox({0, 3, 0}, 0, desc);
    Run(20);
    EXPECT_FLOAT_EQ(world.bodyPosition(body).y, 3.0f);
    world.SetKinematic(body, false);
    Run(20);
    EXPECT_LT(world.bodyPosition(body).y, 2.5f);
}

TEST_F(WorldFixture, ChildOffsetColliderPutsTheCentreOfMassAtTheShape) {
    const PhysicsId body = world.CreateBody({}, {0, 2, 0}, Quaternion::identity);
    PhysicsShape shape = Box(Vector3::one);
    // The offset sits in the shape, while body and collider share one pose. The centre of mass
    // must therefore come from the shape, 1 to the side of the body's origin.
    shape.center = {1, 0, 0};
    world.CreateCollider(shape, {0, 2, 0}, Quaternion::identity, Vector3::one, 0, false, body);
    EXPECT_NEAR(world.worldCenterOfMass(body).x, 1.0f, 1e-5f);
    Run(100);
    // The box lands flat beside the body's origin instead of tipping about it.
    EXPECT_NEAR(world.bodyPosition(body).x, 0.0f, 0.02f);
    EXPECT_NEAR(world.bodyPosition(body).y, 0.5f, 0.03f);
    EXPECT_TRUE(world.bodyRotation(body) == Quaternion::identity);
}

TEST_F(WorldFixture, RaycastFindsTheNearestAndHonoursMasksAndTriggers) {
    // Both boxes are 1 deep, so their front faces lie at 3 - 0.5 = 2.5 and 6 - 0.5 = 5.5, the
    // distances used in the table.
    const PhysicsId near = world.CreateCollider(Box(Vector3::one), {0, 0.5f, 3},
                                                Quaternion::identity, Vector3::one, 3, true, 0);
    const PhysicsId far = world.CreateCollider(Box(Vector3::one), {0, 0.5f, 6},
                                               Quaternion::identity, Vector3::one, 4, false, 0);
    // Bit n of the mask admits layer n. An expected handle of 0 stands for a miss, and its
    // distance is not looked at.
    struct Row {
        uint32_t mask;
        bool triggers;
        PhysicsId expected;
        float distance;
    } rows[] = {
        {~0u, true, near, 2.5f}, {~0u, false, far, 5.5f}, {1u << 4, true, far, 5.5f},
        {1u << 3, false, 0, 0},  {0u, true, 0, 0},
    };
    for (const Row& r : rows) {
        PhysicsQueryHit hit;
        const bool found = world.Raycast({0, 0.5f, 0}, {0, 0, 1}, 100, r.mask, r.triggers, &hit);
        EXPECT_EQ(found, r.expected != 0) << "mask " << r.mask;
        if (!found)
            continue;
        EXPECT_EQ(hit.collider, r.expected);
        EXPECT_NEAR(hit.distance, r.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    }
    PhysicsQueryHit hit;
    EXPECT_FALSE(world.Raycast({0, 0.5f, 0}, {0, 0, 1}, 2.0f, ~0u, true, &hit)) << "too short";
    // The ray starts at the centre of the trigger and would leave it after 0.5, well within its
    // length of 1. Neither the box around the start nor its back face may count as a hit.
    EXPECT_FALSE(world.Raycast({0, 0.5f, 3}, {0, 0, 1}, 1.0f, 1u << 3, true, &hit))
        << "starting inside";
}

TEST_F(WorldFixture, OverlapSphereIsExactAndSortedByHandle) {
    std::vector<PhysicsId> made;
    for (int i = 0; i < 6; ++i)
        made.push_back(world.CreateCollider(Sphere(0.5f), {float(i) * 2.0f, 5, 0},
                                            Quaternion::identity, Vector3::one, 0, false, 0));
    std::vector<PhysicsId> out;
    // From x = 4.6 a radius of 2.2 reaches the spheres at 2 (surface 2.1 away), 4 and 6, not
    // those at 0 or 8 (2.9 away).
    EXPECT_EQ(world.OverlapSphere({4.6f, 5, 0}, 2.2f, ~0u, true, out), 3);
    // The spheres were created from left to right, so ascending handles give this order, and the
    // vector comparison checks it too.
    EXPECT_EQ(out, (std::vector<PhysicsId>{made[1], made[2], made[3]}));
    // A corner of a box: the bounds meet the sphere, the box does not.
    out.clear();
    const PhysicsId box = world.CreateCollider(Box(Vector3::one), {0, 10, 0}, Quaternion::identity,
                                               Vector3::one, 0, false, 0);
    // The nearest corner is (0.5, 10.5, 0.5), off by 0.4 on each axis, so 0.69 away and beyond
    // 0.6. In the next call the nearest edge is off by 0.3 on two axes, 0.42 away, and is reached.
    EXPECT_EQ(world.OverlapSphere({0.9f, 10.9f, 0.9f}, 0.6f, ~0u, true, out), 0);
    EXPECT_EQ(world.OverlapSphere({0.8f, 10.8f, 0}, 0.6f, ~0u, true, out), 1);
    EXPECT_EQ(out.back(), box);
}

TEST(PhysicsWorldDeterminism, TwoRunsGiveTheSameBits) {
    auto run = [] {
        PhysicsWorld world;
        world.CreateCollider(Box({20, 1, 20}), {0, -0.5f, 0}, Quaternion::identity, Vector3::one, 0,
                             false, 0);
        std::vector<PhysicsId> bodies;
        for (int i = 0; i < 40; ++i) {
            // Each box starts 0.8 above the one before and is 0.6 tall, so none overlap at first.
            // The narrow columns and differing turns make them knock into each other on landing,
            // which gives the solver plenty of contacts to order.
            const Vector3 at(float(i % 4) * 0.7f, 1.0f + float(i) * 0.8f, float(i % 3) * 0.4f);
            const PhysicsId b = world.CreateBody({}, at, Quaternion::Euler(0, float(i) * 17, 0));
            world.CreateCollider(Box({0.6f, 0.6f, 0.6f}), at,
                                 Quaternion::Euler(0, float(i) * 17, 0), Vector3::one, 0, false, b);
            bodies.push_back(b);
        }
        for (int s = 0; s < 200; ++s)
            world.Step(0.02f);
        std::vector<float> out;
        for (PhysicsId b : bodies) {
            const Vector3 p = world.bodyPosition(b);
            const Quaternion q = world.bodyRotation(b);
            out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        return out;
    };
    const std::vector<float> first = run();
    const std::vector<float> second = run();
    ASSERT_EQ(first.size(), second.size());
    // Compares bits rather than values, so even 0 against -0 would count as a difference. The
    // sizes are asserted first, to keep the comparison within both buffers.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

}  // namespace
}  // namespace engine
