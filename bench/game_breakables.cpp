// One frame in which 200 counted breakables are destroyed through TakeDamage: models swapped,
// reward labels from the pool, break sounds, the recorder's progress after every death and the
// win after the last. Goal: the whole frame under 1 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/storage/ScopedPlayerStore.h"
#include "game/destruction/BreakableObject.h"
#include "game/destruction/BreakableRecorder.h"
#include "game/destruction/EntityStats.h"
#include "game/level/GameEvent.h"
#include "game/level/Level.h"
#include "game/level/ObjectPooler.h"
#include "game/level/ResourceData.h"
#include "game/level/ResourceManager.h"
#include "game/level/SoundList.h"
#include "game/ui/RewardView.h"
#include "tests/kit/LevelKit.h"

namespace {

constexpr int kBreakables = 200;
constexpr float kDt = 1.0f / 60.0f;

using kit::RefTo;
using kit::SetField;

// Hits every breakable once, in one frame tick, when armed.
class Smasher : public engine::Behaviour {
    HS_OBJECT(Smasher, engine::Behaviour)
    bool armed = false;
    // Runs as part of the frame, so the hits and what they set off fall inside the one timed step.
    void Update() override {
        if (!armed) {
            return;
        }
        // Cleared before the hits, so each arming gives a single volley.
        armed = false;
        for (BreakableObject* b : engine::Object::FindObjectsOfType<BreakableObject>()) {
            b->Stats()->TakeDamage(AttackInfo(nullptr, 1));
        }
    }
};
HS_DEFINE(Smasher, "Bench.Smasher") {}

// The assets a level scene refers to; they live for the whole benchmark.
struct Assets {
    Assets() {
        engine::SampleBuffer samples;
        samples.frequency = 22050;
        // 22050 / 5 is 4410 samples, which is 0.2 s of sound at this frequency.
        samples.samples.assign(22050 / 5, 0.2f);
        clip = engine::AudioClip::Create("break", std::move(samples));
        // Walks over the addresses of the five fields so that all of them share the one clip.
        for (auto* field : {&resources.Wood, &resources.Glass, &resources.Metal, &resources.Win,
                            &resources.Lose}) {
            *field = clip.get();
        }
    }
    // Owns the clip; the resources and the sound list are given its bare pointer, so it has to
    // outlive the scenes that use it.
    std::unique_ptr<engine::AudioClip> clip;
    ResourceData resources;
    New_Logic::Events::GameEvent onGameStart;
};

// A level scene with the controller, its screens, a pool of reward labels, the recorder and
// kBreakables counted breakables.
void BuildLevel(Assets& assets, engine::Scene& scene) {
    using engine::GameObject;
    const kit::LevelScreens screens = kit::BuildLevelScreens(scene);

    GameObject* label = GameObject::CreateIn(scene, "RewardLabel");
    label->AddComponent<RewardView>();
    label->SetActive(false);
    auto* pooler = GameObject::CreateIn(scene, "Pooler")->AddComponent<ObjectPooler>();
    pooler->Pools.emplace_back("Reward", label, 20);

    auto* recorder = GameObject::CreateIn(scene, "Recorder")
                         ->AddComponent<Quillfence::Environment::BreakableRecorder>();
    for (int i = 0; i < kBreakables; ++i) {
        GameObject* go = GameObject::CreateIn(scene, "Breakable " + std::to_string(i));
        go->SetLayer(6);
        // Rows of 20, one metre apart: breakable 57 stands at (17, 0, 2).
        go->transform()->SetPosition({static_cast<float>(i % 20), 0, static_cast<float>(i / 20)});
        GameObject* intact = GameObject::CreateIn(scene, "Intact", go->transform());
        GameObject* cut = GameObject::CreateIn(scene, "Cut", go->transform());
        cut->SetActive(false);
        go->AddComponent<EntityStats>();
        auto* breakable = go->AddComponent<BreakableObject>();
        SetField(breakable, "_standartModel", RefTo(intact));
        SetField(breakable, "_cuttedModel", RefTo(cut));
        // Cycles through 0, 1 and 2, which gives 67, 67 and 66 breakables of each type.
        SetField(breakable, "_audioType", i % 3);
        go->AddComponent<engine::AudioSource>()->SetPlayOnAwake(false);
    }

    const kit::LevelController controller = kit::BuildLevelController(
        scene, screens.ui, screens.final.finalUI, recorder, {.onGameStart = &assets.onGameStart});
    controller.sounds->Win = assets.clip.get();
    controller.sounds->Lose = assets.clip.get();
    // Sits on the same object as the level controller, which is how the benchmark finds it through
    // the level.
    controller.environment->AddComponent<Smasher>();

    // Last: the manager leaves the scene's roots when it wakes.
    GameObject::CreateIn(scene, "Resources")->AddComponent<ResourceManager>()->Resources =
        &assets.resources;
}

void BM_DestroyBreakablesInOneFrame(benchmark::State& state) {
    engine::LogCapture quiet;
    engine::ScopedPlayerStore store;
    // Declared before the runtime, so the clip and the event are still alive while the runtime is
    // being destroyed.
    Assets assets;
    engine::Runtime rt;
    engine::SceneManager::SetBuildList({"scenes/Boot.json", "scenes/Bench.json"});
    // The loader ignores the path and builds the level in code, so the names in the build list
    // serve only to give LoadScene an index.
    engine::SceneManager::SetSceneLoader(
        [&assets](const std::string&, engine::Scene& scene) { BuildLevel(assets, scene); });
    for (auto _ : state) {
        // The timed frame uses up the breakables, so each iteration loads a new level. The three
        // steps after it keep loading and waking out of the measurement.
        engine::SceneManager::LoadScene(1);
        rt.StepFrames(3, kDt);
        // Read again after each load, because the level of the previous iteration has been
        // replaced.
        auto* level = Quillfence::GameMeta::Level::CurrentLevel.get();
        level->GetComponent<Smasher>()->armed = true;

        const auto start = std::chrono::steady_clock::now();
        rt.Step(kDt);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());

        // A frame that left breakables standing would look fast, so the time counts only if the
        // level is won with a damage of exactly 200.
        if (!level->HeroIsWin() || level->LevelDamage != kBreakables) {
            state.SkipWithError("the level was not won by the frame");
            break;
        }
    }
    // The loader holds a reference to the local `assets`, so it is removed before they go out of
    // scope. The failure path above uses break, not return, so that it also gets here.
    engine::SceneManager::SetSceneLoader({});
}
BENCHMARK(BM_DestroyBreakablesInOneFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
