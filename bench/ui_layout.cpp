// The UI's share of a frame on a shipped house (argument: 1 = house 1, the level line; 5 = house
// 5, the entity line with its joystick, hide and leave buttons). "Layout" is what a headless
// frame pays (layout, raycast list and events at the start of the frame); "Frame" adds the
// overlay build of a drawn frame. Each for a HUD that does not change and for one that
// animates every frame (the progress bar's fill, a panel sliding by its anchored position, a
// canvas group fading). Goal: an unchanged HUD costs a small fraction of an animated one.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/UiBatch.h"
#include "engine/storage/ScopedPlayerStore.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

GameObject* Named(const std::string& name) {
    for (Transform* t : Object::FindObjectsOfType<Transform>(true)) {
        if (t->gameObject()->name() == name)
            return t->gameObject();
    }
    return nullptr;
}

struct House {
    Runtime rt;
    ScopedPlayerStore store;
    UiImage* fill = nullptr;
    RectTransform* slide = nullptr;
    CanvasGroup* fade = nullptr;

    explicit House(int number) {
        RenderSystem::Get().UseHeadless(1080, 1920);
        const std::filesystem::path assets = std::filesystem::path(HS_SOURCE_DIR) / "assets";
        AssetDatabase::SetDefaultRoot(assets);
        AssetDatabase::InstallSceneLoader();
        const std::string scene =
            (assets / "scenes" / ("Level" + std::to_string(number) + ".json")).string();
        SceneManager::SetBuildList({scene, scene});
        SceneManager::LoadScene(1);
        rt.StepFrames(3, 1.0f / 60.0f);
        if (GameObject* g = Named("Fill"))
            fill = g->GetComponent<UiImage>();
        if (GameObject* g = Named("TopBar"))
            slide = g->GetComponent<RectTransform>();
        if (GameObject* g = Named("UI Canvas"))
            fade = g->GetComponent<CanvasGroup>() ? g->GetComponent<CanvasGroup>()
                                                  : g->AddComponent<CanvasGroup>();
    }
    ~House() { SceneManager::SetSceneLoader({}); }

    // What the UI does in one frame: layout, raycast list and events, then (drawn) the overlay.
    void Frame(UiBatch* batch) {
        UiSystem& ui = UiSystem::Get();
        ui.BeginFrame();
        if (batch != nullptr) {
            batch->Clear();
            ui.Build(*batch);
        }
    }

    void Animate(int frame, Vector2 home) {
        const float t = static_cast<float>(frame % 60) / 60.0f;
        if (fill)
            fill->SetFillAmount(t);
        if (slide)
            slide->SetAnchoredPosition(home + Vector2(0.0f, 100.0f * t));
        if (fade)
            fade->SetAlpha(1.0f - 0.5f * t);
    }
};

void Run(benchmark::State& state, bool drawn, bool animated) {
    House house(static_cast<int>(state.range(0)));
    UiBatch batch;
    int frame = 0;
    const Vector2 home = house.slide ? house.slide->anchoredPosition() : Vector2();
    for (auto _ : state) {
        if (animated)
            house.Animate(frame++, home);
        house.Frame(drawn ? &batch : nullptr);
        benchmark::DoNotOptimize(batch.quads.data());
    }
    state.counters["targets"] = static_cast<double>(UiSystem::Get().raycastTargets().size());
}

void BM_UiLayout_Unchanged(benchmark::State& state) {
    Run(state, false, false);
}
void BM_UiLayout_Animated(benchmark::State& state) {
    Run(state, false, true);
}
void BM_UiFrame_Unchanged(benchmark::State& state) {
    Run(state, true, false);
}
void BM_UiFrame_Animated(benchmark::State& state) {
    Run(state, true, true);
}
BENCHMARK(BM_UiLayout_Unchanged)->Arg(1)->Arg(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UiLayout_Animated)->Arg(1)->Arg(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UiFrame_Unchanged)->Arg(1)->Arg(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UiFrame_Animated)->Arg(1)->Arg(5)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
