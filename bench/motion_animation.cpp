// 200 animated characters evaluated for one frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

using namespace engine;

namespace {

// Builds one controller in code, two layers with the same three looping states, and shares it
// among 200 seven-bone characters. Curves address bones by their path, so this table both names
// the curves and shapes each hierarchy. The timed part sets two parameters on each animator and
// advances the system by a sixtieth of a second; creation and the first advance stay outside the
// loop.
const char* kBones[] = {
    "Hips",      "Hips/Spine", "Hips/Spine/Head", "Hips/Spine/ArmL", "Hips/Spine/ArmR",
    "Hips/LegL", "Hips/LegR"};
const char* kStates[] = {"Idle", "Run", "Attack"};

std::unique_ptr<AnimationClip> Clip(float amplitude, float length) {
    auto clip = std::make_unique<AnimationClip>();
    for (const char* bone : kBones) {
        clip->SetCurve(bone, "localEulerAngles.x",
                       AnimationCurve({Keyframe(0, 0), Keyframe(length * 0.5f, amplitude),
                                       Keyframe(length, 0)}));
        clip->SetCurve(
            bone, "localPosition.y",
            AnimationCurve({Keyframe(0, 0), Keyframe(length * 0.5f, 0.05f), Keyframe(length, 0)}));
    }
    clip->SetLoop(true);
    clip->AddEvent({length * 0.5f, "Step", "left"});
    return clip;
}

std::unique_ptr<AnimatorController> Controller() {
    auto c = std::make_unique<AnimatorController>();
    c->parameters.push_back({"BaseLayer", AnimatorControllerParameterType::Int, 0, 0, false});
    c->parameters.push_back({"Velocity", AnimatorControllerParameterType::Float, 0, 0, false});
    for (const char* layerName : {"BaseLayer", "HandsLayer"}) {
        AnimatorControllerLayer layer;
        layer.name = layerName;
        if (std::string(layerName) == "HandsLayer")
            layer.mask = {"Hips/Spine"};
        for (int s = 0; s < 3; ++s) {
            AnimatorState state;
            state.name = kStates[s];
            // The controller takes over the clip. States 0, 1 and 2 get amplitudes 20, 30 and 40
            // over 0.6, 0.8 and 1.0 s.
            state.clip = c->AdoptClip(
                Clip(20.0f + 10.0f * static_cast<float>(s), 0.6f + 0.2f * static_cast<float>(s)));
            for (int t = 0; t < 3; ++t) {
                if (t == s)
                    continue;
                AnimatorStateTransition tr;
                tr.destinationState = t;
                tr.duration = 0.15f;
                // The parameter is compared with the target's index, so the value 2 leads from
                // Idle or Run to Attack, in both layers alike.
                tr.conditions.push_back(
                    {AnimatorConditionMode::Equals, "BaseLayer", static_cast<float>(t)});
                state.transitions.push_back(tr);
            }
            layer.states.push_back(state);
        }
        c->layers.push_back(layer);
    }
    c->Validate("bench");
    return c;
}

void BM_Animators200OneFrame(benchmark::State& state) {
    Runtime rt;
    auto controller = Controller();
    std::vector<Animator*> animators;
    for (int i = 0; i < 200; ++i) {
        GameObject* root = GameObject::Create("Character");
        for (const char* bone : kBones) {
            const std::string path = bone;
            const size_t slash = path.rfind('/');
            // For Hips/Spine/Head this looks up Hips/Spine and the new object is named Head, so a
            // parent must precede its children in kBones.
            Transform* parent = slash == std::string::npos
                                    ? root->transform()
                                    : root->transform()->Find(path.substr(0, slash));
            GameObject::Create(path.substr(slash == std::string::npos ? 0 : slash + 1))
                ->transform()
                ->SetParent(parent, false);
        }
        auto* a = root->AddComponent<Animator>();
        a->SetController(controller.get());
        animators.push_back(a);
    }
    AnimationSystem& system = rt.GetOrAdd<AnimationSystem>();
    system.Advance(1.0f / 60.0f);  // binds
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < animators.size(); ++i) {
            // Neighbours ask for different states, and the choice moves on every 20 frames:
            // character 4 asks for 1 in frames 1 to 19 and for 2 from frame 20. A 0.15 s
            // transition spans about 9 of those frames.
            animators[i]->SetInteger("BaseLayer",
                                     static_cast<int>((static_cast<size_t>(frame / 20) + i) % 3));
            animators[i]->SetFloat("Velocity", 1.0f, 0.1f, 1.0f / 60.0f);
        }
        system.Advance(1.0f / 60.0f);
    }
}
BENCHMARK(BM_Animators200OneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
