/*
 * Checks the wedge mesh built by CreateWedgeMesh: its triangle count, the order of its vertices
 * and its bounds. Expected corners are computed independently with Dir and compared with the
 * mesh's vertices in the order they are stored, so reordering faces in the builder breaks these
 * tests even if the shape stays the same.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Mathf.h"
#include "game/neighbour/MeshTools.h"

namespace {

// The angle is measured from +z toward +x: 0 degrees gives (0, y, distance) and 90 gives
// (distance, y, 0).
engine::Vector3 Dir(float degrees, float distance, float y = 0) {
    const float r = degrees * engine::Mathf::Deg2Rad;
    return {std::sin(r) * distance, y, std::cos(r) * distance};
}

void ExpectNear(const engine::Vector3& actual, const engine::Vector3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Two side faces of 2 triangles and 10 far segments of 4 make 44, or 132 vertices. Index i
// pointing at vertex i means that no triangle shares a vertex.
TEST(MeshToolsTest, WedgeHasFortyFourTrianglesOfTheirOwn) {
    auto mesh = MeshTools::CreateWedgeMesh(10, 30, 2);
    ASSERT_EQ(mesh->vertexCount(), 132);
    const std::vector<int> triangles = mesh->triangles();
    ASSERT_EQ(triangles.size(), 132u);
    for (int i = 0; i < 132; ++i) {
        EXPECT_EQ(triangles[static_cast<size_t>(i)], i);
    }
    EXPECT_EQ(mesh->normals().size(), 132u);
}

TEST(MeshToolsTest, WedgeVerticesFollowTheSidesAndTheFarFace) {
    const float distance = 10, angle = 30, height = 2;
    auto mesh = MeshTools::CreateWedgeMesh(distance, angle, height);
    const auto& v = mesh->vertices();
    const engine::Vector3 o(0, 0, 0), c(0, height, 0);
    const engine::Vector3 bl = Dir(-angle, distance), br = Dir(angle, distance);
    const engine::Vector3 tl = Dir(-angle, distance, height), tr = Dir(angle, distance, height);
    // Left face (O, BL, TL), (TL, C, O); right face (O, C, TR), (TR, BR, O).
    const engine::Vector3 sides[] = {o, bl, tl, tl, c, o, o, c, tr, tr, br, o};
    for (int i = 0; i < 12; ++i) {
        ExpectNear(v[static_cast<size_t>(i)], sides[i], "side");
    }
    // The first far segment runs from -30 to -24 degrees: far face, top, bottom.
    const engine::Vector3 sbl = Dir(-30, distance), sbr = Dir(-24, distance);
    const engine::Vector3 stl = Dir(-30, distance, height), str = Dir(-24, distance, height);
    const engine::Vector3 segment[] = {sbl, sbr, str, str, stl, sbl, c, stl, str, o, sbr, sbl};
    // The sides take vertices 0 to 11, so segment s starts at 12 + 12 * s. Ten segments share the
    // 60 degrees, 6 each, and the last starts at vertex 120.
    for (int i = 0; i < 12; ++i) {
        ExpectNear(v[static_cast<size_t>(12 + i)], segment[i], "first segment");
    }
    // The last segment ends at +30 degrees.
    ExpectNear(v[12 + 9 * 12 + 1], br, "last segment's bottom right");
    // Every vertex lies within reach and within the height.
    for (const engine::Vector3& p : v) {
        // Far vertices lie on the arc itself, so their planar distance equals the reach up to
        // rounding.
        EXPECT_LE(std::hypot(p.x, p.z), distance + 1e-4f);
        EXPECT_GE(p.y, 0.0f);
        EXPECT_LE(p.y, height);
    }
}

}  // namespace
