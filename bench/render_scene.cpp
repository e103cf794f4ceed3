// Frame time of the render test scene grown to a furnished room at 540x960: 500 mesh
// renderers in eight materials (twenty of them outlined), a floor, a shadow-casting light,
// 2,000 live particles and a UI overlay of 40 quads. Argument 0 builds the pieces from boxes
// like the test scene; 1 mixes in cylinders and spheres (about 13 times the triangles).
// "Gl" draws on this machine's GL (offscreen, no window shown) and waits for the GPU each
// frame; "Headless" builds the same frames for the null renderer.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"

using namespace engine;

namespace {

// Owns the meshes and materials. The renderers get them through .get(), so the Scene has to stay
// alive for as long as frames are stepped.
struct Scene {
    std::vector<std::unique_ptr<Mesh>> meshes;
    std::vector<std::unique_ptr<Material>> materials;
    std::unique_ptr<Material> mask, fill;

    // The order of the meshes matters: indices 0 to 2 are the piece shapes that the loop below
    // picks by number, and index 3 is the floor.
    void Build(RenderSystem& system, bool mixedShapes) {
        meshes.push_back(PrimitiveMesh::Box());
        meshes.push_back(PrimitiveMesh::Cylinder(0.4f, 1.0f, 16));
        meshes.push_back(PrimitiveMesh::Sphere(0.5f, 16, 12));
        meshes.push_back(PrimitiveMesh::Plane(40, 40, 1));
        for (int i = 0; i < 8; ++i) {
            auto m = std::make_unique<Material>();
            // The factors keep each channel between 0 and 1 for all eight materials: i = 7 gives
            // red 0.86, green 0.31 and blue 0.45.
            m->SetColor(Color(0.3f + 0.08f * i, 0.8f - 0.07f * i, 0.4f + 0.05f * (i % 3), 1));
            materials.push_back(std::move(m));
        }
        mask = std::make_unique<Material>("Outline/Mask");
        fill = std::make_unique<Material>("Outline/Fill");
        mask->SetFloat("_ZTest", 8);
        fill->SetFloat("_ZTest", 8);
        fill->SetFloat("_OutlineWidth", 3);
        fill->SetColor("_OutlineColor", Color(1, 0.6f, 0, 1));

        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        // Equal height and distance make the view look down at 45 degrees on the middle of the
        // grid.
        cam->transform()->SetPosition({0, 14, -14});
        cam->transform()->LookAt(Vector3::zero);
        auto* camera = cam->AddComponent<Camera>();
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(11);
        GameObject::Create("Sun")->AddComponent<Light>()->transform()->SetForward({0.4f, -1, 0.3f});

        auto add = [&](Mesh* mesh, Vector3 position, std::vector<Ref<Material>> list) {
            GameObject* go = GameObject::Create("piece");
            go->transform()->SetPosition(position);
            go->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
            go->AddComponent<MeshRenderer>()->SetSharedMaterials(std::move(list));
        };
        // The floor shares material 0 with every eighth piece, so it adds no ninth material.
        add(meshes[3].get(), Vector3::zero, {materials[0].get()});
        for (int i = 0; i < 500; ++i) {
            // Lays the pieces out in 20 columns and 25 rows, 0.6 apart, so x runs from -6 to 5.4
            // and z from -7.5 to 6.9. The row comes from integer division, which has to happen
            // before the cast: i = 43 is column 3, row 2, at x = -4.2, z = -6.3.
            const float x = static_cast<float>(i % 20) * 0.6f - 6.0f;
            const float z = static_cast<float>(i / 20) * 0.6f - 7.5f;
            std::vector<Ref<Material>> list{materials[static_cast<size_t>(i % 8)].get()};
            // True for i = 3, 28, ... 478, which is twenty pieces. Each then carries three
            // materials on one renderer: its own, the mask and the fill, in that order.
            if (i % 25 == 3)
                list.insert(list.end(), {mask.get(), fill.get()});
            const size_t shape = mixedShapes ? static_cast<size_t>(i % 3) : 0;
            add(meshes[shape].get(), {x, 0.5f, z}, std::move(list));
        }
        for (int i = 0; i < 4; ++i) {
            GameObject* go = GameObject::Create("dust");
            go->transform()->SetPosition({-6.0f + 4.0f * i, 2, 0});
            auto* ps = go->AddComponent<ParticleSystem>();
            // With no steady rate, the burst of 500 at time 0 is the only emission. It equals
            // maxParticles, and the lifetime of a million seconds outlasts the run, so the four
            // systems hold a constant 2,000 particles and later frames cost the same as early
            // ones.
            ps->rateOverTime = 0;
            ps->bursts = {{0, 500}};
            ps->startLifetime = 1e6f;
            ps->startSpeed = ParticleRange(0.0f, 0.3f);
            ps->startSize = 0.3f;
            ps->shape = ParticleShape::Sphere;
            ps->shapeRadius = 2;
            ps->maxParticles = 500;
        }
        // The lambda captures nothing, so it may be called for each frame long after Build has
        // returned.
        system.AddOverlaySource([](UiBatch& batch) {
            for (int i = 0; i < 40; ++i) {
                // Eight columns by five rows. The last quad, i = 39, spans (458, 860) to (512,
                // 890), so all of them stay inside 540x960.
                const float x = static_cast<float>(i % 8) * 64.0f + 10.0f;
                const float y = static_cast<float>(i / 8) * 40.0f + 700.0f;
                batch.quads.push_back(
                    {{x, y}, {x + 54, y + 30}, {0, 0}, {1, 1}, nullptr, {0, 0, 0, 0.5f}});
            }
        });
    }
};

// The stats describe only the last frame drawn, so at least one frame must have been stepped. The
// rate counter is the iteration count divided by the measured time.
void Report(benchmark::State& state, const RenderSystem& system) {
    const RenderStats& stats = system.lastFrameStats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["mesh_draws"] = stats.meshInstances;
    state.counters["triangles"] = stats.triangles;
    state.counters["particles"] = stats.particles;
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_RenderSceneGl(benchmark::State& state) {
    WindowSettings settings;
    settings.hidden = true;
    // Waiting for the display's refresh would otherwise set a floor under the measured frame time.
    settings.vsync = false;
    std::unique_ptr<Window> window;
    try {
        window = Window::Open(settings);
    } catch (const WindowError& e) {
        // Without a usable window the benchmark is reported as skipped with the reason, and the
        // others still run.
        state.SkipWithError(e.what());
        return;
    }
    {
        // The inner block destroys the scene and the runtime, with its render system, while the
        // window they draw to is still open.
        Runtime runtime;
        RenderSystem& system = runtime.GetOrAdd<RenderSystem>();
        system.UseWindow(*window);
        Scene scene;
        scene.Build(system, state.range(0) != 0);
        // Three untimed frames keep first-frame work out of the measurement.
        runtime.StepFrames(3, 1.0f / 60.0f);
        for (auto _ : state) {
            runtime.Step(1.0f / 60.0f);
            // GL calls may return before the GPU has done the work; without this wait the loop
            // would time little more than their submission.
            glFinish();
        }
        Report(state, system);
    }
}
// Time spent waiting for the GPU may use little CPU time, so wall-clock time is measured here. The
// headless run below keeps the default CPU time.
BENCHMARK(BM_RenderSceneGl)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderSceneHeadless(benchmark::State& state) {
    Runtime runtime;
    RenderSystem& system = runtime.GetOrAdd<RenderSystem>();
    Scene scene;
    scene.Build(system, state.range(0) != 0);
    runtime.StepFrames(3, 1.0f / 60.0f);
    for (auto _ : state)
        runtime.Step(1.0f / 60.0f);
    Report(state, system);
}
BENCHMARK(BM_RenderSceneHeadless)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
