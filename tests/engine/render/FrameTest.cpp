/*
 * Builds small scenes, steps the runtime and inspects the frame data that the render system leaves
 * behind, without a real window. The fixture holds the runtime, a pointer to its render system,
 * one main camera and a box mesh shared by the scene helpers. A test adds renderers, particles,
 * lights or overlay sources, steps a frame, then reads the passes, batches, light setup and
 * statistics from the system. Changes made to the scene after a step show up in the next one, so
 * tests alternate between editing and stepping.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenAlphaTargets.h"

using namespace engine;

namespace {

// A headless world with a camera at z = -10 looking at the origin.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        system = &rt.GetOrAdd<RenderSystem>();
        system->UseHeadless(540, 960);
        GameObject* go = GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->transform()->SetPosition({0, 0, -10});
        camera = go->AddComponent<Camera>();
    }

    // Without a mesh argument the renderer uses the fixture's box, and that sharing is what allows
    // separate objects to batch. The helper takes no ownership of mesh or materials: the caller
    // keeps them alive for as long as they should be drawn.
    MeshRenderer* Add(const char* name, Vector3 position, std::vector<Ref<Material>> materials,
                      Mesh* m = nullptr) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(position);
        go->AddComponent<MeshFilter>()->SetSharedMesh(m != nullptr ? m : box.get());
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetSharedMaterials(std::move(materials));
        return r;
    }

    // Meant for scenes with exactly one active camera; tests with two cameras or none step the
    // runtime themselves. The result refers into the system's last frame, so read it before
    // stepping again.
    const CameraPass& Frame() {
        rt.Step(1.0f / 60.0f);
        EXPECT_EQ(system->lastFrame().cameras.size(), 1u);
        return system->lastFrame().cameras.front();
    }

    // Materials of the blended draws in order, by name.
    std::vector<std::string> BlendedOrder(const CameraPass& pass) {
        std::vector<std::string> names;
        // Particle draws carry their material in particleBatch and not in mesh, so they get a
        // fixed name here.
        for (const auto& d : pass.blended) {
            names.push_back(d.particles ? "particles" : d.mesh.material->name());
        }
        return names;
    }

    // The default shader lands in the opaque list. The caller owns the material, and renderers
    // refer to it through Ref.
    static std::unique_ptr<Material> Named(const char* name, const char* shader = "Standard") {
        auto m = std::make_unique<Material>(shader);
        m->SetName(name);
        return m;
    }

    Runtime rt;
    RenderSystem* system = nullptr;
    Camera* camera = nullptr;
    std::unique_ptr<Mesh> box = PrimitiveMesh::Box();
};

}  // namespace

TEST_F(FrameTest, SameMeshAndMaterialBatchIntoOneInstancedDraw) {
    auto wood = Named("Wood"), metal = Named("Metal");
    for (int i = 0; i < 10; ++i)
        Add("crate", {i * 0.3f - 1.5f, 0, 0}, {wood.get()});
    Add("pipe", {0, 1, 0}, {metal.get()});
    const CameraPass& pass = Frame();
    ASSERT_EQ(pass.opaque.size(), 2u);
    int crates = 0;
    // The order of the two batches is not part of the check, so the crates are found by their
    // material.
    for (const auto& batch : pass.opaque) {
        if (batch.material == wood.get())
            crates = batch.instanceCount;
    }
    EXPECT_EQ(crates, 10);
    const RenderStats& stats = system->lastFrameStats();
    EXPECT_EQ(stats.meshInstances, 11);
    // A box has 36 indices, so 12 triangles, and there are ten crates and one pipe. Shadow casters
    // don't add to this count.
    EXPECT_EQ(stats.triangles, 11 * 12);
    EXPECT_EQ(stats.drawCalls, 2 + static_cast<int>(system->lastFrame().light.casters.size()));
    // Wood and metal split the opaque draws but not the shadow draws, where the shared box makes
    // one batch. Casters are present although the scene has no Light component.
    EXPECT_EQ(system->lastFrame().light.casters.size(), 1u) << "one box mesh casts";
}

TEST_F(FrameTest, MaterialListsDrawInOrderAndExtraEntriesRepeatTheLastSubMesh) {
    auto twoParts = std::make_unique<Mesh>(*box);
    // Writing to sub-mesh 1 gives the copied box a second part, while the fixture's box keeps its
    // single one.
    twoParts->SetTriangles({0, 1, 2}, 1);
    auto a = Named("A"), b = Named("B"), c = Named("C");
    // Three materials on two sub-meshes use sub-meshes 0, 1 and 1. The second object has one
    // sub-mesh, so both of its materials draw sub-mesh 0.
    Add("first", {0, 0, 0}, {a.get(), b.get(), c.get()}, twoParts.get());
    Add("second", {1, 0, 0}, {b.get(), a.get()});
    const CameraPass& pass = Frame();
    // Slot 0 of every renderer before slot 1, before slot 2.
    ASSERT_EQ(pass.opaque.size(), 5u);
    std::vector<std::pair<std::string, int>> order;
    for (const auto& batch : pass.opaque)
        order.emplace_back(batch.material->name(), batch.subMesh);
    using Draw = std::pair<std::string, int>;  // material, sub-mesh
    // Sets, because the order of draws within one slot is left open; the order between slots is
    // what must hold.
    const std::set<Draw> slot0(order.begin(), order.begin() + 2);
    const std::set<Draw> slot1(order.begin() + 2, order.begin() + 4);
    EXPECT_EQ(slot0, (std::set<Draw>{{"A", 0}, {"B", 0}}));
    EXPECT_EQ(slot1, (std::set<Draw>{{"B", 1}, {"A", 0}}));
    EXPECT_EQ(order[4], (Draw{"C", 1})) << "the third entry draws the last sub-mesh again";
}

TEST_F(FrameTest, BlendedDrawsSortByQueueLayerOrderThenBackToFront) {
    auto nearGlass = Named("near", "Transparent"), farGlass = Named("far", "Transparent");
    auto mask = Named("mask", "Outline/Mask"), fill = Named("fill", "Outline/Fill");
    auto front = Named("front", "Transparent");
    auto wood = Named("wood");
    // The wood entries go to the opaque list, so they never appear in the names compared below.
    Add("chair", {0, 0, 5}, {wood.get(), mask.get(), fill.get()});
    Add("table", {1, 0, 0}, {wood.get(), mask.get(), fill.get()});
    Add("near pane", {0, 0, -5}, {nearGlass.get()});
    Add("far pane", {0, 0, 20}, {farGlass.get()});
    // With the camera at z = -10 the badge is 40 away, the far pane 30 and the near pane 5. By
    // distance alone the badge would come first; sorting order 1 moves it behind both panes in the
    // list.
    MeshRenderer* hud = Add("badge", {0, 0, 30}, {front.get()});
    hud->SetSortingOrder(1);
    // Both outlines batch: the same mask (and fill) and mesh come out next to each other.
    EXPECT_EQ(BlendedOrder(Frame()),
              (std::vector<std::string>{"far", "near", "front", "mask", "fill"}));
    const CameraPass& pass = system->lastFrame().cameras.front();
    // Index 3 is the mask, drawn once for both chair and table.
    EXPECT_EQ(pass.blended[3].mesh.instanceCount, 2);
    hud->SetSortingOrder(0);
    hud->SetSortingLayerName("Overlay");
    // With the order back at 0, the layer alone keeps the badge last among the panes. A layer
    // ranks by its position in this list, and Overlay comes after Default.
    system->SetSortingLayers({"Default", "Overlay"});
    EXPECT_EQ(BlendedOrder(Frame()),
              (std::vector<std::string>{"far", "near", "front", "mask", "fill"}));
    system->SetSortingLayers({"Default"});
    EXPECT_EQ(BlendedOrder(Frame()),
              (std::vector<std::string>{"front", "far", "near", "mask", "fill"}))
        << "an unknown layer counts as Default, so distance decides";
}

TEST_F(FrameTest, HiddenCulledAndMissingThingsAreNotDrawn) {
    auto wood = Named("wood");
    auto gone = Named("gone");
    MeshRenderer* disabled = Add("disabled", {0, 0, 0}, {wood.get()});
    disabled->SetEnabled(false);
    Add("inactive", {0, 0, 0}, {wood.get()})->gameObject()->SetActive(false);
    // The camera sits at z = -10 and looks along +z, so z = -30 lies behind it.
    Add("behind", {0, 0, -30}, {wood.get()});
    Add("far left", {-100, 0, 10}, {wood.get()});
    MeshRenderer* hiddenLayer = Add("layer 3", {0, 0, 0}, {wood.get()});
    hiddenLayer->gameObject()->SetLayer(3);
    // Clears bit 3 and leaves the other layers visible, so the object on layer 3 is skipped by
    // this camera.
    camera->SetCullingMask(~(1 << 3));
    Add("lost material", {0, 0, 0}, {gone.get(), nullptr});
    // Destroying the material before the frame empties the renderer's reference, so neither of its
    // two entries can be drawn.
    gone.reset();
    // A renderer with a material but no MeshFilter has nothing to draw, and the frame must get
    // past it.
    GameObject::Create("no mesh")->AddComponent<MeshRenderer>()->SetSharedMaterials({wood.get()});
    Add("visible", {0, 0, 0}, {wood.get()});
    const CameraPass& pass = Frame();
    ASSERT_EQ(pass.opaque.size(), 1u);
    // The batch count alone would not reveal a hidden object: another box in wood would join the
    // same batch. The instance count shows that one object got through.
    EXPECT_EQ(pass.opaque[0].instanceCount, 1);
    EXPECT_EQ(system->lastFrameStats().meshInstances, 1);
}

TEST_F(FrameTest, CamerasDrawByDepthWithTheirClearFlags) {
    GameObject* go = GameObject::Create("UI Camera");
    auto* overlayCamera = go->AddComponent<Camera>();
    overlayCamera->SetDepth(5);
    // Clearing depth but not colour lets the second camera draw over the image of the first.
    overlayCamera->SetClearFlags(CameraClearFlags::Depth);
    camera->SetDepth(-1);
    camera->SetBackgroundColor(Color(0.1f, 0.2f, 0.3f, 1));
    rt.Step(1.0f / 60.0f);
    const auto& cameras = system->lastFrame().cameras;
    ASSERT_EQ(cameras.size(), 2u);
    EXPECT_TRUE(cameras[0].clearColor);
    EXPECT_EQ(cameras[0].background, Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_FALSE(cameras[1].clearColor);
    EXPECT_TRUE(cameras[1].clearDepth);
    EXPECT_EQ(system->lastFrameStats().cameras, 2);
}

TEST_F(FrameTest, ParticlesJoinTheBlendedDrawsWithTheirMaterialOrTheDefault) {
    GameObject* go = GameObject::Create("Dust");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->rateOverTime = 0;
    // With the steady rate at zero, one burst of 25 at time 0 makes the particle count exact after
    // a single step.
    ps->bursts = {{0, 25}};
    ps->startSpeed = 0.0f;
    rt.Step(1.0f / 60.0f);
    const CameraPass& pass = system->lastFrame().cameras.front();
    ASSERT_EQ(pass.blended.size(), 1u);
    ASSERT_TRUE(pass.blended[0].particles);
    EXPECT_EQ(pass.blended[0].particleBatch.particleCount, 25);
    // No material was assigned, so the batch points at the system's own default.
    EXPECT_EQ(pass.blended[0].particleBatch.material, &system->defaultParticleMaterial());
    EXPECT_EQ(system->lastFrameStats().particles, 25);
    EXPECT_EQ(system->lastFrame().particles.size(), 25u);

    auto sparks = Named("sparks", "Particles");
    // The renderer was not added by hand; adding the ParticleSystem brought it along.
    go->GetComponent<ParticleSystemRenderer>()->SetSharedMaterial(sparks.get());
    EXPECT_EQ(BlendedOrder(Frame()), (std::vector<std::string>{"particles"}));
    EXPECT_EQ(system->lastFrame().cameras.front().blended[0].particleBatch.material, sparks.get());
}

TEST_F(FrameTest, OverlaySourcesFillTheBatchEveryFrameUntilRemoved) {
    Image atlas;
    int calls = 0;
    const Subscription id = system->AddOverlaySource([&](UiBatch& batch) {
        ++calls;
        EXPECT_TRUE(batch.quads.empty()) << "each frame starts empty";
        // The first quad has no image and the next two share the atlas, so three quads form two
        // runs and two draw calls. The scene holds nothing else that would add a draw.
        batch.quads.push_back({{0, 0}, {100, 50}});
        batch.quads.push_back({{10, 10}, {20, 20}, {0, 0}, {1, 1}, &atlas});
        batch.quads.push_back({{30, 10}, {40, 20}, {0, 0}, {1, 1}, &atlas});
    });
    rt.StepFrames(2, 1.0f / 60.0f);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(system->lastFrameStats().overlayQuads, 3);
    EXPECT_EQ(system->lastFrameStats().drawCalls, 2) << "one per run of the same image";
    system->RemoveOverlaySource(id);
    rt.Step(1.0f / 60.0f);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(system->lastFrameStats().overlayQuads, 0);
}

TEST_F(FrameTest, WithDrawingOffParticlesStillStepButNoFrameIsBuilt) {
    int calls = 0;
    const Subscription id = system->AddOverlaySource([&](UiBatch&) { ++calls; });
    auto* ps = GameObject::Create("Dust")->AddComponent<ParticleSystem>();
    ps->rateOverTime = 0;
    ps->bursts = {{0, 25}};
    system->SetDrawing(false);
    // The target size must still reach Screen while drawing is off.
    system->UseHeadless(300, 400);
    rt.StepFrames(3, 1.0f / 60.0f);
    EXPECT_EQ(calls, 0);
    // The burst was emitted during the three undrawn steps, so simulation does not depend on a
    // frame being built.
    EXPECT_EQ(ps->particleCount(), 25);
    EXPECT_TRUE(system->lastFrame().cameras.empty());
    EXPECT_EQ(Screen::width(), 300);
    EXPECT_EQ(Screen::height(), 400);
    system->SetDrawing(true);
    rt.Step(1.0f / 60.0f);
    // The source was skipped while drawing was off and is called once for the first frame after
    // it, with no catching up.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(system->lastFrameStats().particles, 25);
    // The callback refers to the local counter, while the runtime belongs to the fixture and
    // outlives this body, so the source is taken out before the counter goes.
    system->RemoveOverlaySource(id);
}

TEST_F(FrameTest, ShadowsFollowTheLightAndItsSwitch) {
    auto wood = Named("wood"), glass = Named("glass", "Transparent");
    Add("crate", {0, 0, 0}, {wood.get()});
    Add("pane", {2, 0, 0}, {glass.get()});
    MeshRenderer* ghost = Add("ghost", {-2, 0, 0}, {wood.get()});
    ghost->SetCastShadows(false);
    GameObject* sunObject = GameObject::Create("Sun");
    sunObject->transform()->SetEulerAngles({50, -30, 0});
    auto* sun = sunObject->AddComponent<Light>();
    rt.Step(1.0f / 60.0f);
    const LightSetup& light = system->lastFrame().light;
    ASSERT_TRUE(light.shadows);
    ASSERT_EQ(light.casters.size(), 1u);
    // Of three objects the pane is transparent and the ghost has casting switched off, which
    // leaves the crate.
    EXPECT_EQ(light.casters[0].instanceCount, 1) << "only the opaque caster";
    // The light shines along its forward axis, so the direction towards it is the opposite.
    EXPECT_EQ(light.toLight, -sunObject->transform()->forward());
    // Every caster lies inside the light's box.
    const Vector3 p = light.lightViewProjection.MultiplyPoint(Vector3::zero);
    EXPECT_LT(std::abs(p.x), 1.0f);
    EXPECT_LT(std::abs(p.y), 1.0f);
    EXPECT_LT(std::abs(p.z), 1.0f);

    sun->SetShadows(false);
    rt.Step(1.0f / 60.0f);
    EXPECT_FALSE(system->lastFrame().light.shadows);
    EXPECT_TRUE(system->lastFrame().light.casters.empty());
}

TEST_F(FrameTest, SpritesSortWithTheBlendedDrawsAndFadeWithTweens) {
    auto glass = Named("glass", "Transparent");
    // The pane is 15 from the camera and the sprite 10, so the pane is drawn first until sorting
    // order overrides distance.
    Add("pane", {0, 0, 5}, {glass.get()});
    GameObject* go = GameObject::Create("Marker");
    go->transform()->SetPosition({0, 0, 0});
    auto* sprite = go->AddComponent<SpriteRenderer>();
    sprite->SetColor(Color(0, 1, 0, 0.5f));
    sprite->SetSize({2, 3});
    EXPECT_EQ(sprite->bounds().size(), Vector3(2, 3, 0));
    const CameraPass& pass = Frame();
    ASSERT_EQ(pass.blended.size(), 2u);
    EXPECT_EQ(pass.blended[0].mesh.material->name(), "glass") << "farther first";
    EXPECT_EQ(pass.blended[1].mesh.material->color(), Color(0, 1, 0, 0.5f));
    // A lower sorting order wins over distance, so the nearer sprite now comes before the pane.
    sprite->SetSortingOrder(-1);
    EXPECT_EQ(Frame().blended[0].mesh.material->shaderName(), "Sprites");

    AlphaAccess access;
    // Find fills in a target with a getter and a setter, which lets a tween fade the sprite
    // without knowing its type. The setter must reach the sprite's own colour.
    ASSERT_TRUE(TweenAlphaTargets::Find(*sprite, access));
    access.set(access.target, 0.25f);
    EXPECT_FLOAT_EQ(sprite->color().a, 0.25f);
    EXPECT_FLOAT_EQ(access.get(access.target), 0.25f);
}

TEST_F(FrameTest, DestroyedComponentsLeaveTheRenderSystem) {
    auto wood = Named("wood");
    MeshRenderer* crate = Add("crate", {0, 0, 0}, {wood.get()});
    GameObject* dust = GameObject::Create("Dust");
    dust->AddComponent<ParticleSystem>();
    GameObject* sun = GameObject::Create("Sun");
    sun->AddComponent<Light>();
    rt.Step(1.0f / 60.0f);
    // One is the crate's renderer, the other came with the particle system.
    EXPECT_EQ(system->renderers().size(), 2u);
    // Destroy is followed by a step before the lists are checked, unlike DestroyImmediate, which
    // other tests use when an object must be gone at once.
    Object::Destroy(crate->gameObject());
    Object::Destroy(dust);
    Object::Destroy(sun);
    Object::Destroy(camera->gameObject());
    rt.Step(1.0f / 60.0f);
    EXPECT_TRUE(system->renderers().empty());
    EXPECT_TRUE(system->particleSystems().empty());
    EXPECT_TRUE(system->lights().empty());
    EXPECT_TRUE(system->cameras().empty());
    // A further step with no cameras left must still run and give a frame without passes.
    rt.Step(1.0f / 60.0f);
    EXPECT_TRUE(system->lastFrame().cameras.empty());
}
