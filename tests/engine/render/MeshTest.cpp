/*
 * Checks the rules a mesh keeps between its vertices, triangles, normals and texture coordinates,
 * and then the shapes built on top of it. A small quad serves as the base for tests of bad input,
 * UV channels, sub-meshes and copying. Normals are compared with sums worked by hand on a roof
 * shape. The primitives run through one table of cases that checks size, unit normals and winding,
 * followed by sizes that must be refused.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/PrimitiveMesh.h"

using namespace engine;

namespace {

// A unit quad in the z = 0 plane facing -z, made of two triangles sharing an edge.
std::unique_ptr<Mesh> Quad() {
    auto mesh = std::make_unique<Mesh>("quad");
    mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    // Both triangles run clockwise seen from -z: the edges (0, 1, 0) and (1, 1, 0) have the cross
    // product (0, 0, -1), the side the quad faces.
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    return mesh;
}

// Fails if nothing is thrown or if the message lacks the fragment. Another exception type is not
// caught here and fails the test as a whole.
void ExpectThrowsNaming(const std::function<void()>& fn, const std::string& fragment) {
    try {
        fn();
        ADD_FAILURE() << "no exception; expected one mentioning '" << fragment << "'";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos) << e.what();
    }
}

}  // namespace

TEST(Mesh, RejectsBadInputAndStaysUnchanged) {
    auto mesh = Quad();
    // The version changes with the mesh, so an equal number at the end shows that none of the
    // refused calls counted as a change.
    const uint64_t version = mesh->version();
    ExpectThrowsNaming([&] { mesh->SetTriangles({0, 1}); }, "not a multiple of 3");
    // Four vertices allow indices 0 to 3, so 4 is the first one out of range.
    ExpectThrowsNaming([&] { mesh->SetTriangles({0, 1, 4}); }, "index 4");
    ExpectThrowsNaming([&] { mesh->SetTriangles({0, -1, 2}); }, "index -1");
    // Two vertices would leave the existing triangles pointing at 2 and 3, so the vertex list may
    // not shrink below what they use.
    ExpectThrowsNaming([&] { mesh->SetVertices({{0, 0, 0}, {1, 0, 0}}); }, "dangling");
    ExpectThrowsNaming([&] { mesh->SetNormals({Vector3::up}); }, "1 normals for 4 vertices");
    // Channels run from 0 to 3. The channel number is refused even with an empty list, which on a
    // valid channel means clearing it.
    ExpectThrowsNaming([&] { mesh->SetUVs(4, std::vector<Vector2>{}); }, "channel 4");
    ExpectThrowsNaming([&] { mesh->SetUVs(1, std::vector<Vector2>(3)); }, "3 entries for 4");
    ExpectThrowsNaming([&] { mesh->GetTriangles(1); }, "no sub-mesh 1");
    ExpectThrowsNaming([&] { mesh->SetSubMeshCount(0); }, "below 1");
    ExpectThrowsNaming([&] { mesh->SetTriangles({9, 9, 9}); }, "mesh 'quad'");
    EXPECT_EQ(mesh->version(), version);
    EXPECT_EQ(mesh->triangles(), (std::vector<int>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(mesh->vertexCount(), 4);
}

TEST(Mesh, UvChannelsKeepTheirDimensionAndFollowTheVertexCount) {
    auto mesh = Quad();
    mesh->SetUVs(0, std::vector<Vector2>{{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    mesh->SetUVs(3, std::vector<Vector3>{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {1, 1, 1}});
    // The dimension comes from the type last stored in the channel, and 0 marks an empty one.
    EXPECT_EQ(mesh->uvDimension(0), 2);
    EXPECT_EQ(mesh->uvDimension(1), 0);
    EXPECT_EQ(mesh->uvDimension(3), 3);
    std::vector<Vector3> smooth;
    mesh->GetUVs(3, smooth);
    EXPECT_EQ(smooth[1], Vector3(4, 5, 6));

    // More vertices: the channels grow with zero entries; the triangles still hold.
    const uint64_t before = mesh->version();
    auto vertices = mesh->vertices();
    vertices.push_back({2, 2, 2});
    mesh->SetVertices(vertices);
    EXPECT_NE(mesh->version(), before);
    ASSERT_EQ(mesh->uvs(3).size(), 5u);
    EXPECT_EQ(Vector3(mesh->uvs(3)[4]), Vector3::zero);
    // Setting vertices also refreshes the bounds, with no separate call.
    EXPECT_EQ(mesh->bounds().max(), Vector3(2, 2, 2));

    // An empty list clears the channel and is not treated as a count that fails to match the
    // vertices.
    mesh->SetUVs(3, std::vector<Vector3>{});
    EXPECT_EQ(mesh->uvDimension(3), 0);
    EXPECT_TRUE(mesh->uvs(3).empty());
}

TEST(Mesh, SubMeshesHoldTheirOwnTriangles) {
    auto mesh = Quad();
    // Writing to the index just past the last sub-mesh creates it.
    mesh->SetTriangles({0, 2, 3}, 1);
    EXPECT_EQ(mesh->subMeshCount(), 2);
    mesh->SetTriangles({0, 1, 2}, 0);
    EXPECT_EQ(mesh->GetTriangles(1), (std::vector<int>{0, 2, 3}));
    // Without an index, triangles() joins the sub-meshes in order: 0, 1, 2 from the first, then 0,
    // 2, 3 from the second.
    EXPECT_EQ(mesh->triangles(), (std::vector<int>{0, 1, 2, 0, 2, 3}));
    // Lowering the count drops the triangles of the sub-meshes at the end.
    mesh->SetSubMeshCount(1);
    EXPECT_EQ(mesh->triangles(), (std::vector<int>{0, 1, 2}));
}

TEST(Mesh, RecalculatedNormalsAverageSharedVerticesAndKeepSplitOnesHard) {
    // Two faces of a roof sharing the ridge vertices 1 and 2: each ridge vertex sums the normals
    // of the triangles that use it (two of one face, one of the other).
    Mesh roof("roof");
    roof.SetVertices({{0, 0, 0}, {0, 1, 1}, {1, 1, 1}, {1, 0, 0}, {0, 0, 2}, {1, 0, 2}});
    roof.SetTriangles({0, 1, 2, 0, 2, 3, 1, 4, 5, 1, 5, 2});
    roof.RecalculateNormals();
    const auto& n = roof.normals();
    EXPECT_EQ(n[0], Vector3(0, 1, -1).normalized());
    EXPECT_EQ(n[4], Vector3(0, 1, 1).normalized());
    // Vertex 1 is in one triangle of the front face and two of the back: (0, 1, -1) + 2 * (0, 1,
    // 1) = (0, 3, 1). Vertex 2 has the opposite mix and gets (0, 3, -1). The four triangles have
    // equal area, so weighting by area would not change these sums.
    EXPECT_EQ(n[1], Vector3(0, 3, 1).normalized());
    EXPECT_EQ(n[2], Vector3(0, 3, -1).normalized());

    // The stock box has separate vertices per face, so every normal is a face normal.
    auto box = PrimitiveMesh::Box();
    // Held by value, because the recalculation overwrites the mesh's own list.
    const auto original = box->normals();
    box->RecalculateNormals();
    for (size_t i = 0; i < original.size(); ++i)
        EXPECT_EQ(box->normals()[i], original[i]) << i;
}

TEST(Mesh, CopyIsIndependent) {
    auto mesh = Quad();
    Mesh copy(*mesh);
    EXPECT_EQ(copy.name(), "quad");
    EXPECT_NE(copy.version(), mesh->version());
    copy.SetTriangles({0, 1, 2});
    EXPECT_EQ(mesh->triangles().size(), 6u);
}

// One row of the shape table. The maker is a function without arguments, so shapes with different
// parameters fit the same loop, and size is the full extent expected of the bounds.
struct PrimitiveCase {
    const char* name;
    std::function<std::unique_ptr<Mesh>()> make;
    Vector3 size;
};

TEST(PrimitiveMesh, ShapesFaceOutwardAndHaveTheGivenSize) {
    // Expected sizes are full extents: radius 0.5 gives a width of 1, the plane has no height, and
    // the capsule's 3 includes its round ends.
    const std::vector<PrimitiveCase> cases = {
        {"box",
         [] {
             return PrimitiveMesh::Box({1, 2, 3});
         },
         {1, 2, 3}},
        {"plane", [] { return PrimitiveMesh::Plane(4, 6, 3); }, {4, 0, 6}},
        {"cylinder", [] { return PrimitiveMesh::Cylinder(0.5f, 2, 12); }, {1, 2, 1}},
        {"sphere", [] { return PrimitiveMesh::Sphere(1, 16, 8); }, {2, 2, 2}},
        {"capsule", [] { return PrimitiveMesh::Capsule(0.5f, 3, 16, 4); }, {1, 3, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = c.make();
        EXPECT_EQ(mesh->bounds().center, Vector3::zero);
        EXPECT_NEAR(mesh->bounds().size().x, c.size.x, 1e-4f);
        EXPECT_NEAR(mesh->bounds().size().y, c.size.y, 1e-4f);
        EXPECT_NEAR(mesh->bounds().size().z, c.size.z, 1e-4f);
        EXPECT_EQ(mesh->uvDimension(0), 2);
        ASSERT_EQ(mesh->normals().size(), mesh->vertices().size());
        for (const auto& n : mesh->normals())
            EXPECT_NEAR(n.magnitude(), 1.0f, 1e-4f);
        // Every proper triangle winds clockwise seen from where its normals point.
        const auto& v = mesh->vertices();
        const auto& n = mesh->normals();
        const auto tris = mesh->triangles();
        int proper = 0;
        for (size_t i = 0; i < tris.size(); i += 3) {
            const int a = tris[i], b = tris[i + 1], d = tris[i + 2];
            // With clockwise winding this cross product points to the outer side, as for the quad
            // above. Its length is twice the triangle's area.
            const Vector3 face = Vector3::Cross(v[b] - v[a], v[d] - v[a]);
            // Triangles that collapse to almost no area have no usable direction, so their winding
            // can't be judged.
            if (face.sqrMagnitude() < 1e-12f)
                continue;
            ++proper;
            // The three vertex normals are summed since they may differ on curved shapes; the sign
            // alone matters, so the sum needs no scaling.
            EXPECT_GT(Vector3::Dot(face, n[a] + n[b] + n[d]), 0.0f) << "triangle " << i / 3;
        }
        // Guards against a shape passing because all of its triangles were skipped.
        EXPECT_GT(proper, 0);
    }
    // Six faces with four vertices each make 24, and two triangles per face make 6 * 2 * 3 = 36
    // indices.
    EXPECT_EQ(PrimitiveMesh::Box()->vertexCount(), 24);
    EXPECT_EQ(PrimitiveMesh::Box()->triangles().size(), 36u);
}

TEST(PrimitiveMesh, RejectsDegenerateSizes) {
    EXPECT_THROW(PrimitiveMesh::Box({1, 0, 1}), std::invalid_argument);
    EXPECT_THROW(PrimitiveMesh::Plane(1, 1, 0), std::invalid_argument);
    EXPECT_THROW(PrimitiveMesh::Cylinder(0.5f, 1, 2), std::invalid_argument);
    EXPECT_THROW(PrimitiveMesh::Sphere(-1), std::invalid_argument);
    // A radius of 1 already needs a height of 2 for the two round ends, so 1.5 is too short.
    EXPECT_THROW(PrimitiveMesh::Capsule(1, 1.5f), std::invalid_argument);
}
