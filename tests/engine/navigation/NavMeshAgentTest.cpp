/*
 * Checks the agent component inside a running engine: objects are created, a surface bakes test
 * geometry, and frames are stepped while the tests read the agent's path, speed and transform. The
 * fixture bakes the mesh before the agent exists, so a test that needs the other order removes the
 * data first. The surface, the agent and the static queries on NavMesh share the installed mesh,
 * so a bake or removal on the surface shows up in the agent without any call to it. Movement
 * happens only in stepped frames, apart from Warp and direct writes to the transform.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavMeshGeometry.h"
#include "engine/navigation/NavMeshSurface.h"
#include "tests/engine/core/FrameProbe.h"

using namespace engine;
using testkit::FrameProbe;

namespace {

constexpr float kDt = 0.02f;

// The floor's top lies at y = 0, since its centre is at -0.1 and it is 0.2 thick. The wall is
// centred at z = -2 and 16 long, so it runs from z = -10 to 6 and leaves 4 m open at the +z end.
// The crate covers x -6.5 to -3.5 and z 3.75 to 4.25, right across a straight walk along x = -5.
NavMeshGeometry Floor(bool crate) {
    NavMeshGeometry g;
    g.AddBox(Matrix4x4::identity, {0, -0.1f, 0}, {20, 0.2f, 20});
    g.AddBox(Matrix4x4::identity, {0, 1, -2}, {0.4f, 2, 16});
    if (crate)
        g.AddBox(Matrix4x4::identity, {-5, 1, 4}, {3, 2, 0.5f});
    return g;
}

class NavMeshAgentTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* level = GameObject::Create("Level");
        surface = level->AddComponent<NavMeshSurface>();
        ASSERT_TRUE(surface->BuildNavMesh(Floor(false)));
        GameObject* npc = GameObject::Create("Neighbour");
        npc->transform()->SetPosition({-5, 0, -5});
        agent = npc->AddComponent<NavMeshAgent>();
    }
    // Constructed with the fixture, so the runtime already exists when SetUp creates its first
    // object.
    Runtime rt;
    NavMeshSurface* surface = nullptr;
    NavMeshAgent* agent = nullptr;
};

}  // namespace

TEST_F(NavMeshAgentTest, MovesItsObjectAlongThePathAndReportsProgress) {
    ASSERT_TRUE(agent->SetDestination({5, 0, -5}));
    EXPECT_TRUE(agent->hasPath());
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
    // Set after the path is planned; the walk must still honour it and halt with 1 m left instead
    // of at the destination.
    agent->SetStoppingDistance(1.0f);
    float last = agent->remainingDistance();
    bool moving = false;
    for (int i = 0; i < 600; ++i) {
        rt.Step(kDt);
        // The small slack absorbs float rounding; beyond it, the distance may never grow from one
        // frame to the next.
        EXPECT_LE(agent->remainingDistance(), last + 1e-4f);
        last = agent->remainingDistance();
        moving = moving || agent->velocity().magnitude() > 0.0f;
    }
    EXPECT_TRUE(moving);
    const Vector3 at = agent->transform()->position();
    EXPECT_NEAR(agent->remainingDistance(), 1.0f, 0.05f);
    EXPECT_EQ(agent->velocity(), Vector3::zero);
    EXPECT_GT(at.x, 0.0f);  // came round the wall's end
    // It faces the way it last walked (along the final leg, toward +x and -z).
    EXPECT_GT(agent->transform()->forward().x, 0.0f);
}

TEST_F(NavMeshAgentTest, StoppedAgentStandsAndResumesWhenReleased) {
    ASSERT_TRUE(agent->SetDestination({-5, 0, 5}));
    rt.StepFrames(10, kDt);
    agent->SetStopped(true);
    // One frame passes with the flag set before the position is recorded, so the comparison covers
    // only frames in which the agent should stand.
    rt.Step(kDt);
    const Vector3 at = agent->transform()->position();
    rt.StepFrames(50, kDt);
    EXPECT_EQ(agent->transform()->position(), at);
    EXPECT_EQ(agent->velocity(), Vector3::zero);
    // Stopping pauses the walk without dropping the path, which is why the release below needs no
    // new SetDestination.
    EXPECT_TRUE(agent->hasPath());
    agent->SetStopped(false);
    rt.StepFrames(300, kDt);
    EXPECT_LT(Vector3::Distance(agent->transform()->position(), {-5, 0, 5}), 0.05f);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
}

TEST_F(NavMeshAgentTest, RebakeDuringPlayKeepsAgentsOnTheMeshAndCodeMovesArePickedUp) {
    ASSERT_TRUE(agent->SetDestination({-5, 0, 8}));
    rt.StepFrames(40, kDt);
    // A crate dropped across the way; the level re-bakes.
    ASSERT_TRUE(surface->BuildNavMesh(Floor(true)));
    // No frame has run since the bake, so the agent must have moved to the new mesh and replanned
    // during BuildNavMesh itself.
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
    for (int i = 0; i < 600 && agent->hasPath(); ++i) {
        rt.Step(kDt);
        NavMeshHit hit;
        // The 5 cm search range makes this a check that every step of the walk stays on the new
        // mesh, and so out of the crate.
        ASSERT_TRUE(NavMesh::SamplePosition(agent->transform()->position(), hit, 0.05f));
    }
    EXPECT_LT(Vector3::Distance(agent->transform()->position(), {-5, 0, 8}), 0.05f);

    // Teleported by other code: walks on from there.
    agent->transform()->SetPosition({5, 0, 0});
    ASSERT_TRUE(agent->SetDestination({5, 0, 3}));
    rt.StepFrames(200, kDt);
    EXPECT_LT(Vector3::Distance(agent->transform()->position(), {5, 0, 3}), 0.05f);

    ASSERT_TRUE(agent->Warp({-8, 0, -8}));
    EXPECT_LT(Vector3::Distance(agent->transform()->position(), {-8, 0, -8}), 0.1f);
    EXPECT_FALSE(agent->hasPath());
    // 40 m above the floor there is no mesh near enough to stand on, so the warp is refused.
    EXPECT_FALSE(agent->Warp({0, 40, 0}));

    surface->RemoveData();
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({5, 0, 5}));
    const Vector3 at = agent->transform()->position();
    rt.StepFrames(10, kDt);
    EXPECT_EQ(agent->transform()->position(), at);
}

TEST_F(NavMeshAgentTest, AgentWaitsForAMeshBakedAfterIt) {
    // Undoes the bake from SetUp, leaving the agent alive with no mesh at all.
    surface->RemoveData();
    EXPECT_FALSE(agent->SetDestination({5, 0, -5}));
    ASSERT_TRUE(surface->BuildNavMesh(Floor(false)));
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_TRUE(agent->hasPath());  // the destination asked for earlier is planned now
    rt.StepFrames(400, kDt);
    EXPECT_LT(Vector3::Distance(agent->transform()->position(), {5, 0, -5}),
              0.1f);  // the mesh lies a few cm above the floor
}

TEST_F(NavMeshAgentTest, QueriesAndBakeErrors) {
    NavMeshPath path;
    EXPECT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0}, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
    // The start lies 40 m outside the floor's edge at x = -10, too far to be snapped onto the
    // mesh.
    EXPECT_FALSE(NavMesh::CalculatePath({-50, 0, 0}, {5, 0, 0}, path));
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition({3, 1, 3}, hit, 2.0f));
    EXPECT_NEAR(hit.position.y, 0.0f, 0.1f);
    Vector3 p;
    EXPECT_TRUE(NavMesh::RandomPoint({-5, 0, -5}, 2.0f, p));
    // Height is flattened to 0 on both sides so that only the horizontal distance counts against
    // the 2 m radius.
    EXPECT_LE(Vector3::Distance({p.x, 0, p.z}, {-5, 0, -5}), 2.0f + 1e-3f);

    LogCapture log;
    NavMeshBuildSettings bad = surface->settings();
    // One bad field in an otherwise valid copy, so the logged error can only be about agentHeight.
    bad.agentHeight = -1;
    surface->SetSettings(bad);
    EXPECT_FALSE(surface->BuildNavMesh(Floor(false)));
    EXPECT_TRUE(log.HasFragment(LogLevel::Error, "agentHeight"));
    EXPECT_NE(surface->navMeshData(), nullptr);  // the old mesh stays
}

TEST_F(NavMeshAgentTest, DestinationsAndMovesMadeInUpdateCountInTheSameFrame) {
    auto* probe = agent->gameObject()->AddComponent<FrameProbe>();
    int frame = 0;
    // Starts at a value no magnitude can have, so the check for 0 after the first frame also
    // proves that the late callback ran.
    float speed = -1.0f;
    Vector3 at;
    // Both callbacks capture locals by reference, so frames may be stepped only while this test
    // body is running.
    probe->onUpdate = [&] {
        ++frame;
        if (frame == 2)
            agent->SetDestination({-5, 0, 5});
        if (frame == 20)
            agent->transform()->SetPosition({-8, 0, 0});
    };
    // Reading in LateUpdate shows that the agent moves between the two callbacks: a destination
    // set in Update of frame 2 already gives speed here.
    probe->onLateUpdate = [&] {
        speed = agent->velocity().magnitude();
        at = agent->transform()->position();
    };
    rt.Step(kDt);
    EXPECT_EQ(speed, 0.0f);
    rt.Step(kDt);
    EXPECT_GT(speed, 0.0f);
    // Frames 3 to 20, so the last one stepped is the frame that moves the transform.
    rt.StepFrames(18, kDt);
    // Put aside in Update: the agent walks on from there within the frame.
    EXPECT_LT(Vector3::Distance(at, {-8, 0, 0}), speed * kDt + 0.05f);
    // The object was put at z = 0 and the destination is at z = 5, so a positive z means it walked
    // on after being moved.
    EXPECT_GT(at.z, 0.0f);
}
