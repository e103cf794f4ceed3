/*
 * Exercises NavMeshData directly on geometry put together from boxes, without scenes or colliders.
 * One baked mesh is shared by the fixture's tests, which only query it, while the build and
 * rebuild tests bake their own. The box sizes let lengths, clearances and tile counts be worked
 * out by hand. The rebuild test holds a partial bake against a whole bake of the same geometry and
 * asks for the same paths to the bit, then uses the tile counts to tell whether work was saved.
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
    // Boxes are given by centre and size: the floor's top is at y = 0, the wall runs from z = -10
    // to 6, and the platform's top is at y = 5 between x = 27 and 33.
    NavMeshGeometry g;
    g.AddBox(Matrix4x4::identity, {0, -0.1f, 0}, {20, 0.2f, 20});
    g.AddBox(Matrix4x4::identity, {0, 1, -2}, {0.4f, 2, 16});
    g.AddBox(Matrix4x4::identity, {30, 4.9f, 0}, {6, 0.2f, 6});
    return g;
}

class NavMeshDataTest : public ::testing::Test {
protected:
    // Baked once, before the first test of the suite. release hands the mesh to the static pointer
    // and TearDownTestSuite deletes it, so a test must not free or replace it.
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
    // Start, at least one bend at the wall's end, and finish; two corners would be a line through
    // the wall.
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
    // A partial path still returns true, so a caller that has to arrive must look at the status.
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathPartial);
    ASSERT_FALSE(path.corners().empty());
    EXPECT_LT(path.corners().back().x, 10.0f);  // ends on the floor, as close as it gets

    EXPECT_FALSE(mesh_->CalculatePath({-5, 0, 0}, {100, 0, 100}, path));
    // path still held the result of the earlier call, so a failing call has to reset both status
    // and corners.
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathInvalid);
    EXPECT_TRUE(path.corners().empty());
}

TEST_F(NavMeshDataTest, WallsAndEdgesKeepTheAgentRadiusClear) {
    NavMeshHit hit;
    ASSERT_TRUE(mesh_->SamplePosition({0.3f, 0, -5}, hit, 2.0f));
    EXPECT_GE(std::abs(hit.position.x), 0.2f + 0.5f - 0.1f);  // wall half-thickness + radius
    EXPECT_GT(hit.distance, 0.3f);
    ASSERT_TRUE(mesh_->SamplePosition({9.9f, 0, 0}, hit, 2.0f));
    EXPECT_LE(hit.position.x, 10.0f - 0.5f + 0.1f);
    EXPECT_FALSE(mesh_->SamplePosition({0, 20, 0}, hit, 2.0f));
    // The samples above set this flag, so it must be cleared when nothing is found.
    EXPECT_FALSE(hit.hit);
}

TEST_F(NavMeshDataTest, RandomPointsStayOnTheConnectedMeshNearTheCentre) {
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
    EXPECT_FALSE(mesh_->RandomPoint({0, 50, 0}, 3.0f, draw, p));
}

TEST_F(NavMeshDataTest, RandomDrawsAroundOneSpotInARowAreThoseOfDrawsMadeAfresh) {
    // The same numbers drawn from, once in a row around one spot and once with draws around
    // elsewhere (and a bad radius) between them.
    const auto again = NavMeshData::Build(FloorWithWall(), {});
    // a and b share a seed and give the same numbers in the same order, as long as both are drawn
    // from equally often.
    RandomGenerator a(11), b(11), other(3);
    auto drawA = [&] { return a.value(); };
    auto drawB = [&] { return b.value(); };
    auto drawOther = [&] { return other.value(); };
    for (int i = 0; i < 20; ++i) {
        Vector3 pa, pb, elsewhere;
        ASSERT_TRUE(mesh_->RandomPoint({-5, 0, 0}, 4.0f, drawA, pa));
        ASSERT_TRUE(again->RandomPoint({-5, 0, 0}, 4.0f, drawB, pb));
        EXPECT_EQ(pa.x, pb.x);
        EXPECT_EQ(pa.y, pb.y);
        EXPECT_EQ(pa.z, pb.z);
        // Another centre, with a radius that alternates between 4 and 2, comes between two draws
        // around the first spot, so nothing kept from one call may leak into the next.
        ASSERT_TRUE(again->RandomPoint({5, 0, 2}, i % 2 ? 4.0f : 2.0f, drawOther, elsewhere));
        EXPECT_LT(Vector3::Distance(elsewhere, {5, 0, 2}), 4.01f);
        // A negative radius gives the nearest mesh point and draws nothing.
        ASSERT_TRUE(again->RandomPoint({-5, 0, 0}, -1.0f, drawB, elsewhere));
        // Had the call above drawn a number, b would be ahead of a and the comparisons of the next
        // round would fail.
        EXPECT_LT(Vector3::Distance(elsewhere, {-5, 0, 0}), 0.1f);
    }
}

TEST(NavMeshBuild, SlopeAndClimbDecideWhatIsWalkable) {
    struct Row {
        const char* name;
        float rampDegrees;
        float stepHeight;
        bool reachable;
    };
    // The default settings have to lie between the rows: a slope limit from 20 to 60 degrees and a
    // climb from 0.25 to 0.8 m.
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
            const float rampLength = 4.0f;
            const float rad = row.rampDegrees * Mathf::Deg2Rad;
            const float rise = std::sin(rad) * rampLength;
            const float run = std::cos(rad) * rampLength;
            // The box turns about its centre, so it is set at half the run and half the rise, and
            // lowered by half its thickness to bring its upper face close to both floors. At 20
            // degrees the rise is 1.37 m and the run 3.76 m, which is where the upper floor
            // begins.
            const Matrix4x4 ramp =
                Matrix4x4::TRS({run * 0.5f, rise * 0.5f - 0.1f, 0},
                               Quaternion::Euler(0, 0, row.rampDegrees), Vector3::one);
            g.AddBox(ramp, Vector3::zero, {rampLength, 0.2f, 6});
            topY = rise;
            topX = run + 5.0f;
            g.AddBox(Matrix4x4::identity, {topX, topY - 0.1f, 0}, {10, 0.2f, 6});
        } else {
            g.AddBox(Matrix4x4::identity, {5, topY - 0.1f, 0}, {10, 0.2f, 6});
            topX = 5.0f;
        }
        auto mesh = NavMeshData::Build(g, {});
        NavMeshPath path;
        // True for the blocked rows too, as these give a partial path; the status tells them
        // apart.
        ASSERT_TRUE(mesh->CalculatePath({-7, 0, 0}, {topX, topY, 0}, path));
        EXPECT_EQ(path.status() == NavMeshPathStatus::PathComplete, row.reachable);
    }
}

TEST(NavMeshBuild, EmptyOrFlatBelowTheAgentGivesEmptyMesh) {
    // No geometry is not an error: Build returns a mesh without polygons, and queries on it return
    // false.
    auto empty = NavMeshData::Build(NavMeshGeometry{}, {});
    EXPECT_EQ(empty->polygonCount(), 0);
    NavMeshPath path;
    EXPECT_FALSE(empty->CalculatePath({0, 0, 0}, {1, 0, 0}, path));
    NavMeshHit hit;
    EXPECT_FALSE(empty->SamplePosition({0, 0, 0}, hit, 5));

    // A crawl space lower than the agent is not walkable.
    NavMeshGeometry g;
    g.AddBox(Matrix4x4::identity, {0, -0.1f, 0}, {6, 0.2f, 6});
    g.AddBox(Matrix4x4::identity, {0, 1.1f, 0}, {6, 0.2f, 6});
    auto low = NavMeshData::Build(g, {});
    // The slab's underside is at y = 1.0, too low for the agent, and its top at 1.2 is beyond the
    // 0.5 m search, so the floor is all that could be found.
    EXPECT_FALSE(low->SamplePosition({0, 0, 0}, hit, 0.5f));
}

TEST(NavMeshBuild, BadSettingsAndHugeBoundsAreRejectedByName) {
    NavMeshGeometry g;
    g.AddBox(Matrix4x4::identity, {0, -0.1f, 0}, {4, 0.2f, 4});
    NavMeshBuildSettings bad;
    bad.agentRadius = 0;
    try {
        NavMeshData::Build(g, bad);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("agentRadius"), std::string::npos);
    }
    // Back to the defaults, so that the next case has one bad value and its error cannot come from
    // the radius.
    bad = {};
    bad.agentSlope = 95;
    EXPECT_THROW(NavMeshData::Build(g, bad), std::invalid_argument);
    NavMeshGeometry huge;
    huge.AddBox(Matrix4x4::identity, {0, 0, 0}, {5000, 0.2f, 10});
    EXPECT_THROW(NavMeshData::Build(huge, {}), std::invalid_argument);
    bad = {};
    bad.tileSize = -1;
    EXPECT_THROW(NavMeshData::Build(g, bad), std::invalid_argument);
    // Tiles of a quarter metre over a 40 m floor: over 25 000 of them.
    NavMeshGeometry wide;
    wide.AddBox(Matrix4x4::identity, {0, -0.1f, 0}, {40, 0.2f, 40});
    bad.tileSize = 0.25f;
    try {
        NavMeshData::Build(wide, bad);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("tileSize"), std::string::npos);
    }
    // Index 1 with a single vertex is refused on adding, before any bake, and with out_of_range
    // where the bad settings give invalid_argument.
    EXPECT_THROW(g.AddTriangles({{0, 0, 0}}, {0, 0, 1}, Matrix4x4::identity), std::out_of_range);
}

namespace {

// A 20 m floor split by a wall along x = 0 with a gap at the +z end, and a crate on the -x side.
NavMeshGeometry Room(bool crate, bool wall) {
    NavMeshGeometry g;
    g.AddBox(Matrix4x4::identity, {0, -0.1f, 0}, {20, 0.2f, 20});
    if (wall)
        g.AddBox(Matrix4x4::identity, {0, 1, -2}, {0.4f, 2, 16});
    if (crate)
        g.AddBox(Matrix4x4::identity, {-5, 0.5f, -5}, {1, 1, 1});
    return g;
}

// The same polygons answer the same queries: nearest points and paths, to the bit.
void ExpectSameMesh(const NavMeshData& a, const NavMeshData& b) {
    EXPECT_EQ(a.polygonCount(), b.polygonCount());
    // Five points in pairs make 25 queries, some from a point to itself. (-5, 0, -3.5) is just
    // clear of the crate, whose side at z = -4.5 plus the 0.5 m radius reaches -4. Paths between
    // the two sides have to use the gap while the wall stands.
    const Vector3 ends[] = {{-8, 0, -8}, {-5, 0, -3.5f}, {8, 0, -8}, {-8, 0, 8}, {6, 0, 2}};
    for (const Vector3& from : ends) {
        for (const Vector3& to : ends) {
            NavMeshPath pa, pb;
            ASSERT_EQ(a.CalculatePath(from, to, pa), b.CalculatePath(from, to, pb));
            EXPECT_EQ(pa.status(), pb.status());
            // ASSERT guards the loop below, which indexes both lists with the same i; it leaves
            // this helper but not the calling test.
            ASSERT_EQ(pa.corners().size(), pb.corners().size());
            for (size_t i = 0; i < pa.corners().size(); ++i) {
                EXPECT_EQ(pa.corners()[i].x, pb.corners()[i].x);
                EXPECT_EQ(pa.corners()[i].y, pb.corners()[i].y);
                EXPECT_EQ(pa.corners()[i].z, pb.corners()[i].z);
            }
        }
    }
}

}  // namespace

TEST(NavMeshRebuild, GivesWhatAWholeBakeGivesFromTheTilesTheChangeReaches) {
    NavMeshBuildSettings tiled;
    tiled.tileSize = 4.0f;
    struct Row {
        const char* name;
        NavMeshGeometry before;
        NavMeshGeometry after;
        NavMeshBuildSettings settings;
        bool wholeBake;
    };
    NavMeshGeometry beyond = Room(true, true);
    // The new floor widens the bounds of the level beyond the old tiles, so the row expects a
    // whole bake even though the old floor is unchanged.
    beyond.AddBox(Matrix4x4::identity, {30, -0.1f, 0}, {6, 0.2f, 6});
    NavMeshBuildSettings oneTile;
    const Row rows[] = {
        {"crate taken away", Room(true, true), Room(false, true), tiled, false},
        {"crate put down", Room(false, true), Room(true, true), tiled, false},
        {"wall taken away", Room(true, true), Room(true, false), tiled, false},
        {"floor added beyond the tiles", Room(true, true), beyond, tiled, true},
        {"one tile", Room(true, true), Room(false, true), oneTile, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto previous = NavMeshData::Build(row.before, row.settings);
        const auto rebuilt = NavMeshData::Rebuild(*previous, row.after, row.settings);
        const auto whole = NavMeshData::Build(row.after, row.settings);
        ExpectSameMesh(*rebuilt, *whole);
        // The new mesh has to remember the geometry it now stands for, not that of the mesh it was
        // rebuilt from.
        EXPECT_TRUE(rebuilt->BakedFrom(row.after, row.settings));
        EXPECT_FALSE(rebuilt->BakedFrom(row.before, row.settings));
        EXPECT_EQ(whole->bakedTileCount(), whole->tileCount());
        if (row.wholeBake) {
            EXPECT_EQ(rebuilt->bakedTileCount(), rebuilt->tileCount());
        } else {
            // A 1 m crate and its 1.25 m border reach at most 2 x 2 of the 4 m tiles.
            EXPECT_GT(rebuilt->bakedTileCount(), 0);
            // A 20 m floor has about 5 x 5 tiles of 4 m, so the limit is about 8, while the
            // crate's 2 x 2 is 4.
            EXPECT_LT(rebuilt->bakedTileCount(), rebuilt->tileCount() / 3);
        }
    }
    // Taken away, the crate frees the ground it stood on; with settings changed all is baked.
    const auto with = NavMeshData::Build(Room(true, true), tiled);
    NavMeshHit hit;
    // Under the crate the nearest free ground is 0.5 + 0.5 = 1 m away, beyond the 0.3 m search.
    EXPECT_FALSE(with->SamplePosition({-5, 0, -5}, hit, 0.3f));
    EXPECT_TRUE(NavMeshData::Rebuild(*with, Room(false, true), tiled)
                    ->SamplePosition({-5, 0, -5}, hit, 0.3f));
    NavMeshBuildSettings wider = tiled;
    wider.agentRadius = 0.6f;
    const auto other = NavMeshData::Rebuild(*with, Room(false, true), wider);
    // The agent radius shapes the walkable area of a tile, so none baked for 0.5 m may be kept for
    // 0.6 m. The check below has the right geometry and the old settings, which is enough for
    // BakedFrom to say no.
    EXPECT_EQ(other->bakedTileCount(), other->tileCount());
    EXPECT_FALSE(other->BakedFrom(Room(false, true), tiled));
}
