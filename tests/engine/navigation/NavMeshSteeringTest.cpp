/*
 * Drives the steering class directly, without a runtime or transforms: a test sets a destination,
 * steps time by hand and reads position, velocity and remaining distance. The agent holds a plain
 * pointer to a mesh that the fixture owns, so a new mesh has to be handed over with SetMesh.
 * Together the tests follow a walk from planning through acceleration and braking to arrival, and
 * then what changes when it is stopped, the mesh is replaced or the destination can't be reached.
 */
#include <gtest/gtest.h>

#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavMeshGeometry.h"
#include "engine/navigation/NavMeshSteering.h"

using namespace engine;

namespace {

constexpr float kDt = 0.02f;

NavMeshGeometry FloorWithWall() {
    NavMeshGeometry g;
    g.AddBox(Matrix4x4::identity, {0, -0.1f, 0}, {20, 0.2f, 20});
    g.AddBox(Matrix4x4::identity, {0, 1, -2}, {0.4f, 2, 16});
    return g;
}

class NavMeshSteeringTest : public ::testing::Test {
protected:
    void SetUp() override {
        mesh = NavMeshData::Build(FloorWithWall(), {});
        // The mesh has to be set first, since Warp needs one to find the spot to stand on.
        agent.SetMesh(mesh.get());
        ASSERT_TRUE(agent.Warp({-5, 0, 0}));
    }
    // Steps until the agent halts or `seconds` pass; returns the seconds taken.
    float Walk(float seconds) {
        float t = 0;
        for (; t < seconds; t += kDt) {
            agent.Step(kDt);
            // A walk begins at rest, so standing still in the first 0.1 s isn't taken for a halt.
            if (t > 0.1f && agent.velocity() == Vector3::zero)
                break;
        }
        return t;
    }
    // Declared before the agent so that it is destroyed after it, and the agent's pointer stays
    // valid to the end.
    std::unique_ptr<NavMeshData> mesh;
    NavMeshSteering agent;
};

}  // namespace

TEST_F(NavMeshSteeringTest, WalksAroundTheWallWithRemainingDistanceShrinking) {
    ASSERT_TRUE(agent.SetDestination({5, 0, 0}));
    EXPECT_TRUE(agent.hasPath());
    EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathComplete);
    float last = agent.remainingDistance();
    // The straight line is only 10 m, so more than 16 m shows that the planned path goes round the
    // wall.
    EXPECT_GT(last, 16.0f);
    float topSpeed = 0;
    // The limit of 1000 steps, or 20 s, ends the loop if the agent never arrives; the check for a
    // cleared path then fails.
    for (int i = 0; i < 1000 && agent.hasPath(); ++i) {
        agent.Step(kDt);
        const float now = agent.remainingDistance();
        ASSERT_LE(now, last + 1e-4f) << "step " << i;
        last = now;
        topSpeed = std::max(topSpeed, agent.velocity().magnitude());
        NavMeshHit hit;
        ASSERT_TRUE(mesh->SamplePosition(agent.position(), hit, 0.05f)) << "left the mesh";
        ASSERT_FALSE(std::abs(agent.position().x) < 0.5f && agent.position().z < 6.0f)
            << "walked through the wall";
    }
    EXPECT_FALSE(agent.hasPath());
    EXPECT_EQ(agent.remainingDistance(), 0.0f);
    EXPECT_LT(Vector3::Distance(agent.position(), {5, 0, 0}), 0.05f);
    // Bounds the speed on both sides: the agent has to reach its set maximum during the walk and
    // must not exceed it.
    EXPECT_NEAR(topSpeed, agent.settings.speed, 0.05f);
}

TEST_F(NavMeshSteeringTest, HaltsAtTheStoppingDistanceAndKeepsThePath) {
    for (float stopping : {0.5f, 1.5f, 4.0f}) {
        SCOPED_TRACE(stopping);
        // Puts every round back at the same start, 10 m from the goal. With a stopping distance of
        // 4 the agent walks about 6 m.
        ASSERT_TRUE(agent.Warp({-5, 0, -5}));
        agent.settings.stoppingDistance = stopping;
        ASSERT_TRUE(agent.SetDestination({-5, 0, 5}));
        Walk(10);
        EXPECT_NEAR(agent.remainingDistance(), stopping, 0.05f);
        // Braking must begin early enough: overshooting the stopping distance by more than 1 mm
        // fails.
        EXPECT_GE(agent.remainingDistance(), stopping - 1e-3f);
        EXPECT_TRUE(agent.hasPath());
        EXPECT_EQ(agent.velocity(), Vector3::zero);
    }
}

TEST_F(NavMeshSteeringTest, AcceleratesTurnsAndHonoursTheStoppedFlag) {
    ASSERT_TRUE(agent.SetDestination({-5, 0, 8}));
    agent.Step(kDt);
    // One step of acceleration: 8 m/s² for 0.02 s.
    EXPECT_NEAR(agent.velocity().magnitude(), 0.16f, 0.01f);
    for (int i = 0; i < 100; ++i)
        agent.Step(kDt);
    EXPECT_NEAR(agent.rotation().eulerAngles().y, 0.0f, 1.0f);  // faces +z

    agent.SetStopped(true);
    // Taken right after the flag is set, with no step between, so the agent must halt at once
    // instead of slowing down over some distance.
    const Vector3 at = agent.position();
    const float remaining = agent.remainingDistance();
    for (int i = 0; i < 50; ++i)
        agent.Step(kDt);
    EXPECT_EQ(agent.position(), at);
    EXPECT_EQ(agent.velocity(), Vector3::zero);
    EXPECT_FLOAT_EQ(agent.remainingDistance(), remaining);

    agent.SetStopped(false);
    Walk(10);
    EXPECT_LT(Vector3::Distance(agent.position(), {-5, 0, 8}), 0.05f);
}

TEST_F(NavMeshSteeringTest, RebakingMidWalkKeepsTheAgentOnTheNewMesh) {
    ASSERT_TRUE(agent.SetDestination({5, 0, 0}));
    for (int i = 0; i < 100; ++i)
        agent.Step(kDt);
    // A crate now stands across the gap's near half; the wall gets longer too.
    NavMeshGeometry g = FloorWithWall();
    // Closes z 6 to 8, which leaves the gap open only from 8 to 10, or about 8.5 to 9.5 once the
    // radius is kept clear on both sides.
    g.AddBox(Matrix4x4::identity, {0, 1, 7}, {0.4f, 2, 2});
    auto rebaked = NavMeshData::Build(g, {});
    // The agent must switch before the next line, which frees the old mesh. Moving the unique_ptr
    // doesn't move the mesh itself, so the pointer given here stays valid.
    agent.SetMesh(rebaked.get());
    mesh = std::move(rebaked);
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_TRUE(agent.hasPath());
    EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathComplete);
    for (int i = 0; i < 1500 && agent.hasPath(); ++i) {
        agent.Step(kDt);
        NavMeshHit hit;
        ASSERT_TRUE(mesh->SamplePosition(agent.position(), hit, 0.05f));
    }
    EXPECT_LT(Vector3::Distance(agent.position(), {5, 0, 0}), 0.05f);

    // Without a mesh the path is dropped and Step leaves the agent where it stands.
    agent.SetMesh(nullptr);
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.hasPath());
    const Vector3 at = agent.position();
    agent.Step(kDt);
    EXPECT_EQ(agent.position(), at);
}

TEST_F(NavMeshSteeringTest, UnreachableDestinationWalksToTheClosestPoint) {
    NavMeshGeometry g = FloorWithWall();
    g.AddBox(Matrix4x4::identity, {30, 4.9f, 0}, {6, 0.2f, 6});
    mesh = NavMeshData::Build(g, {});
    agent.SetMesh(mesh.get());
    ASSERT_TRUE(agent.SetDestination({30, 5, 0}));
    EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathPartial);
    Walk(20);
    // The closest point to the platform is the floor's edge, walkable up to about x = 9.5.
    EXPECT_GT(agent.position().x, 9.0f);
    // Arriving at the end of a partial path doesn't turn it into a complete one, so a caller can
    // still tell that the goal wasn't reached.
    EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathPartial);

    // Unlike the platform, this point has no mesh near it, so there is nothing to aim for and the
    // earlier path is dropped too.
    EXPECT_FALSE(agent.SetDestination({100, 0, 100}));
    EXPECT_FALSE(agent.hasPath());
    EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathInvalid);
    EXPECT_FALSE(agent.Warp({0, 50, 0}));
}
