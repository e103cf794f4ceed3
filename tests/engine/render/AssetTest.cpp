/*
 * Loads materials, meshes and a scene from data files on disk and checks that their values arrive
 * in the engine's objects. The fixture holds a Runtime and points the current AssetDatabase at the
 * test data, so paths in the tests are relative to that folder. Materials are fetched by name
 * through Resources, meshes by file through the database, and the scene through SceneManager,
 * whose loader has to be installed first. Broken files must raise an AssetError that helps to find
 * the fault.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

namespace {

// Built from the source directory that the build passes in as a macro, so the tests find their
// data from any working directory.
const std::filesystem::path kData =
    std::filesystem::path(HS_SOURCE_DIR) / "tests/engine/render/data";

class RenderAssetTest : public ::testing::Test {
protected:
    // Runs after `rt` has been constructed as a member, so the root is set while the runtime
    // already exists.
    void SetUp() override { AssetDatabase::Current().SetRoot(kData); }
    Runtime rt;
};

}  // namespace

TEST_F(RenderAssetTest, OutlineMaterialsLoadAsResources) {
    auto* mask = Resources::Load<Material>("Materials/OutlineMask");
    auto* fill = Resources::Load<Material>("Materials/OutlineFill");
    // Stops the test here if a file is missing, since the lines below dereference both pointers.
    ASSERT_NE(mask, nullptr);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(mask->shaderName(), "Outline/Mask");
    EXPECT_EQ(mask->GetInt("_ZTest"), 8);
    EXPECT_EQ(fill->shaderName(), "Outline/Fill");
    EXPECT_FLOAT_EQ(fill->GetFloat("_OutlineWidth"), 2.0f);
    EXPECT_EQ(fill->GetColor("_OutlineColor"), Color(1, 0.61f, 0, 1));
    EXPECT_EQ(fill->name(), "OutlineFill");
    // Compares pointers: a second load by the same name has to return the same object, not an
    // equal one.
    EXPECT_EQ(Resources::Load<Material>("Materials/OutlineMask"), mask) << "loaded once";
    // A copy belongs to whoever made it; the resource stays as it was.
    Material copy(*fill);
    // Every user of a loaded material shares it, so a write to the copy must not reach the
    // original.
    copy.SetFloat("_OutlineWidth", 5);
    EXPECT_FLOAT_EQ(fill->GetFloat("_OutlineWidth"), 2.0f);
}

TEST_F(RenderAssetTest, MeshFilesBuildPrimitivesAndExplicitMeshes) {
    AssetDatabase& db = AssetDatabase::Current();
    Mesh* shelf = db.Load<Mesh>("meshes/Shelf.json");
    EXPECT_EQ(shelf->name(), "Shelf");
    // A box has 24 vertices when each of its six faces keeps four of its own, which flat normals
    // need at the edges.
    EXPECT_EQ(shelf->vertexCount(), 24);
    EXPECT_EQ(shelf->bounds().size(), Vector3(2, 0.05f, 0.4f));
    Mesh* leg = db.Load<Mesh>("meshes/Leg.json");
    EXPECT_NEAR(leg->bounds().size().y, 0.8f, 1e-5f);
    Mesh* wedge = db.Load<Mesh>("meshes/Wedge.json");
    EXPECT_EQ(wedge->subMeshCount(), 2);
    // Returns the indices of the second submesh alone, and not those of the whole mesh.
    EXPECT_EQ(wedge->GetTriangles(1), (std::vector<int>{0, 2, 3}));
    // One normal for each of the four vertices, although the file gives none.
    EXPECT_EQ(wedge->normals().size(), 4u) << "normals recalculated when not given";
    EXPECT_EQ(wedge->uvDimension(3), 3);
    // The channel holds three components in each entry, so the conversion to Vector3 keeps all
    // that the file gave.
    EXPECT_EQ(Vector3(wedge->uvs(3)[1]), Vector3(0, 1, 0));
}

TEST_F(RenderAssetTest, BrokenMeshFilesNameTheFileAndTheFault) {
    // Pairs a file with a fragment of the message it should cause. Only fragments are matched, so
    // the text around them can change freely.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"meshes/BadPrimitive.json", "unknown primitive 'Torus'"},
        {"meshes/BadIndex.json", "triangle index 3 outside 0..2"},
        {"meshes/BadKey.json", "unknown key 'colour'"},
        {"meshes/BadUv.json", "\"uv0[1]\" must be 2 numbers"},
        {"meshes/BadSize.json", "box height 0.000000 must be above 0"},
    };
    for (const auto& [file, fault] : cases) {
        SCOPED_TRACE(file);
        // Caught by hand because the message is examined too. A load that succeeds is recorded as
        // a failure, and an exception of another type is not caught here and fails the test.
        try {
            AssetDatabase::Current().Load<Mesh>(file);
            ADD_FAILURE() << "loaded";
        } catch (const AssetError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(file), std::string::npos) << message;
            EXPECT_NE(message.find(fault), std::string::npos) << message;
        }
        // A failed load must leave no entry behind, or a later request could be given a half-built
        // mesh.
        EXPECT_FALSE(AssetDatabase::Current().isLoaded(file));
    }
}

TEST_F(RenderAssetTest, SceneFilesSetEveryRenderComponentField) {
    // The loader goes in before the scene is loaded. The build list then has a single entry, which
    // is why index 0 means the room.
    AssetDatabase::InstallSceneLoader();
    SceneManager::SetBuildList({"scenes/Room.json"});
    SceneManager::LoadScene(0);
    // Objects are looked up only after one full frame has run on the loaded scene.
    rt.Step(1.0f / 60.0f);

    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->orthographic());
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 7.5f);
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 40);
    EXPECT_FLOAT_EQ(camera->nearClipPlane(), 0.5f);
    EXPECT_FLOAT_EQ(camera->farClipPlane(), 80);
    EXPECT_FLOAT_EQ(camera->depth(), 1);
    EXPECT_EQ(camera->backgroundColor(), Color(0.2f, 0.3f, 0.4f, 1));
    EXPECT_EQ(camera->clearFlags(), CameraClearFlags::SolidColor);
    // Every bit set except bit 6, so all layers but that one are drawn.
    EXPECT_EQ(camera->cullingMask(), ~(1 << 6));
    EXPECT_EQ(camera->rect(), Rect(0, 0, 1, 0.5f));

    auto* sun = GameObject::Find("Sun")->GetComponent<Light>();
    EXPECT_EQ(sun->color(), Color(1, 0.9f, 0.8f, 1));
    EXPECT_FLOAT_EQ(sun->intensity(), 1.2f);
    EXPECT_FALSE(sun->shadows());
    EXPECT_FLOAT_EQ(sun->shadowStrength(), 0.3f);

    GameObject* shelf = GameObject::Find("Shelf");
    EXPECT_EQ(shelf->GetComponent<MeshFilter>()->sharedMesh()->name(), "Shelf");
    auto* renderer = shelf->GetComponent<MeshRenderer>();
    // Asserted before the entries are indexed, so a short list ends the test instead of reading
    // past its end.
    ASSERT_EQ(renderer->sharedMaterials().size(), 2u);
    // Hex channels are divided by 255, so 0x8b, which is 139, becomes about 0.545.
    EXPECT_EQ(renderer->sharedMaterials()[0]->color(),
              Color(0x8b / 255.0f, 0x5a / 255.0f, 0x2b / 255.0f, 1));
    // Compares addresses, so a separate copy with equal values would fail.
    EXPECT_EQ(renderer->sharedMaterials()[1].get(),
              Resources::Load<Material>("Materials/OutlineMask"))
        << "a resource is the same asset by path or by name";
    EXPECT_FALSE(renderer->castShadows());
    EXPECT_EQ(renderer->sortingLayerName(), "Front");
    EXPECT_EQ(renderer->sortingOrder(), 3);

    auto* dust = GameObject::Find("Dust")->GetComponent<ParticleSystem>();
    EXPECT_FLOAT_EQ(dust->duration, 2);
    EXPECT_FALSE(dust->looping);
    // A frame has already run by now, so a system that started on awake would be playing.
    EXPECT_FALSE(dust->isPlaying()) << "playOnAwake off";
    EXPECT_FLOAT_EQ(dust->startLifetime.max, 1.5f);
    EXPECT_FLOAT_EQ(dust->startSpeed.min, 1);
    EXPECT_EQ(dust->startColor.b, Color(0.5f, 0.5f, 0.5f, 0));
    EXPECT_FLOAT_EQ(dust->gravityModifier, 0.5f);
    EXPECT_EQ(dust->maxParticles, 50);
    ASSERT_EQ(dust->bursts.size(), 2u);
    EXPECT_EQ(dust->bursts[1].count, 3);
    EXPECT_EQ(dust->shape, ParticleShape::Sphere);
    EXPECT_EQ(dust->simulationSpace, ParticleSpace::World);
    EXPECT_EQ(dust->randomSeed, 7u);
    // Counts the components, because fetching a single one would hide a duplicate.
    EXPECT_EQ(dust->GetComponents<ParticleSystemRenderer>().size(), 1u) << "no second renderer";

    auto* marker = GameObject::Find("Marker")->GetComponent<SpriteRenderer>();
    EXPECT_EQ(marker->color(), Color(0, 1, 0, 0.5f));
    EXPECT_EQ(marker->size(), Vector2(2, 1));
}
