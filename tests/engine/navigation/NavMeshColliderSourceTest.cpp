/*
 * Bakes navigation meshes from the colliders of small scenes and judges them by the paths and
 * nearest points they give. A test creates a Runtime first, then places floor and obstacles, adds
 * a NavMeshSurface, bakes and queries; a path of 10 m means that the wall was left out, one above
 * 16.3 m that it counted. The cases cover which colliders take part, how their shapes are placed,
 * what a second bake redoes, and what happens to the old mesh when a bake fails. The last one
 * loads its scene from a file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A mesh asset as the renderer's would be.
class TestMesh : public Object, public TriangleMeshSource {
public:
    std::vector<Vector3> points;
    std::vector<int> indices;
    const std::vector<Vector3>& vertices() const override { return points; }
    std::vector<int> triangles() const override { return indices; }
    // Stays 0 even when the arrays change, so the broken mesh test also shows that a bake notices
    // new indices without a new version.
    uint64_t version() const override { return 0; }
};

// A 10 m square at y = 0, facing up.
void MakeQuad(TestMesh& m) {
    m.points = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    // Winding decides which way a face looks: for the first triangle (p2 - p0) x (p1 - p0) points
    // to +y. Swapping two of its indices would turn it face down.
    m.indices = {0, 2, 1, 0, 3, 2};
}

void MakeCube(TestMesh& m) {
    // The bits of i choose the signs: 5 is binary 101 and gives (1, -1, 1). Corners are appended,
    // so the mesh must start empty.
    for (int i = 0; i < 8; ++i)
        m.points.push_back(
            {(i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f});
    m.indices = {0, 1, 3, 0, 3, 2, 4, 7, 5, 4, 6, 7, 0, 4, 5, 0, 5, 1,
                 2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
}

GameObject* BoxAt(const char* name, Vector3 at, Vector3 scale) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    go->transform()->SetLocalScale(scale);
    go->AddComponent<BoxCollider>();
    return go;
}

// Call it only once the surface has a mesh. A missing or partial path gives -1, which fails the
// long and the short expectation alike, so a cut-off path is not taken for a direct one.
float PathLength(const NavMeshSurface& surface) {
    NavMeshPath path;
    if (!surface.navMeshData()->CalculatePath({-5, 0, 0}, {5, 0, 0}, path) ||
        path.status() != NavMeshPathStatus::PathComplete) {
        return -1.0f;
    }
    return path.length();
}

}  // namespace

TEST(NavMeshColliderSource, StaticSolidCollidersInTheMaskShapeThePath) {
    // A 20 m floor split by a wall along x = 0 with a gap at the +z end: around the wall is
    // about 16.4 m, straight through 10 m.
    struct Row {
        const char* name;
        std::function<void(GameObject& wall, NavMeshSurface& surface)> change;
        bool blocks;
    };
    // A collider counts when it is solid, enabled on an active object, in the layer mask and not
    // carried by a moving body; a kinematic body still blocks. The mask in 'layer kept' names
    // layer 0 as well, because the floor stays there and would otherwise drop out of the bake.
    const Row rows[] = {
        {"static", [](GameObject&, NavMeshSurface&) {}, true},
        {"trigger",
         [](GameObject& w, NavMeshSurface&) { w.GetComponent<BoxCollider>()->SetTrigger(true); },
         false},
        {"moving body", [](GameObject& w, NavMeshSurface&) { w.AddComponent<Rigidbody>(); }, false},
        {"kinematic body",
         [](GameObject& w, NavMeshSurface&) { w.AddComponent<Rigidbody>()->SetKinematic(true); },
         true},
        {"moving body above",
         [](GameObject& w, NavMeshSurface&) {
             // The body sits on the parent, not on the wall, so the bake has to look up the
             // hierarchy for it.
             GameObject* crate = GameObject::Create("Crate");
             crate->AddComponent<Rigidbody>();
             w.transform()->SetParent(crate->transform());
         },
         false},
        {"layer left out",
         [](GameObject& w, NavMeshSurface& s) {
             w.SetLayer(5);
             s.SetLayerMask(~(1 << 5));
         },
         false},
        {"layer kept",
         [](GameObject& w, NavMeshSurface& s) {
             w.SetLayer(5);
             s.SetLayerMask(1 << 0 | 1 << 5);
         },
         true},
        {"disabled",
         [](GameObject& w, NavMeshSurface&) { w.GetComponent<BoxCollider>()->SetEnabled(false); },
         false},
        {"inactive", [](GameObject& w, NavMeshSurface&) { w.SetActive(false); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Runtime rt;
        BoxAt("Floor", {0, -0.1f, 0}, {20, 0.2f, 20});
        GameObject* wall = BoxAt("Wall", {0, 1, -2}, {0.4f, 2, 16});
        auto* surface = GameObject::Create("Level")->AddComponent<NavMeshSurface>();
        row.change(*wall, *surface);
        ASSERT_TRUE(surface->BuildNavMesh());
        const float length = PathLength(*surface);
        if (row.blocks) {
            // The wall covers z = -10 to 6 and the agent keeps 0.5 m off, so the way bends near z
            // = 6.5: two legs of sqrt(25 + 42.25) = 8.2 m make 16.4 m.
            EXPECT_GT(length, 16.3f);
            EXPECT_LT(length, 18.0f);
        } else {
            EXPECT_NEAR(length, 10.0f, 0.3f);
        }
    }
}

TEST(NavMeshColliderSource, ARebakeBakesOnlyWhatChangedAndNothingWhenNothingDid) {
    Runtime rt;
    BoxAt("Floor", {0, -0.1f, 0}, {20, 0.2f, 20});
    GameObject* wall = BoxAt("Wall", {0, 1, -2}, {0.4f, 2, 16});
    GameObject* ignored = BoxAt("Ignored", {-5, 0.5f, -5}, {1, 1, 1});
    ignored->SetLayer(5);
    GameObject* moving = BoxAt("Ball", {5, 0.5f, -5}, {1, 1, 1});
    moving->AddComponent<Rigidbody>();
    auto* surface = GameObject::Create("Level")->AddComponent<NavMeshSurface>();
    surface->SetLayerMask(~(1 << 5));
    ASSERT_TRUE(surface->BuildNavMesh());
    const NavMeshData* first = surface->navMeshData();
    EXPECT_GT(PathLength(*surface), 16.3f);

    // Pieces that never were part of the bake go: the mesh stays as it was.
    ignored->GetComponent<BoxCollider>()->SetEnabled(false);
    moving->SetActive(false);
    ASSERT_TRUE(surface->BuildNavMesh());
    // The same address means that no new mesh was made, not just that an equal one was.
    EXPECT_EQ(surface->navMeshData(), first);

    // The wall goes: only the tiles about it are baked again, and the way is straight.
    wall->GetComponent<BoxCollider>()->SetEnabled(false);
    ASSERT_TRUE(surface->BuildNavMesh());
    const NavMeshData& rebaked = *surface->navMeshData();
    ASSERT_NE(&rebaked, first);
    EXPECT_NEAR(PathLength(*surface), 10.0f, 0.3f);
    EXPECT_GT(rebaked.bakedTileCount(), 0);
    // With a count above 0 and below the total there must be two tiles or more; a bake as a single
    // tile could not pass.
    EXPECT_LT(rebaked.bakedTileCount(), rebaked.tileCount());
}

TEST(NavMeshColliderSource, ShapesArePlacedAndScaledAsPhysicsHasThem) {
    // Each obstacle stands at the origin with a footprint reaching 1 m out: with the agent's
    // 0.5 m radius the nearest walkable point is 1.5 m away.
    struct Row {
        const char* name;
        std::function<void(GameObject& go, TestMesh& cube)> make;
    };
    // The box's faces stay 1 m from its centre when it is turned, so its corners do not matter for
    // the nearest point. The sphere's radius grows by 2, its largest scale. The capsule lies along
    // x, so its radius takes the larger of the y and z scales, again 2, and the nearest free point
    // is off to the side along z.
    const Row rows[] = {
        {"box turned and scaled",
         [](GameObject& go, TestMesh&) {
             go.transform()->SetPosition({0, 1, 0});
             go.transform()->SetRotation(Quaternion::Euler(0, 45, 0));
             go.transform()->SetLocalScale({2, 2, 2});
             go.AddComponent<BoxCollider>();
         }},
        {"sphere scaled by its largest axis",
         [](GameObject& go, TestMesh&) {
             go.transform()->SetLocalScale({1, 2, 1});
             auto* s = go.AddComponent<SphereCollider>();
             s->SetCenter({0, 0.5f, 0});  // 1 m up once scaled
         }},
        {"capsule lying along x",
         [](GameObject& go, TestMesh&) {
             go.transform()->SetLocalScale({1, 1, 2});
             auto* c = go.AddComponent<CapsuleCollider>();
             c->SetDirection(0);
             c->SetHeight(4);
             c->SetCenter({0, 0.5f, 0});
         }},
        {"mesh cube",
         [](GameObject& go, TestMesh& cube) {
             MakeCube(cube);
             go.transform()->SetPosition({0, 1, 0});
             go.AddComponent<MeshCollider>()->SetSharedMesh(&cube);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Runtime rt;
        // The floor: a 10 m quad mirrored and doubled, which must still face up.
        TestMesh quad, cube;
        MakeQuad(quad);
        GameObject* floor = GameObject::Create("Floor");
        // One negative scale mirrors the quad and reverses its winding, so the bake has to turn
        // the triangles back over.
        floor->transform()->SetLocalScale({-2, 1, 2});
        floor->AddComponent<MeshCollider>()->SetSharedMesh(&quad);
        row.make(*GameObject::Create("Obstacle"), cube);
        auto* surface = GameObject::Create("Level")->AddComponent<NavMeshSurface>();
        ASSERT_TRUE(surface->BuildNavMesh());
        const NavMeshData& mesh = *surface->navMeshData();
        NavMeshHit hit;
        // This point is on the doubled floor but outside the plain quad, which ends at 5, so it
        // fails if the scale is ignored.
        EXPECT_TRUE(mesh.SamplePosition({9, 0, -9}, hit, 0.2f));
        // Nothing within 1.2 m, then a point at 1.5 m: the pair fails for an obstacle that is left
        // out as well as for one of the wrong size.
        EXPECT_FALSE(mesh.SamplePosition({0, 0, 0}, hit, 1.2f));
        ASSERT_TRUE(mesh.SamplePosition({0, 0, 0}, hit, 3.0f));
        EXPECT_NEAR(hit.distance, 1.5f, 0.3f);
    }
}

TEST(NavMeshColliderSource, BrokenSharedMeshFailsTheBakeByNameAndKeepsTheOldMesh) {
    Runtime rt;
    TestMesh quad;
    MakeQuad(quad);
    GameObject* floor = GameObject::Create("Ground");
    floor->AddComponent<MeshCollider>()->SetSharedMesh(&quad);
    auto* surface = GameObject::Create("Level")->AddComponent<NavMeshSurface>();
    ASSERT_TRUE(surface->BuildNavMesh());
    const NavMeshData* before = surface->navMeshData();
    ASSERT_GT(before->polygonCount(), 0);

    // A whole triangle is added, so the index count still divides by three and it is index 7 that
    // is refused; the quad has vertices 0 to 3.
    quad.indices.push_back(0);
    quad.indices.push_back(1);
    quad.indices.push_back(7);
    LogCapture log;
    EXPECT_FALSE(surface->BuildNavMesh());
    EXPECT_TRUE(log.HasFragment(LogLevel::Error,
                                "NavMeshSurface on 'Level': MeshCollider on "
                                "'Ground': navigation geometry: triangle index 7"));
    EXPECT_EQ(surface->navMeshData(), before);
}

TEST(NavMeshColliderSource, SurfaceBakesAsItsSceneLoadsWhateverTheObjectOrder) {
    Runtime rt;
    // The root is set before the load, as the scene path in the build list is relative to it.
    // Objects are looked up after one frame has run.
    AssetDatabase::Current().SetRoot(fs::path(HS_SOURCE_DIR) / "tests/engine/navigation/data");
    SceneManager::SetBuildList({"scenes/Walled.json"});
    SceneManager::LoadScene(0);
    rt.Step(0.02f);
    auto* surface = GameObject::Find("Level")->GetComponent<NavMeshSurface>();
    ASSERT_NE(surface->navMeshData(), nullptr);
    EXPECT_GT(PathLength(*surface), 16.3f);  // the wall listed after the surface counts

    auto* agent = GameObject::Find("Neighbour")->GetComponent<NavMeshAgent>();
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    rt.StepFrames(400, 0.02f);
    EXPECT_LT(Vector3::Distance(agent->transform()->position(), {5, 0, 0}), 0.15f);
}
