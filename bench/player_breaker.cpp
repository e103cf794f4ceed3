// The bat player's furniture search with 100 breakables inside its view radius: the sphere
// query, the nearest target, the reach test and the attack request of one physics step.
// Goal: the breaker's part of the step under 50 µs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/storage/ScopedPlayerStore.h"
#include "game/destruction/BreakableRecorder.h"
#include "game/level/GameEvent.h"
#include "game/level/SoundList.h"
#include "game/player/BaseballBat.h"
#include "game/player/FurnitureBreaker.h"
#include "game/player/ManagerAnimation.h"
#include "tests/kit/LevelKit.h"

namespace {

constexpr int kBreakables = 100;
constexpr float kStep = 0.02f;

using kit::RefTo;
using kit::SetField;

// A level controller with what its first frame needs, a bat player at the origin and the
// breakables on a spiral within 3.5 m of him.
struct BreakerBench {
    // The sound clip and the animator controller are made first because BuildLevel and BuildPlayer
    // only hand out pointers to them, while this struct keeps the ownership.
    BreakerBench() {
        engine::SampleBuffer samples;
        samples.frequency = 8000;
        // 8000 values at 8000 Hz make one second of a constant level if the buffer is mono; the
        // content doesn't matter here, only that a clip exists.
        samples.samples.assign(8000, 0.1f);
        clip = engine::AudioClip::Create("bat", std::move(samples));
        controller = engine::AnimatorController::Load(
            std::string(HS_SOURCE_DIR) + "/assets/animation/player/BatPlayer.controller.json");
        engine::Scene& scene = rt.activeScene();
        {
            // The hold covers all the building and ends with this block, before the roots are
            // awakened below, so the fields set through SetField are already filled when the
            // components wake.
            engine::Runtime::LifecycleHold hold(rt);
            BuildLevel(scene);
            BuildPlayer(scene);
            for (int i = 0; i < kBreakables; ++i) {
                // A turn of 2.4 radians, about 137.5 degrees, spreads neighbours around the player
                // instead of lining them up. The radius grows with the index: 0.8 m for box 0,
                // 2.15 m for box 50 and about 3.47 m for box 99.
                const float angle = static_cast<float>(i) * 2.4f;
                const float radius = 0.8f + 2.7f * static_cast<float>(i) / kBreakables;
                engine::GameObject* go =
                    engine::GameObject::CreateIn(scene, "Breakable " + std::to_string(i));
                // Must match the breaker's mask, which BuildPlayer sets to 1 << 6; on another
                // layer the boxes would be left out of that mask.
                go->SetLayer(6);
                go->transform()->SetPosition(
                    {radius * std::sin(angle), 0.3f, radius * std::cos(angle)});
                go->AddComponent<engine::BoxCollider>()->SetSize({0.3f, 0.6f, 0.3f});
            }
        }
        // Wakes the objects built under the hold, one root at a time, before any frame runs.
        for (engine::GameObject* root : scene.GetRootGameObjects()) {
            rt.Awaken(root);
        }
        // Three frames of 0.02 s run here, so first-frame work stays out of the timed loops.
        rt.StepFrames(3, kStep);
    }

    void BuildLevel(engine::Scene& scene) {
        using engine::GameObject;
        const kit::LevelScreens screens = kit::BuildLevelScreens(scene);
        auto* recorder = GameObject::CreateIn(scene, "Recorder")
                             ->AddComponent<Quillfence::Environment::BreakableRecorder>();
        SoundList* sounds = kit::BuildLevelController(scene, screens.ui, screens.final.finalUI,
                                                      recorder, {.onGameStart = &onGameStart})
                                .sounds;
        // One clip serves all three sounds. The list gets a plain pointer, and `clip` remains the
        // owner.
        sounds->Win = sounds->Lose = sounds->BaseballBat = clip.get();
    }

    void BuildPlayer(engine::Scene& scene) {
        using engine::GameObject;
        GameObject* player = GameObject::CreateIn(scene, "Player");
        auto* body = player->AddComponent<engine::Rigidbody>();
        // With gravity off and all axes frozen the player stays at the origin, so the distances to
        // the boxes stay the same in every iteration.
        body->SetUseGravity(false);
        body->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
        auto* capsule = player->AddComponent<engine::CapsuleCollider>();
        capsule->SetCenter({0.0f, 0.9f, 0.0f});
        GameObject* model = GameObject::CreateIn(scene, "Model", player->transform());
        auto* animator = model->AddComponent<engine::Animator>();
        animator->SetController(controller.get());
        auto* animation = player->AddComponent<ManagerAnimation>();
        SetField(animation, "_animator", RefTo(animator));
        GameObject* point = GameObject::CreateIn(scene, "AttackPoint", player->transform());
        // Places the attack point 0.75 m in front of the player, at the height of the capsule's
        // centre.
        point->transform()->SetLocalPosition({0.0f, 0.9f, 0.75f});
        GameObject* bat = GameObject::CreateIn(scene, "Bat", player->transform());
        bat->SetActive(false);
        auto* batSound = player->AddComponent<engine::AudioSource>();
        batSound->SetPlayOnAwake(false);
        breaker = player->AddComponent<Quillfence::PlayerBehaviour::FurnitureBreaker>();
        SetField(breaker, "_breakableMask", 1 << 6);
        SetField(breaker, "_pointAttack", RefTo(point));
        SetField(breaker, "_weapon", RefTo(bat->AddComponent<BaseballBat>()));
        SetField(breaker, "_audioSource", RefTo(batSound));
    }

    // Members are built from the top down and destroyed in reverse, so the log capture and the
    // player store exist before the runtime starts and outlast it. Keep them above `rt`.
    engine::LogCapture quiet;
    engine::ScopedPlayerStore store;
    engine::Runtime rt;
    std::unique_ptr<engine::AudioClip> clip;
    std::unique_ptr<engine::AnimatorController> controller;
    New_Logic::Events::GameEvent onGameStart;
    // Not owned: it points at the component on the player object that BuildPlayer made.
    Quillfence::PlayerBehaviour::FurnitureBreaker* breaker = nullptr;
};

void BM_BreakerSearchAndDecision(benchmark::State& state) {
    BreakerBench bench;
    for (auto _ : state) {
        // Called directly, without stepping the runtime, so neither physics nor other components
        // enter the measured time.
        bench.breaker->FixedUpdate();
    }
    // Checked after the timed loop: without a target the search would have skipped the
    // nearest-target work, and the figure would look too good.
    if (!bench.breaker->TargetExist()) {
        state.SkipWithError("no target in view");
    }
}
BENCHMARK(BM_BreakerSearchAndDecision)->Unit(benchmark::kMicrosecond);

// The whole frame of one physics step around it, for scale.
void BM_FrameWithTheBreaker(benchmark::State& state) {
    BreakerBench bench;
    for (auto _ : state) {
        // Here the runtime drives the components itself, so the time includes everything else in
        // the scene as well.
        bench.rt.Step(kStep);
    }
}
BENCHMARK(BM_FrameWithTheBreaker)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
