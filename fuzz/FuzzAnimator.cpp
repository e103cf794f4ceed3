// Animator controllers and animation clips as their loaders read them, then played. The
// contract: an input loads or is refused with a std::runtime_error; a loaded controller or
// clip plays on an animator without crashing or throwing, whatever its parameters are set to.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzFiles.h"
#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

namespace {

// Created once by LLVMFuzzerInitialize and reused for every input.
std::unique_ptr<FuzzFiles> g_files;

/// Frames each loaded controller or clip is played for, of 1/30 s.
constexpr int kFrames = 8;
/// Child objects made for the paths clips animate, at most.
constexpr size_t kMaxPaths = 16;

/// An object with a child for each path the clips animate ("Body/Arm" makes Body and Arm).
engine::GameObject* Rig(const std::vector<const engine::AnimationClip*>& clips) {
    auto* root = engine::GameObject::Create("Rig");
    // The set merges paths shared by several curves and stops growing at kMaxPaths. An empty path
    // adds no child, as it stands for the root itself.
    std::set<std::string> paths;
    for (const auto* clip : clips)
        for (const auto& curve : clip->curves())
            if (paths.size() < kMaxPaths)
                paths.insert(curve.path);
    for (const std::string& path : paths) {
        engine::Transform* parent = root->transform();
        size_t start = 0;
        while (start < path.size()) {
            // Without a further slash, find returns npos and min turns that into the end of the
            // path. "Body/Arm" is cut at 4 into "Body"; the next start is 5, which yields "Arm",
            // and a start of 9 ends the loop.
            const size_t slash = std::min(path.find('/', start), path.size());
            const std::string name = path.substr(start, slash - start);
            // Reusing an existing child lets "Body/Arm" and "Body/Leg" share one Body.
            engine::Transform* child = parent->Find(name);
            if (child == nullptr) {
                child = engine::GameObject::Create(name)->transform();
                child->SetParent(parent, false);
            }
            parent = child;
            start = slash + 1;
        }
    }
    return root;
}

// Builds a rig that has the objects named by the controller's clips, then steps it while the
// parameters keep changing. States without a clip add nothing to the rig.
void PlayController(const engine::AnimatorController& controller) {
    std::vector<const engine::AnimationClip*> clips;
    for (const auto& layer : controller.layers)
        for (const auto& state : layer.states)
            if (state.clip != nullptr)
                clips.push_back(state.clip);
    engine::GameObject* rig = Rig(clips);
    auto* animator = rig->AddComponent<engine::Animator>();
    // SetController takes a pointer to non-const, hence the cast.
    animator->SetController(const_cast<engine::AnimatorController*>(&controller));
    engine::Runtime& runtime = engine::Runtime::Current();
    for (int frame = 0; frame < kFrames; ++frame) {
        // Every parameter in turn, so that each condition is met some time.
        for (size_t i = 0; i < controller.parameters.size(); ++i) {
            const auto& p = controller.parameters[i];
            // Neighbouring parameters are in opposite phase and swap each frame: in frame 0 the
            // first is on and the second off, in frame 1 the reverse. Conditions that need one set
            // and another clear thus get a chance.
            const bool on = (frame + i) % 2 == 0;
            switch (p.type) {
                case engine::AnimatorControllerParameterType::Float:
                    animator->SetFloat(p.name, on ? 1.0f : -1.0f);
                    break;
                case engine::AnimatorControllerParameterType::Int:
                    // The magnitude grows with the frame, so the values run past small thresholds
                    // on both sides: with eight frames they lie between -7 and 7.
                    animator->SetInteger(p.name, on ? frame : -frame);
                    break;
                case engine::AnimatorControllerParameterType::Bool:
                    animator->SetBool(p.name, on);
                    break;
                case engine::AnimatorControllerParameterType::Trigger:
                    // Triggers are only ever set here; the off phase leaves them alone, so one
                    // that no transition has used stays pending.
                    if (on)
                        animator->SetTrigger(p.name);
                    break;
            }
        }
        runtime.Step(1.0f / 30.0f);
        for (int l = 0; l < animator->layerCount(); ++l) {
            // The results are ignored: the queries are made just to show that they hold up in
            // whatever state the step left, in a transition or not.
            animator->GetCurrentAnimatorStateInfo(l);
            animator->GetNextAnimatorStateInfo(l);
        }
    }
    // The rig goes before the caller frees the controller that its animator was given.
    engine::Object::DestroyImmediate(rig);
}

// The same check for a clip played directly, without a controller or parameters. The clip belongs
// to the caller and outlives the rig.
void PlayClip(engine::AnimationClip& clip) {
    engine::GameObject* rig = Rig({&clip});
    auto* animation = rig->AddComponent<engine::Animation>();
    animation->SetClip(&clip);
    animation->Play();
    engine::Runtime::Current().StepFrames(kFrames, 1.0f / 30.0f);
    engine::Object::DestroyImmediate(rig);
}

}  // namespace

// libFuzzer calls this once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_files = std::make_unique<FuzzFiles>(HS_REPO_DIR "/assets");
    g_files->LinkIntoFolder(".clip.json");
    // Exit handlers run in reverse order of registration, so the files are released before the
    // static objects set up earlier are destroyed.
    std::atexit([] { g_files.reset(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> texts;
    const auto paths =
        g_files->Write(std::string_view(reinterpret_cast<const char*>(data), size), &texts);
    // Declared ahead of the runtime so that it is destroyed after it and still captures what is
    // logged during teardown.
    engine::LogCapture quiet;
    // A fresh runtime for each input keeps objects and assets of one run from influencing the
    // next, so a failure can be reproduced from its input alone.
    engine::Runtime runtime;
    engine::AssetDatabase::Current().SetRoot(g_files->root());
    const auto assets = [](const std::string& path) {
        return engine::AssetDatabase::Current().LoadObject(path);
    };

    std::unique_ptr<engine::AnimatorController> controller;
    try {
        // The same text is tried as a controller here and as a clip below. Only std::runtime_error
        // counts as a refusal; any other exception escapes and ends the run as a finding.
        controller = engine::AnimatorController::FromJson(texts.front(), paths.front(),
                                                          g_files->folder().string(), assets);
    } catch (const std::runtime_error&) {
    }
    if (controller)
        PlayController(*controller);

    std::unique_ptr<engine::AnimationClip> clip;
    try {
        clip = engine::AnimationClip::FromJson(texts.front(), paths.front());
    } catch (const std::runtime_error&) {
    }
    // Both owners are declared after the runtime, so the controller and the clip are freed while
    // it still exists.
    if (clip)
        PlayClip(*clip);
    return 0;
}
