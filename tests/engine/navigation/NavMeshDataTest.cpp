/*
 * Checks the baked mesh on its own, with no runtime or game objects: geometry goes into
 * NavMeshData::Build, and paths, nearest points and random points are read back. The fixture's
 * tests query one mesh of a walled floor with an unreachable platform, while the build tests make
 * small meshes of their own to find where slope, step height, headroom and settings set the
 * limits. Bad input throws here, whereas geometry with nothing walkable gives an empty mesh whose
 * queries fail.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/math/RandomGenerator.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavMeshGeometry.h"

using namespace engine;

namespace {

// A 20 m square floor split by a wall along x = 0 that leaves a 4 m gap at the +z end, and a
// raised platform that no ramp reaches.
NavMeshGeometry FloorWithWall() {
    NavMeshGeometry g;
    g.AddBox(Matrix4x4::identity, {0, -0.1f, 0}, {20, 0.2f, 20});
    g.AddBox(Matrix4x4::identity, {0, 1, -2}, {0.4f, 2, 16});
    // Its top is at y = 5 and it starts at x = 27, 17 m beyond the floor's edge, so the two pieces
    // of mesh can't connect.
    g.AddBox(Matrix4x4::identity, {30, 4.9f, 0}, {6, 0.2f, 6});
    return g;
}

// The mesh is baked once for the whole suite and shared by its tests, so they may only query it.
// The fixture owns it through a raw pointer, released from the builder's smart pointer and deleted
// after the last test.
class NavMeshDataTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { mesh_ = NavMeshData::Build(FloorWithWall(), {}).release(); }
    static void TearDownTestSuite() { delete mesh_; }
    static NavMeshData* mesh_;
};
NavMeshData* NavMeshDataTest::mesh_ = nullptr;

}  // namespace

TEST_F(NavMeshDataTest, PathGoesAroundTheWallThroughTheGap) {
    NavMeshPath path;
    ASSERT_TRUE(mesh_->CalculatePath({-5, 0, 0}, {5, 0, 0}, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
    // Start, end and at least one bend; a straight line through the wall would have only two
    // corners.
    ASSERT_GE(path.corners().size(), 3u);
    EXPECT_NEAR(path.corners().front().x, -5, 0.2f);
    EXPECT_NEAR(path.corners().back().x, 5, 0.2f);
    bool throughGap = false;
    for (const Vector3& c : path.corners())
        throughGap = throughGap || c.z > 6.0f;
    EXPECT_TRUE(throughGap);
    // Around the wall end at z = 6 and back: two legs of about 8.2 m, not the 10 m straight line.
    EXPECT_GT(path.length(), 16.3f);
    EXPECT_LT(path.length(), 18.0f);
}

TEST_F(NavMeshDataTest, UnreachablePointGivesPartialPathAndFarPointNoPath) {
    NavMeshPath path;
    ASSERT_TRUE(mesh_->CalculatePath({-5, 0, 0}, {30, 5, 0}, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathPartial);
    ASSERT_FALSE(path.corners().empty());
    // The floor ends at x = 10, so a smaller x shows that the path stops there and doesn't jump to
    // the platform.
    EXPECT_LT(path.corners().back().x, 10.0f);  // ends on the floor, as close as it gets

    EXPECT_FALSE(mesh_->CalculatePath({-5, 0, 0}, {100, 0, 100}, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathInvalid);
    // The path still held corners from the partial result, so an empty list proves that a failed
    // query clears what it was given.
    EXPECT_TRUE(path.corners().empty());
}

TEST_F(NavMeshDataTest, WallsAndEdgesKeepTheAgentRadiusClear) {
    NavMeshHit hit;
    // Only 0.1 m from the wall's face at x = 0.2, well within the 0.5 m kept clear, so the point
    // must be pushed away from the wall.
    ASSERT_TRUE(mesh_->SamplePosition({0.3f, 0, -5}, hit, 2.0f));
    EXPECT_GE(std::abs(hit.position.x), 0.2f + 0.5f - 0.1f);  // wall half-thickness + radius
    EXPECT_GT(hit.distance, 0.3f);
    ASSERT_TRUE(mesh_->SamplePosition({9.9f, 0, 0}, hit, 2.0f));
    // The edge at 10 less the radius leaves 9.5, with 0.1 m of slack for the accuracy of the bake.
    EXPECT_LE(hit.position.x, 10.0f - 0.5f + 0.1f);
    EXPECT_FALSE(mesh_->SamplePosition({0, 20, 0}, hit, 2.0f));
    // The same hit object succeeded just before, so the miss must have reset its flag.
    EXPECT_FALSE(hit.hit);
}

TEST_F(NavMeshDataTest, RandomPointsStayOnTheConnectedMeshNearTheCentre) {
    // A fixed seed gives the same 50 points on each run, so a failure can be repeated.
    RandomGenerator rng(7);
    auto draw = [&] { return rng.value(); };
    for (int i = 0; i < 50; ++i) {
        Vector3 p;
        ASSERT_TRUE(mesh_->RandomPoint({-5, 0, 0}, 3.0f, draw, p));
        NavMeshHit hit;
        EXPECT_TRUE(mesh_->SamplePosition(p, hit, 0.1f));
        EXPECT_LT(p.x, 0.0f);  // the wall side it started on, never the platform
        EXPECT_LE(Vector3::Distance(p, {-5, 0, 0}), 3.0f + 0.01f);
    }
    Vector3 p;
    // No mesh lies near a centre 50 m up, so there is nothing to pick from.
    EXPECT_FALSE(mesh_->RandomPoint({0, 50, 0}, 3.0f, draw, p));
}

TEST(NavMeshBuild, SlopeAndClimbDecideWhatIsWalkable) {
    struct Row {
        const char* name;
        float rampDegrees;
        float stepHeight;
        bool reachable;
    };
    const Row rows[] = {
        {"gentle ramp", 20, 0, true},
        {"steep ramp", 60, 0, false},
        {"low step", 0, 0.25f, true},
        {"high step", 0, 0.8f, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        NavMeshGeometry g;
        g.AddBox(Matrix4x4::identity, {-5, -0.1f, 0}, {10, 0.2f, 6});
        float topY = row.stepHeight;
        float topX = 2.0f;
        if (row.rampDegrees > 0) {
            // Length along the slope. At 20 degrees the ramp rises 4 * sin(20) = 1.37 m over a run
            // of 3.76 m; at 60 degrees it rises 3.46 m over 2 m.
            const float rampLength = 4.0f;
            const float rad = row.rampDegrees * Mathf::Deg2Rad;
            const float rise = std::sin(rad) * rampLength;
            const float run = std::cos(rad) * rampLength;
            const Matrix4x4 ramp =
                Matrix4x4::TRS({run * 0.5f, rise * 0.5f - 0.1f, 0},
                               Quaternion::Euler(0, 0, row.rampDegrees), Vector3::one);
            g.AddBox(ramp, Vector3::zero, {rampLength, 0.2f, 6});
            topY = rise;
            // The upper box is 10 m long, so its middle is 5 m past the ramp's end and the box
            // starts where the ramp stops.
            topX = run + 5.0f;
            g.AddBox(Matrix4x4::identity, {topX, topY - 0.1f, 0}, {10, 0.2f, 6});
        } else {
            // Spans x from 0 to 10, directly against the lower box, so the difference in height is
            // a single vertical step.
            g.AddBox(Matrix4x4::identity, {5, topY - 0.1f, 0}, {10, 0.2f, 6});
            topX = 5.0f;
        }
        auto mesh = NavMeshData::Build(g, {});
        NavMeshPath path;
        // Holds for unreachable rows as well: they still get a path, but a partial one, so only
        // the status tells the cases apart.
        ASSERT_TRUE(mesh->CalculatePath({-7, 0, 0}, {topX, topY, 0}, path));
        EXPECT_EQ(path.status() == NavMeshPathStatus::PathComplete, row.reachable);
    }
}

TEST(NavMeshBuild, EmptyOrFlatBelowTheAgentGivesEmptyMesh) {
    auto empty = NavMeshData::Build(NavMeshGeometry{}, {});
    EXPECT_EQ(empty->polygonCount(), 0);
    NavMeshPath path;
    EXPECT_FALSE(empty->CalculatePath({0, 0, 0}, {1, 0, 0}, path));
    NavMeshHit hit;
    EXPECT_FALSE(empty->SamplePosition({0, 0, 0}, hit, 5));

    // A crawl space lower than the agent is not walkable.
    NavMeshGeometry g;
    g.AddBox(Matrix4x4::identity, {0, -0.1f, 0}, {6, 0.2f, 6});
    // The underside is at 1.0, leaving 1 m above the floor. Its own top at 1.2 is walkable but
    // lies outside the 0.5 m search below.
    g.AddBox(Matrix4x4::identity, {0, 1.1f, 0}, {6, 0.2f, 6});
    auto low = NavMeshData::Build(g, {});
    EXPECT_FALSE(low->SamplePosition({0, 0, 0}, hit, 0.5f));
}

TEST(NavMeshBuild, BadSettingsAndHugeBoundsAreRejectedByName) {
    NavMeshGeometry g;
    g.AddBox(Matrix4x4::identity, {0, -0.1f, 0}, {4, 0.2f, 4});
    NavMeshBuildSettings bad;
    bad.agentRadius = 0;
    // A try block instead of EXPECT_THROW, because the message must also name the offending
    // setting.
    try {
        NavMeshData::Build(g, bad);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("agentRadius"), std::string::npos);
    }
    // Restores the defaults so that the slope is the only wrong value in the next build.
    bad = {};
    bad.agentSlope = 95;
    EXPECT_THROW(NavMeshData::Build(g, bad), std::invalid_argument);
    NavMeshGeometry huge;
    huge.AddBox(Matrix4x4::identity, {0, 0, 0}, {5000, 0.2f, 10});
    EXPECT_THROW(NavMeshData::Build(huge, {}), std::invalid_argument);
    // One vertex but an index of 1: the bad triangle is refused when it is added, before any
    // build.
    EXPECT_THROW(g.AddTriangles({{0, 0, 0}}, {0, 0, 1}, Matrix4x4::identity), std::out_of_range);
}
