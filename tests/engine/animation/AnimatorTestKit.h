#pragma once
// Small builders for animator tests: clips, controllers and a recording hook.

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/StateHook.h"

namespace testkit {

/// Every hook call and event in order, as "enter Run", "exit Idle", "event Step left".
std::vector<std::string>& Journal();

class RecordingHook : public engine::StateHook {
    HS_OBJECT(RecordingHook, engine::StateHook)
    void OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo& s, int layer) override;
    void OnStateExit(engine::Animator&, const engine::AnimatorStateInfo& s, int layer) override;
    std::string _label;
};

/// A clip moving `path`'s localPosition.x from `from` to `to` over `length` seconds.
std::unique_ptr<engine::AnimationClip> SlideClip(const std::string& path, float from, float to,
                                                 float length, bool loop = true);

/// A one-layer controller; states named `names` with clips from `clips` (null entries allowed).
struct ControllerBuilder {
    std::unique_ptr<engine::AnimatorController> c = std::make_unique<engine::AnimatorController>();
    ControllerBuilder& Param(const std::string& name, engine::AnimatorControllerParameterType type);
    ControllerBuilder& Layer(const std::string& name, const std::vector<std::string>& states,
                             float weight = 1.0f);
    engine::AnimatorState& State(int layer, const std::string& name);
    ControllerBuilder& Clip(int layer, const std::string& state,
                            std::unique_ptr<engine::AnimationClip> clip);
    ControllerBuilder& Hook(int layer, const std::string& state, const std::string& label);
    engine::AnimatorStateTransition& Transition(int layer, const std::string& from,
                                                const std::string& to, float duration = 0.0f);
    engine::AnimatorStateTransition& AnyState(int layer, const std::string& to,
                                              float duration = 0.0f);
    std::unique_ptr<engine::AnimatorController> Build();
};

}  // namespace testkit
