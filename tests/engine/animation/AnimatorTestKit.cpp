/*
 * Builds controllers and clips in code, so that animator tests need no asset files, and records
 * hook calls as text. ControllerBuilder fills one controller step by step: layers must be added
 * before the clips, hooks and transitions that name their states, and Build comes last.
 * RecordingHook writes to the list that Journal returns, where tests read the calls in order.
 */
#include "AnimatorTestKit.h"

#include "engine/animation/AnimatorStateInfo.h"
#include "engine/core/Registration.h"

using namespace engine;

namespace testkit {

// The registered field name has to match the one that Hook puts into its spec, or the label would
// not reach the hook.
HS_DEFINE(RecordingHook, "RecordingHook") {
    c.Field("_label", &RecordingHook::_label);
}

std::vector<std::string>& Journal() {
    // Created on first use and shared by everything in the process, so a test has to clear it
    // before relying on its content.
    static std::vector<std::string> journal;
    return journal;
}

void RecordingHook::OnStateEnter(Animator&, const AnimatorStateInfo& s, int) {
    Journal().push_back("enter " + std::string(s.name) + (_label.empty() ? "" : " " + _label));
}

void RecordingHook::OnStateExit(Animator&, const AnimatorStateInfo& s, int) {
    Journal().push_back("exit " + std::string(s.name) + (_label.empty() ? "" : " " + _label));
}

std::unique_ptr<AnimationClip> SlideClip(const std::string& path, float from, float to,
                                         float length, bool loop) {
    auto clip = std::make_unique<AnimationClip>();
    clip->SetName("slide " + path);
    // Used as the tangent at both keys, which makes the curve a straight line: 0 to 1 over 0.2 s
    // gives 5 per second. The length must not be 0.
    const float slope = (to - from) / length;
    clip->SetCurve(
        path, "localPosition.x",
        AnimationCurve({Keyframe(0, from, slope, slope), Keyframe(length, to, slope, slope)}));
    clip->SetLoop(loop);
    return clip;
}

ControllerBuilder& ControllerBuilder::Param(const std::string& name,
                                            AnimatorControllerParameterType type) {
    AnimatorControllerParameter p;
    p.name = name;
    p.type = type;
    c->parameters.push_back(p);
    return *this;
}

ControllerBuilder& ControllerBuilder::Layer(const std::string& name,
                                            const std::vector<std::string>& states, float weight) {
    AnimatorControllerLayer layer;
    layer.name = name;
    layer.defaultWeight = weight;
    for (const auto& s : states) {
        AnimatorState state;
        state.name = s;
        layer.states.push_back(state);
    }
    c->layers.push_back(std::move(layer));
    return *this;
}

// The layer and state must already exist, as the lookup result is used directly as an index.
AnimatorState& ControllerBuilder::State(int layer, const std::string& name) {
    return c->layers[static_cast<size_t>(layer)]
        .states[static_cast<size_t>(c->FindState(layer, name))];
}

ControllerBuilder& ControllerBuilder::Clip(int layer, const std::string& state,
                                           std::unique_ptr<AnimationClip> clip) {
    // The controller takes ownership of the clip; the state just refers to it.
    State(layer, state).clip = c->AdoptClip(std::move(clip));
    return *this;
}

ControllerBuilder& ControllerBuilder::Hook(int layer, const std::string& state,
                                           const std::string& label) {
    StateHookSpec spec;
    spec.type = &ClassOf<RecordingHook>();
    // Without a label the field is left out of the spec, and the hook keeps its own default.
    if (!label.empty())
        spec.fields.emplace_back("_label", Value(label));
    State(layer, state).hooks.push_back(std::move(spec));
    return *this;
}

AnimatorStateTransition& ControllerBuilder::Transition(int layer, const std::string& from,
                                                       const std::string& to, float duration) {
    AnimatorStateTransition t;
    // The target is stored as an index found now, so the destination state must have been added
    // before.
    t.destinationState = c->FindState(layer, to);
    t.duration = duration;
    auto& list = State(layer, from).transitions;
    list.push_back(t);
    // Refers to the stored copy, so the caller can add conditions or an exit time in place. Use it
    // before adding to the same list again.
    return list.back();
}

AnimatorStateTransition& ControllerBuilder::AnyState(int layer, const std::string& to,
                                                     float duration) {
    AnimatorStateTransition t;
    t.destinationState = c->FindState(layer, to);
    t.duration = duration;
    // Kept on the layer and not on a state, so there is no source state to name.
    auto& list = c->layers[static_cast<size_t>(layer)].anyStateTransitions;
    list.push_back(t);
    return list.back();
}

std::unique_ptr<AnimatorController> ControllerBuilder::Build() {
    c->Validate("test controller");
    // Hands the controller over and leaves the builder empty, so a builder serves for one
    // controller.
    return std::move(c);
}

}  // namespace testkit
