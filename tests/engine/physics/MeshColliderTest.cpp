/*
 * Exercises mesh colliders in a running engine, with geometry handed over either as a
 * CollisionMesh built in code or as a shared mesh object read through TriangleMeshSource. The
 * tests place a collider, let frames pass where a body must move or an edit must be noticed, and
 * then check resting heights, ray hits, overlaps or the contact log. The fixture's floor has its
 * top at y = 0, so some tests remove it and another works beyond its edge.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"

namespace engine::test {
namespace {

/// A mesh asset as the renderer's would be: geometry with a version.
class TestMesh : public Object, public TriangleMeshSource {
public:
    std::vector<Vector3> points;
    std::vector<int> indices;
    uint64_t edits = 0;

    const std::vector<Vector3>& vertices() const override { return points; }
    std::vector<int> triangles() const override { return indices; }
    uint64_t version() const override { return edits; }
};

// Corner i takes its signs from its bits: bit 0 for x, bit 1 for y, bit 2 for z, so corner 5
// (binary 101) is (half, -half, half). The index list depends on this numbering.
CollisionMesh Cube(float half) {
    CollisionMesh m;
    for (int i = 0; i < 8; ++i)
        m.vertices.push_back(
            {(i & 1) ? half : -half, (i & 2) ? half : -half, (i & 4) ? half : -half});
    m.triangles = {0, 1, 3, 0, 3, 2, 4, 7, 5, 4, 6, 7, 0, 4, 5, 0, 5, 1,
                   2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
    return m;
}

// A 10 x 10 ground plane of two triangles at y = 0, as a mesh collider.
CollisionMesh Ground() {
    CollisionMesh m;
    m.vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    // Wound so that the cross product of the two edges leaving the first corner points up: for 0,
    // 2, 1 it is (10, 0, 10) x (10, 0, 0) = (0, 100, 0). The triangles share the diagonal x = z.
    m.triangles = {0, 2, 1, 0, 3, 2};
    return m;
}

class MeshColliderTest : public PhysicsFixture {
protected:
    MeshCollider* MeshAt(const std::string& name, const Vector3& at, CollisionMesh mesh,
                         bool convex, bool body) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        auto* mc = go->AddComponent<MeshCollider>();
        mc->SetConvex(convex);
        mc->SetTriangles(std::move(mesh));
        if (body)
            go->AddComponent<Rigidbody>();
        return mc;
    }
};

// The ball, the ray and both spheres are placed at x = z, right on the edge the two triangles
// share, where a gap between them would show.
TEST_F(MeshColliderTest, TriangleGroundHoldsABallAndAnswersQueries) {
    Object::DestroyImmediate(floor);
    MeshAt("Ground", Vector3::zero, Ground(), false, false);
    GameObject* ball = Ball("Ball", {1, 2, 1}, 0.5f, true);
    Run(80);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.03f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3, 5, 3}, Vector3::down, hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Ground");
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    // From 0.4 the sphere reaches 0.1 below the plane and touches both triangles, yet the collider
    // is counted once; from 0.6 it ends 0.1 above the plane.
    EXPECT_EQ(Physics::OverlapSphere({-3, 0.4f, -3}, 0.5f).size(), 1u);
    EXPECT_TRUE(Physics::OverlapSphere({-3, 0.6f, -3}, 0.5f).empty());
}

TEST_F(MeshColliderTest, ConvexHullFallsAsABodyAndRestsOnItsFaces) {
    MeshCollider* hull = MeshAt("Hull", {0, 2, 0}, Cube(0.5f), true, true);
    Run(100);
    EXPECT_NEAR(hull->transform()->position().y, 0.5f, 0.03f);
}

// The wedge starts as an upright edge at z = 0 and widens to x = -1..1 at z = 2. At z = 1.5 it is
// 1.5 wide, so the first ball is well within it, while the second hovers 1 m in front of the edge.
TEST_F(MeshColliderTest, ConvexTriggerFromAMeshSeesBodiesEnter) {
    TestMesh wedge;
    wedge.points = {{0, 0, 0}, {-1, 0, 2}, {1, 0, 2}, {0, 1, 0}, {-1, 1, 2}, {1, 1, 2}};
    wedge.indices = {0, 1, 2, 3, 5, 4, 0, 3, 4, 0, 4, 1, 0, 2, 5, 0, 5, 3, 1, 4, 5, 1, 5, 2};
    GameObject* zone = GameObject::Create("Wedge");
    zone->transform()->SetPosition({0, 1, 0});
    auto* mc = zone->AddComponent<MeshCollider>();
    mc->SetSharedMesh(&wedge);
    mc->SetConvex(true);
    mc->SetTrigger(true);
    Listen(zone, "wedge");
    GameObject* inside = Ball("Inside", {0, 1.5f, 1.5f}, 0.1f, true);
    GameObject* outside = Ball("Outside", {0, 1.5f, -1}, 0.1f, true);
    for (GameObject* g : {inside, outside})
        g->GetComponent<Rigidbody>()->SetUseGravity(false);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"wedge TriggerEnter Inside"}));
}

TEST_F(MeshColliderTest, EditedSharedMeshIsPickedUp) {
    TestMesh mesh;
    const CollisionMesh ground = Ground();
    mesh.points = ground.vertices;
    mesh.indices = ground.triangles;
    GameObject* go = GameObject::Create("Ground");
    // Here the plane spans x = 15..25, clear of the floor that ends at x = 10, so a hit can come
    // from this mesh alone.
    go->transform()->SetPosition({20, 0, 0});
    go->AddComponent<MeshCollider>()->SetSharedMesh(&mesh);
    EXPECT_TRUE(Physics::Raycast({20, 5, 0}, Vector3::down, 10));
    for (Vector3& p : mesh.points)
        p.y = 2;
    ++mesh.edits;
    Run(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({20, 5, 0}, Vector3::down, hit, 10));
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
}

TEST_F(MeshColliderTest, InstantiatedCopyKeepsTheTrianglesGivenInCode) {
    Object::DestroyImmediate(floor);
    MeshCollider* original = MeshAt("Ground", Vector3::zero, Ground(), false, false);
    GameObject* copy =
        Object::Instantiate(original->gameObject(), {0, -3, 0}, Quaternion::identity);
    // With the original gone the copy must hold triangles of its own. It lies at y = -3, so the
    // ray from y = 5 travels 8.
    Object::DestroyImmediate(original->gameObject());
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1, 5, 1}, Vector3::down, hit));
    EXPECT_EQ(hit.collider->gameObject(), copy);
    EXPECT_NEAR(hit.distance, 8.0f, 1e-3f);
}

TEST_F(MeshColliderTest, BrokenTrianglesAreRefusedAndTheOldGeometryStays) {
    MeshCollider* mc = MeshAt("Ground", {0, 3, 0}, Ground(), false, false);
    CollisionMesh broken = Ground();
    // Makes seven indices. The new one is also past the last vertex, 3, but the message is
    // expected to complain about the count.
    broken.triangles.push_back(9);
    try {
        mc->SetTriangles(broken);
        FAIL() << "expected an error";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("'Ground'"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("multiple of 3"), std::string::npos) << e.what();
    }
    broken.triangles = {0, 1, 7};
    EXPECT_THROW(mc->SetTriangles(broken), std::invalid_argument);
    TestMesh bad;
    bad.points = {{0, 0, 0}};
    bad.indices = {0, 0, 5};
    EXPECT_THROW(mc->SetSharedMesh(&bad), std::invalid_argument);
    EXPECT_EQ(mc->sharedMesh(), nullptr);
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down, 10));
}

}  // namespace
}  // namespace engine::test
