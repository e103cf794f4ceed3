/*
 * Renders a small scene in a hidden window and checks pixels against colours worked out from the
 * scene. The fixture builds window, runtime, objects and UI anew for each of its tests, which then
 * step frames, read the picture back and sample it at a pixel or at a world point projected
 * through the scene's camera. Pixel positions count from the bottom left and rely on a 540 x 960
 * frame. The fixture owns meshes, materials and checker and keeps them until the runtime is gone.
 * One test without the fixture covers a runtime that has no window.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PngFile.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "tests/engine/render/gl/HiddenWindow.h"

using namespace engine;

namespace {

struct Rgb {
    float r, g, b;
    // The weights add up to 1, so white gives 1 and pure green 0.587.
    float luminance() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
};

// Channel 3 of `mesh` := per position, the normalised sum of the normals found there.
void WriteSmoothedNormals(Mesh& mesh) {
    // Keys compare floats exactly, so only vertices at the very same position merge. Where three
    // faces meet with normals along x, y and z, the sum (1, 1, 1) normalises to about 0.577 per
    // axis, which points along the corner's diagonal.
    std::map<std::tuple<float, float, float>, Vector3> sums;
    const auto& v = mesh.vertices();
    // Read by vertex index below, so the mesh needs a normal for each vertex.
    const auto& n = mesh.normals();
    for (size_t i = 0; i < v.size(); ++i)
        sums[{v[i].x, v[i].y, v[i].z}] += n[i];
    // One entry per vertex in the mesh's own order, not one per distinct position, so that the
    // channel lines up with the vertices.
    std::vector<Vector3> smooth;
    for (const auto& p : v)
        smooth.push_back(sums[{p.x, p.y, p.z}].normalized());
    mesh.SetUVs(3, smooth);
}

// The fixed test scene: a floor, three coloured boxes, an outlined box, a particle, a sprite,
// a light from the left, and a UI panel with a title and a small checker image at the bottom.
class ScreenshotTest : public ::testing::Test {
protected:
    // The window comes first, since without one the render system runs headless and has no pixels
    // to read. If none can open, the exception fails the test.
    void SetUp() override {
        window = testkit::OpenHiddenWindow();
        runtime = std::make_unique<Runtime>();
        system = &runtime->GetOrAdd<RenderSystem>();
        system->UseWindow(*window);

        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0, 8, -10});
        cam->transform()->LookAt(Vector3(0, 0, 2));
        camera = cam->AddComponent<Camera>();
        camera->SetBackgroundColor(Color(0.1f, 0.2f, 0.4f, 1));
        camera->SetFieldOfView(60);

        GameObject* sun = GameObject::Create("Sun");
        // Falls at 45 degrees toward +x, so a box top at height 1 throws its shadow 1 unit past
        // the box.
        sun->transform()->SetForward(Vector3(1, -1, 0));
        sun->AddComponent<Light>()->SetShadowStrength(0.8f);

        floorMesh = PrimitiveMesh::Plane(20, 20, 1);
        boxMesh = PrimitiveMesh::Box();
        outlinedMesh = PrimitiveMesh::Box();
        // This box has a mesh of its own, so the plain boxes sharing boxMesh are left as they
        // were.
        WriteSmoothedNormals(*outlinedMesh);
        for (auto& [name, color] :
             std::vector<std::pair<const char*, Color>>{{"floor", {0.8f, 0.8f, 0.8f, 1}},
                                                        {"red", {0.9f, 0.1f, 0.1f, 1}},
                                                        {"green", {0.1f, 0.8f, 0.1f, 1}},
                                                        {"blue", {0.1f, 0.2f, 0.9f, 1}},
                                                        {"white", {1, 1, 1, 1}}}) {
            auto m = std::make_unique<Material>();
            m->SetName(name);
            m->SetColor(color);
            materials[name] = std::move(m);
        }
        mask = std::make_unique<Material>("Outline/Mask");
        fill = std::make_unique<Material>("Outline/Fill");
        mask->SetFloat("_ZTest", 8);
        fill->SetFloat("_ZTest", 8);
        fill->SetFloat("_OutlineWidth", 6);
        fill->SetColor("_OutlineColor", Color(255, 0, 255, 1));

        Add("Floor", floorMesh.get(), {0, 0, 0}, {materials["floor"].get()});
        Add("Red", boxMesh.get(), {-2, 0.5f, 0}, {materials["red"].get()});
        Add("Green", boxMesh.get(), {0, 0.5f, 0}, {materials["green"].get()});
        Add("Blue", boxMesh.get(), {2, 0.5f, 0}, {materials["blue"].get()});
        Add("Outlined", outlinedMesh.get(), {0, 0.5f, 3},
            {materials["white"].get(), mask.get(), fill.get()});

        GameObject* spark = GameObject::Create("Spark");
        spark->transform()->SetPosition(sparkPosition);
        auto* ps = spark->AddComponent<ParticleSystem>();
        // Without a steady rate the burst is the only source. Zero speed and radius keep its one
        // particle at sparkPosition, where the test samples it, and the long lifetime outlasts the
        // few frames a test steps.
        ps->rateOverTime = 0;
        ps->bursts = {{0, 1}};
        ps->startSpeed = 0.0f;
        ps->shapeRadius = 0;
        ps->startSize = 1.5f;
        ps->startLifetime = 100.0f;
        ps->startColor = Color(1, 1, 0, 1);

        // Seen from behind: sprites are two-sided.
        GameObject* marker = GameObject::Create("Marker");
        marker->transform()->SetPosition(markerPosition);
        marker->transform()->SetEulerAngles({0, 180, 0});
        auto* sprite = marker->AddComponent<SpriteRenderer>();
        sprite->SetColor(Color(0, 1, 0, 0.5f));
        sprite->SetSize({2, 2});

        checker.width = 2;
        checker.height = 2;
        checker.rgba = {255, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 255};
        // The UI: a dark panel along the bottom (1080 x 240 canvas units, half that on this
        // screen) with a white title on it.
        GameObject* canvasObject = GameObject::Create("UI Canvas");
        canvasObject->AddComponent<RectTransform>();
        canvasObject->AddComponent<Canvas>();
        // Anchors at both bottom corners with a width delta of 0 stretch an element across its
        // parent, and the bottom pivot lets it rise 240 units from there. The title, nested in the
        // panel, therefore covers the same area as the panel.
        auto element = [&](const char* name, Transform* parent) {
            GameObject* go = GameObject::Create(name);
            go->transform()->SetParent(parent, false);
            auto* rect = go->AddComponent<RectTransform>();
            rect->SetAnchorMin({0, 0});
            rect->SetAnchorMax({1, 0});
            rect->SetPivot({0.5f, 0});
            rect->SetSizeDelta({0, 240});
            rect->SetAnchoredPosition({0, 0});
            return go;
        };
        GameObject* panel = element("Panel", canvasObject->transform());
        panel->AddComponent<UiImage>()->SetColor(Color(0, 0, 0, 0.8f));
        GameObject* title = element("Title", panel->transform());
        auto* text = title->AddComponent<Text>();
        text->SetText("SMASH IT ALL");
        text->SetFontSize(90);
        text->SetAlignment(TextAnchor::MiddleLeft);
        text->SetColor(Color::white);
        // Added after the canvas's own source, so drawn over the panel.
        system->AddOverlaySource([this](UiBatch& batch) {
            // The corners are screen pixels, not canvas units: a 64 x 64 square. The quad holds a
            // bare pointer to the checker, which as a fixture member outlives the runtime.
            batch.quads.push_back({{400, 20}, {464, 84}, {0, 0}, {1, 1}, &checker});
        });
    }

    // The runtime goes first, while the window it draws into and the meshes and materials it
    // refers to still exist. `system` and `camera` must not be used after this.
    void TearDown() override {
        runtime.reset();
        window.reset();
    }

    // The mesh stays owned by the caller and may serve several objects, as boxMesh does for three.
    void Add(const char* name, Mesh* mesh, Vector3 position, std::vector<Ref<Material>> list) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(position);
        go->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
        go->AddComponent<MeshRenderer>()->SetSharedMaterials(std::move(list));
    }

    // Truncates to a whole pixel and clamps, so a point off the image yields the nearest edge
    // pixel; the image must not be empty. Row 0 is the bottom: at width 540, (10, 950) starts at
    // byte (950 * 540 + 10) * 4 = 2052040.
    Rgb At(const Image& image, float x, float y) const {
        const int px = std::clamp(static_cast<int>(x), 0, image.width - 1);
        const int py = std::clamp(static_cast<int>(y), 0, image.height - 1);
        const uint8_t* p = &image.rgba[(static_cast<size_t>(py) * image.width + px) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    }
    // Yields whatever is drawn at that pixel, which is the point itself only if nothing stands in
    // front. The camera must not have moved since the frame was taken.
    Rgb AtWorld(const Image& image, const Vector3& world) const {
        const Vector3 s = camera->WorldToScreenPoint(world);
        return At(image, s.x, s.y);
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<Runtime> runtime;
    RenderSystem* system = nullptr;
    Camera* camera = nullptr;
    std::unique_ptr<Mesh> floorMesh, boxMesh, outlinedMesh;
    std::map<std::string, std::unique_ptr<Material>> materials;
    std::unique_ptr<Material> mask, fill;
    Image checker;
    // Both points have only background behind them: the line from the camera through the spark
    // comes down to y = 0 at z = 26, beyond the 20 x 20 floor.
    const Vector3 sparkPosition{-5, 4, 8};
    const Vector3 markerPosition{4, 5, 8};
};

}  // namespace

TEST_F(ScreenshotTest, TestSceneHasItsColoursWhereExpected) {
    runtime->StepFrames(3, 1.0f / 60.0f);
    const std::string path = "render_test_scene.png";
    std::string error;
    ASSERT_TRUE(system->SaveScreenshot(path, &error)) << error;
    Image shot, direct;
    ASSERT_TRUE(PngFile::Read(path, shot, error)) << error;
    // No frame is stepped after saving, so file and buffer must hold the same picture.
    ASSERT_TRUE(system->ReadPixels(direct));
    // The fixed sample positions below hold only at this size, so another size stops the test
    // here.
    ASSERT_EQ(shot.width, 540);
    ASSERT_EQ(shot.height, 960);
    EXPECT_EQ(shot.rgba, direct.rgba) << "the PNG holds the frame, bottom row last";

    // The background at the top of the screen.
    const Rgb sky = At(shot, 10, 950);
    EXPECT_NEAR(sky.r, 0.1f, 0.01f);
    EXPECT_NEAR(sky.g, 0.2f, 0.01f);
    EXPECT_NEAR(sky.b, 0.4f, 0.01f);

    // Lit tops of the boxes keep their hue.
    const Rgb red = AtWorld(shot, {-2, 1, 0});
    const Rgb green = AtWorld(shot, {0, 1, 0});
    const Rgb blue = AtWorld(shot, {2, 1, 0});
    // In the materials the main channel is 4.5 to 9 times the next one, so a factor of 2 leaves
    // room for the lighting.
    EXPECT_GT(red.r, 2 * std::max(red.g, red.b));
    EXPECT_GT(green.g, 2 * std::max(green.r, green.b));
    EXPECT_GT(blue.b, 2 * std::max(blue.r, blue.g));

    // The light shines toward +x: the floor right of the red box lies in its shadow.
    const Rgb shadowed = AtWorld(shot, {-1.0f, 0, -0.3f});
    const Rgb lit = AtWorld(shot, {-3.5f, 0, -0.3f});
    EXPECT_LT(shadowed.luminance(), 0.75f * lit.luminance());

    // The outlined box: white inside, the outline colour just outside its silhouette, also at
    // the corner (the smoothed normals close it there).
    const Rgb inside = AtWorld(shot, {0, 1, 3});
    EXPECT_GT(std::min({inside.r, inside.g, inside.b}), 0.6f);
    // Seen from above, the far top edge is the box's highest line on screen. 3 pixels up must
    // still hit the outline, 20 pixels up must be past it.
    const Vector3 topEdge = camera->WorldToScreenPoint({0, 1, 3.5f});
    const Rgb above = At(shot, topEdge.x, topEdge.y + 3);
    EXPECT_GT(above.r, 0.9f);
    EXPECT_LT(above.g, 0.1f);
    EXPECT_GT(above.b, 0.9f);
    const Vector3 corner = camera->WorldToScreenPoint({-0.5f, 1, 3.5f});
    const Rgb diagonal = At(shot, corner.x - 2, corner.y + 2);
    EXPECT_GT(diagonal.r, 0.9f);
    EXPECT_LT(diagonal.g, 0.1f);
    const Rgb farAbove = At(shot, topEdge.x, topEdge.y + 20);
    EXPECT_FALSE(farAbove.r > 0.9f && farAbove.b > 0.9f && farAbove.g < 0.1f)
        << "the outline is a thin band";

    // The particle over the background.
    const Rgb spark = AtWorld(shot, sparkPosition);
    EXPECT_GT(spark.r, 0.9f);
    EXPECT_GT(spark.g, 0.9f);
    EXPECT_LT(spark.b, 0.2f);

    // The half-transparent green sprite over the background.
    const Rgb marker = AtWorld(shot, markerPosition);
    // Half sprite, half background (0.1, 0.2, 0.4): green is 0.5 * 1 + 0.5 * 0.2 = 0.6, and the
    // other two channels are halved.
    EXPECT_NEAR(marker.r, 0.05f, 0.02f);
    EXPECT_NEAR(marker.g, 0.6f, 0.02f);
    EXPECT_NEAR(marker.b, 0.2f, 0.02f);

    // The UI panel darkens what is under it, the title's letters show on its left half, and
    // the checker shows its texels.
    const Rgb panel = At(shot, 380, 110);
    EXPECT_LT(panel.luminance(), 0.25f);
    // Scans 300 x 40 = 12000 pixels around the panel's middle row, 60. Values between the two
    // limits, such as soft letter edges, count as neither.
    int bright = 0, dark = 0;
    for (int y = 40; y < 80; ++y) {
        for (int x = 0; x < 300; ++x) {
            const float l = At(shot, static_cast<float>(x), static_cast<float>(y)).luminance();
            bright += l > 0.8f;
            dark += l < 0.25f;
        }
    }
    EXPECT_GT(bright, 300) << "letter strokes";
    EXPECT_GT(dark, 3000) << "panel between the letters";
    // Each texel fills 32 x 32 pixels, so its centre lies 16 or 48 pixels from the square's
    // corner: 400 + 16 = 416 and 400 + 48 = 448 across, 36 and 68 up.
    const Rgb texel00 = At(shot, 416, 36), texel11 = At(shot, 448, 68);
    const Rgb texel10 = At(shot, 448, 36);
    EXPECT_GT(texel00.r, 0.9f);
    EXPECT_LT(texel00.g, 0.1f);
    EXPECT_GT(texel11.r, 0.9f);
    EXPECT_LT(texel11.g, 0.1f);
    EXPECT_GT(texel10.g, 0.9f);

    const RenderStats& stats = system->lastFrameStats();
    EXPECT_EQ(stats.cameras, 1);
    EXPECT_EQ(stats.particles, 1);
    // Panel and checker make two quads; anything beyond them comes from the title's letters.
    EXPECT_GT(stats.overlayQuads, 2);
    EXPECT_GT(stats.drawCalls, 0);
}

TEST_F(ScreenshotTest, MeshEditsAndDestroyedMeshesAreHandled) {
    runtime->StepFrames(1, 1.0f / 60.0f);
    Image before;
    ASSERT_TRUE(system->ReadPixels(before));
    // Moving the red box's vertices far away empties its spot on the next frame.
    std::vector<Vector3> moved = boxMesh->vertices();
    for (auto& v : moved)
        v += Vector3(0, 0, 100);
    // Green and blue share boxMesh, so red gets a copy to edit. It is drawn once unchanged, so
    // that SetVertices alters a mesh already in use.
    auto redMesh = std::make_unique<Mesh>(*boxMesh);
    GameObject::Find("Red")->GetComponent<MeshFilter>()->SetSharedMesh(redMesh.get());
    runtime->StepFrames(1, 1.0f / 60.0f);
    redMesh->SetVertices(moved);
    runtime->StepFrames(1, 1.0f / 60.0f);
    Image after;
    ASSERT_TRUE(system->ReadPixels(after));
    const Rgb wasRed = AtWorld(before, {-2, 1, 0});
    // The same pixel now looks past the old box top: the line from the camera reaches y = 0 near x
    // = -2.3, z = 1.4, which is floor.
    const Rgb nowFloor = AtWorld(after, {-2, 1, 0});
    EXPECT_GT(wasRed.r, 2 * wasRed.g);
    EXPECT_LT(std::abs(nowFloor.r - nowFloor.g), 0.1f) << "grey floor shows through";
    // A destroyed mesh is dropped without drawing from freed memory.
    redMesh.reset();
    // The red object's filter was given no other mesh, so these frames run with the destroyed one
    // still assigned.
    runtime->StepFrames(2, 1.0f / 60.0f);
    EXPECT_TRUE(system->ReadPixels(after));
}

TEST_F(ScreenshotTest, TurnedUiImagesDrawTurned) {
    // A cyan bar of 400 x 40 canvas units (200 x 20 pixels here) turned 45 degrees at the
    // screen's centre.
    GameObject* bar = GameObject::Create("Bar");
    bar->transform()->SetParent(GameObject::Find("UI Canvas")->transform(), false);
    auto* rect = bar->AddComponent<RectTransform>();
    rect->SetSizeDelta({400, 40});
    bar->AddComponent<UiImage>()->SetColor(Color::cyan);
    bar->transform()->SetLocalEulerAngles({0, 0, 45});
    runtime->StepFrames(2, 1.0f / 60.0f);
    Image shot;
    ASSERT_TRUE(system->ReadPixels(shot));
    // Offsets are pixels from the centre of the 540 x 960 frame.
    auto cyan = [&](float dx, float dy) {
        const Rgb c = At(shot, 270 + dx, 480 + dy);
        return c.r < 0.1f && c.g > 0.9f && c.b > 0.9f;
    };
    // (60, 60) is about 85 pixels along the bar, within its half length of 100.
    for (float along : {-60.0f, -30.0f, 0.0f, 30.0f, 60.0f})
        EXPECT_TRUE(cyan(along, along)) << "on the diagonal at " << along;
    // An upright bar would reach 100 pixels sideways. The turned one is only 10 pixels thick to
    // each side of its axis, and these points lie about 57 away from it.
    for (float across : {-80.0f, 80.0f})
        EXPECT_FALSE(cyan(across, 0)) << "where the upright bar would be, at " << across;
    EXPECT_FALSE(cyan(-60, 60)) << "across the turned bar";
}

TEST(Screenshot, HeadlessHasNoPixels) {
    Runtime rt;
    // UseWindow is not called, so the system is headless: stepping works, but both ways to get
    // pixels return false.
    RenderSystem& system = rt.GetOrAdd<RenderSystem>();
    rt.Step(1.0f / 60.0f);
    std::string error;
    EXPECT_FALSE(system.SaveScreenshot("never.png", &error));
    EXPECT_EQ(error, "screenshot 'never.png': headless rendering keeps no pixels");
    Image image;
    EXPECT_FALSE(system.ReadPixels(image));
}
