/*
 * Plays a controller's state machine on one object: parameters set by game code steer the
 * transitions, and the clips of the active states are blended into a pose. impl() builds the
 * per-object state on first use, and the parameter, layer and state accessors reach it through
 * there. Evaluate keeps a fixed order: bind if needed, step the layers, sample and blend, write
 * the pose and root motion, and last call event methods and state hooks. Stepping only queues
 * those calls, since game code may replace the controller or destroy the animator while it runs.
 */
#include "engine/animation/Animator.h"

#include <cmath>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationPose.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/StateHook.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

namespace engine {

// Only the settings are registered as fields. The playing state lives in Impl and is derived from
// the controller, so it has no field here.
HS_DEFINE(Animator, "Animator") {
    c.Field("controller", &Animator::controller_)
        .Field("applyRootMotion", &Animator::applyRootMotion_)
        .Field("speed", &Animator::speed_);
}

namespace {

using ParamType = AnimatorControllerParameterType;

// Clipless states count as one second long so that exit times still work.
constexpr float kEmptyStateLength = 1.0f;

// Live value of one controller parameter. `type` tells which slot counts; bools and triggers share
// `b`, a trigger being a flag that a taken transition clears again.
struct Param {
    ParamType type = ParamType::Float;
    float f = 0.0f;
    int i = 0;
    bool b = false;
    float velocity = 0.0f;  // damped float spring state
};

// Playback state of one layer. `current` is -1 until the first step enters the default state, and
// `next` is -1 except during a timed crossfade, when both states advance side by side.
struct LayerRun {
    int current = -1;
    float time = 0.0f;      // clip seconds, unwrapped
    float lastTime = 0.0f;  // before the latest step, for exit times and root motion
    bool fresh = true;      // not advanced yet: events at 0 are still due
    int next = -1;
    float nextTime = 0.0f;
    float nextLastTime = 0.0f;
    bool nextFresh = true;
    float elapsed = 0.0f;
    float duration = 0.0f;
    float weight = 1.0f;
};

// A call into game code put off until the pose is written. `event` and `clip` are set for Event
// only and are not owned; `info` is filled for Enter and Exit only, as it stood when the call was
// queued.
struct Pending {
    enum Kind { Enter, Exit, Event } kind;
    int layer;
    int state;
    const AnimationClipEvent* event;
    const AnimationClip* clip;
    AnimatorStateInfo info;
};

}  // namespace

// Everything built from one controller for this animator. `params` keeps the order of the
// controller's parameters, so an index from FindParameter fits both. The hooks are owned here, so
// animators sharing a controller each have their own instances.
struct Animator::Impl {
    const AnimatorController* controller = nullptr;
    std::vector<Param> params;
    std::unordered_map<std::string, int> byName;
    std::unordered_map<int, int> byHash;
    std::vector<LayerRun> runs;
    std::vector<std::vector<std::vector<std::unique_ptr<StateHook>>>> hooks;  // [layer][state]
    AnimationPose pose;
    std::vector<std::vector<int>> stateClip;  // [layer][state] -> pose clip index
    std::vector<std::vector<char>> masks;     // [layer]
    std::vector<Pending> pending;
    std::set<std::string> warned;
    bool needsBind = true;

    void Warn(const Animator& self, const std::string& text) {
        // The set remembers each text, so a mistake repeated every frame is logged once. A rebuilt
        // Impl starts with an empty set and may log it again.
        if (warned.insert(text).second)
            Log::Warning("Animator on '" + self.gameObject()->name() + "': " + text);
    }
};

Animator::Animator() = default;
Animator::~Animator() = default;

// 32-bit hash by which parameters and states can be named without a string. Products wrap modulo
// 2^32 and the upper half of the range turns negative: "a" gives -468965076. A negative id is
// therefore as valid as a positive one.
int Animator::StringToHash(std::string_view name) {
    uint32_t h = 2166136261u;  // FNV-1a
    for (char ch : name) {
        // Without the cast, a char above 127 would be sign-extended where char is signed and would
        // change the upper bits, giving other hashes on other platforms.
        h ^= static_cast<uint8_t>(ch);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

AnimatorController* Animator::controller() const {
    return controller_.get();
}

// Dropping the Impl restarts everything, even when the same controller is set again: parameters
// return to their defaults, layers to their default states, and queued calls are lost.
void Animator::SetController(AnimatorController* controller) {
    controller_.Reset(controller);
    impl_.reset();
}

// Returns the state for the present controller, building it when there is none or when the
// controller differs from the one it was built for. The comparison is needed because the
// registered field can change without SetController. With no controller the Impl stays empty, so
// callers must check `controller` or the index range. A reference to an Impl is dead once another
// has been built.
Animator::Impl& Animator::impl() const {
    const AnimatorController* c = controller_.get();
    if (impl_ && impl_->controller == c)
        return *impl_;
    impl_ = std::make_unique<Impl>();
    Impl& m = *impl_;
    m.controller = c;
    if (c == nullptr)
        return m;
    for (const auto& p : c->parameters) {
        Param slot;
        slot.type = p.type;
        slot.f = p.defaultFloat;
        slot.i = p.defaultInt;
        slot.b = p.defaultBool;
        // emplace keeps the first entry, so of two parameters with the same name, or the same
        // hash, the earlier one is found.
        m.byName.emplace(p.name, static_cast<int>(m.params.size()));
        m.byHash.emplace(StringToHash(p.name), static_cast<int>(m.params.size()));
        m.params.push_back(slot);
    }
    m.runs.resize(c->layers.size());
    m.hooks.resize(c->layers.size());
    for (size_t l = 0; l < c->layers.size(); ++l) {
        const auto& layer = c->layers[l];
        // The base layer ignores its default weight: there is no layer below it to show through.
        m.runs[l].weight = l == 0 ? 1.0f : layer.defaultWeight;
        m.hooks[l].resize(layer.states.size());
        for (size_t s = 0; s < layer.states.size(); ++s) {
            for (const StateHookSpec& spec : layer.states[s].hooks) {
                std::unique_ptr<Object> made(spec.type->Create());
                // `made` keeps ownership until the cast has succeeded, so an object that is no
                // StateHook is destroyed by the `continue`. Only then does ownership pass to
                // `owned`.
                auto* hook = dynamic_cast<StateHook*>(made.get());
                if (hook == nullptr)
                    continue;
                made.release();
                std::unique_ptr<StateHook> owned(hook);
                for (const auto& [field, value] : spec.fields) {
                    const ClassInfo* owner = nullptr;
                    const FieldInfo* info = spec.type->FindField(field, &owner);
                    try {
                        // The field may be declared in a base class of the hook, so the object
                        // pointer is first turned into that of the declaring class. A value that
                        // fails to convert is logged and leaves the hook and its other fields in
                        // use.
                        info->assign(owner->SelfOf(hook), value);
                    } catch (const std::exception& e) {
                        Log::Error("state '" + layer.states[s].name + "' hook " +
                                   spec.type->name() + "." + field + ": " + e.what());
                    }
                }
                m.hooks[l][s].push_back(std::move(owned));
            }
        }
    }
    return m;
}

// ---- parameters

namespace {

// Index into `params`, or -1. The map is keyed by std::string, hence the copy of the view.
int ByName(const Animator::Impl& m, std::string_view name) {
    auto it = m.byName.find(std::string(name));
    return it == m.byName.end() ? -1 : it->second;
}

int ById(const Animator::Impl& m, int id) {
    auto it = m.byHash.find(id);
    return it == m.byHash.end() ? -1 : it->second;
}

// Gate for all parameter access: gives the slot, or null after a warning when there is no
// controller, no such parameter or another type. A trigger passes where a Bool is wanted, so
// GetBool can read one; SetBool has to turn it away itself.
Param* Checked(const Animator& self, Animator::Impl& m, int index, const std::string& label,
               ParamType want) {
    if (m.controller == nullptr) {
        m.Warn(self, "no controller to set or read '" + label + "' on");
        return nullptr;
    }
    if (index < 0) {
        m.Warn(self, "parameter '" + label + "' does not exist");
        return nullptr;
    }
    Param& p = m.params[static_cast<size_t>(index)];
    const bool ok = p.type == want || (want == ParamType::Bool && p.type == ParamType::Trigger);
    if (!ok) {
        m.Warn(self, "parameter '" + label + "' is of another type");
        return nullptr;
    }
    return &p;
}

std::string IdLabel(int id) {
    std::string label = "#";
    label += std::to_string(id);
    return label;
}

}  // namespace

// Setting a value outright also stops the spring, or a later damped call would start with the
// speed left from an earlier one.
void Animator::SetFloat(std::string_view name, float value) {
    Impl& m = impl();
    if (Param* p = Checked(*this, m, ByName(m, name), std::string(name), ParamType::Float)) {
        p->f = value;
        p->velocity = 0.0f;
    }
}
void Animator::SetFloat(int id, float value) {
    Impl& m = impl();
    if (Param* p = Checked(*this, m, ById(m, id), IdLabel(id), ParamType::Float)) {
        p->f = value;
        p->velocity = 0.0f;
    }
}
namespace {
// Moves the value towards the target with a spring whose speed is kept in the parameter between
// calls, so it has to be called repeatedly, usually once a frame, to arrive. The negated test
// sends a NaN damp time, like zero and negative ones, to the direct assignment. Null, from a
// failed Checked, is ignored.
void Damp(Param* p, float value, float dampTime, float deltaTime) {
    if (p == nullptr)
        return;
    if (!(dampTime > 0.0f)) {
        p->f = value;
        p->velocity = 0.0f;
        return;
    }
    p->f = Mathf::SmoothDamp(p->f, value, p->velocity, dampTime, Mathf::Infinity, deltaTime);
}
}  // namespace
void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    Impl& m = impl();
    Damp(Checked(*this, m, ByName(m, name), std::string(name), ParamType::Float), value, dampTime,
         deltaTime);
}
void Animator::SetFloat(int id, float value, float dampTime, float deltaTime) {
    Impl& m = impl();
    Damp(Checked(*this, m, ById(m, id), IdLabel(id), ParamType::Float), value, dampTime, deltaTime);
}
// The getters fall back to 0 or false when Checked refuses, so a misspelt name reads like an unset
// parameter apart from the one warning.
float Animator::GetFloat(std::string_view name) const {
    Impl& m = impl();
    const Param* p = Checked(*this, m, ByName(m, name), std::string(name), ParamType::Float);
    return p ? p->f : 0.0f;
}
float Animator::GetFloat(int id) const {
    Impl& m = impl();
    const Param* p = Checked(*this, m, ById(m, id), IdLabel(id), ParamType::Float);
    return p ? p->f : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
    Impl& m = impl();
    if (Param* p = Checked(*this, m, ByName(m, name), std::string(name), ParamType::Int))
        p->i = value;
}
void Animator::SetInteger(int id, int value) {
    Impl& m = impl();
    if (Param* p = Checked(*this, m, ById(m, id), IdLabel(id), ParamType::Int))
        p->i = value;
}
int Animator::GetInteger(std::string_view name) const {
    Impl& m = impl();
    const Param* p = Checked(*this, m, ByName(m, name), std::string(name), ParamType::Int);
    return p ? p->i : 0;
}
int Animator::GetInteger(int id) const {
    Impl& m = impl();
    const Param* p = Checked(*this, m, ById(m, id), IdLabel(id), ParamType::Int);
    return p ? p->i : 0;
}
void Animator::SetBool(std::string_view name, bool value) {
    Impl& m = impl();
    Param* p = Checked(*this, m, ByName(m, name), std::string(name), ParamType::Bool);
    if (p && p->type == ParamType::Bool)
        p->b = value;
    else if (p)
        m.Warn(*this, "parameter '" + std::string(name) + "' is a trigger");
}
void Animator::SetBool(int id, bool value) {
    Impl& m = impl();
    Param* p = Checked(*this, m, ById(m, id), IdLabel(id), ParamType::Bool);
    if (p && p->type == ParamType::Bool)
        p->b = value;
    else if (p)
        m.Warn(*this, "parameter " + IdLabel(id) + " is a trigger");
}
// Also reads a trigger, without consuming it.
bool Animator::GetBool(std::string_view name) const {
    Impl& m = impl();
    const Param* p = Checked(*this, m, ByName(m, name), std::string(name), ParamType::Bool);
    return p && p->b;
}
bool Animator::GetBool(int id) const {
    Impl& m = impl();
    const Param* p = Checked(*this, m, ById(m, id), IdLabel(id), ParamType::Bool);
    return p && p->b;
}
// The trigger stays set over any number of frames until a transition that names it is taken or
// ResetTrigger clears it.
void Animator::SetTrigger(std::string_view name) {
    Impl& m = impl();
    if (Param* p = Checked(*this, m, ByName(m, name), std::string(name), ParamType::Trigger))
        p->b = true;
}
void Animator::SetTrigger(int id) {
    Impl& m = impl();
    if (Param* p = Checked(*this, m, ById(m, id), IdLabel(id), ParamType::Trigger))
        p->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    Impl& m = impl();
    if (Param* p = Checked(*this, m, ByName(m, name), std::string(name), ParamType::Trigger))
        p->b = false;
}
void Animator::ResetTrigger(int id) {
    Impl& m = impl();
    if (Param* p = Checked(*this, m, ById(m, id), IdLabel(id), ParamType::Trigger))
        p->b = false;
}

// ---- layers and states

int Animator::layerCount() const {
    const Impl& m = impl();
    return m.controller ? static_cast<int>(m.controller->layers.size()) : 0;
}

int Animator::GetLayerIndex(std::string_view name) const {
    const Impl& m = impl();
    return m.controller ? m.controller->FindLayer(name) : -1;
}

float Animator::GetLayerWeight(int layer) const {
    const Impl& m = impl();
    if (layer < 0 || layer >= static_cast<int>(m.runs.size()))
        return 0.0f;
    return m.runs[static_cast<size_t>(layer)].weight;
}

// Layer 0 is refused along with indices out of range, because Evaluate lays the base layer at full
// weight. Other weights are clamped to 0..1.
void Animator::SetLayerWeight(int layer, float weight) {
    Impl& m = impl();
    if (layer <= 0 || layer >= static_cast<int>(m.runs.size()))
        return;
    m.runs[static_cast<size_t>(layer)].weight = Mathf::Clamp01(weight);
}

namespace {

// Divisor for normalized times, never zero: a state without a clip, or with one of length 0,
// counts as kEmptyStateLength.
float StateLength(const AnimatorState& s) {
    return s.clip != nullptr && s.clip->length() > 0.0f ? s.clip->length() : kEmptyStateLength;
}

// Describes a state at `time` clip seconds; a negative state gives a default info. normalizedTime
// is not wrapped: 5 seconds into a 2 second clip is 2.5, two full laps and a half. `length` is 0
// for a clipless state although its normalized time is based on one second.
AnimatorStateInfo Info(const AnimatorController& c, int layer, int state, float time) {
    AnimatorStateInfo info;
    if (state < 0)
        return info;
    const auto& L = c.layers[static_cast<size_t>(layer)];
    const AnimatorState& s = L.states[static_cast<size_t>(state)];
    info.name = s.name;
    info.layerName = L.name;
    info.shortNameHash = Animator::StringToHash(s.name);
    info.length = s.clip ? s.clip->length() : 0.0f;
    info.normalizedTime = time / StateLength(s);
    info.speed = s.speed;
    info.loop = s.loop;
    return info;
}

}  // namespace

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    const Impl& m = impl();
    if (m.controller == nullptr || layer < 0 || layer >= static_cast<int>(m.runs.size()))
        return {};
    const LayerRun& r = m.runs[static_cast<size_t>(layer)];
    // Before the first step no state has been entered, so the default state is reported at time 0,
    // which is where StepLayer will start it.
    const int state =
        r.current >= 0 ? r.current : m.controller->layers[static_cast<size_t>(layer)].defaultState;
    return Info(*m.controller, layer, state, r.current >= 0 ? r.time : 0.0f);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    const Impl& m = impl();
    if (m.controller == nullptr || layer < 0 || layer >= static_cast<int>(m.runs.size()))
        return {};
    const LayerRun& r = m.runs[static_cast<size_t>(layer)];
    return Info(*m.controller, layer, r.next, r.nextTime);
}

bool Animator::IsInTransition(int layer) const {
    const Impl& m = impl();
    return layer >= 0 && layer < static_cast<int>(m.runs.size()) &&
           m.runs[static_cast<size_t>(layer)].next >= 0;
}

// ---- evaluation

namespace {

// Tells whether the step from `prev` to `now`, in laps, reaches the exit time. For a looping state
// an exit time below 1 counts once per lap, only in the step that crosses it: from 1.7 to 2.3 with
// exit time 0.25, 1.25 lies behind but 2.25 is crossed. Otherwise it is a plain threshold on the
// total time and stays reached.
bool ExitTimeReached(float prev, float now, float exitTime, bool loop) {
    if (!loop || exitTime >= 1.0f)
        return now >= exitTime;
    for (float k = std::floor(prev < 0.0f ? 0.0f : prev); k <= std::floor(now); k += 1.0f) {
        const float at = k + exitTime;
        // The span leaves out `prev`, so one crossing is not counted in two steps. The second case
        // lets an exit time of 0 count at the very start, where nothing lies before it.
        if ((at > prev || (prev <= 0.0f && at >= 0.0f && k == 0.0f)) && at <= now)
            return true;
    }
    return false;
}

// All conditions must hold; a transition without any holds at once. Each must name a parameter of
// the controller, as the index is used directly. Equals and NotEqual compare the integer slot with
// the rounded threshold, so 1.6 stands for 2.
bool ConditionsHold(const Animator::Impl& m, const AnimatorStateTransition& t) {
    for (const AnimatorCondition& c : t.conditions) {
        const int index = m.controller->FindParameter(c.parameter);
        const Param& p = m.params[static_cast<size_t>(index)];
        const float v = p.type == ParamType::Int ? static_cast<float>(p.i) : p.f;
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                ok = p.b;
                break;
            case AnimatorConditionMode::IfNot:
                ok = !p.b;
                break;
            case AnimatorConditionMode::Greater:
                ok = v > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = v < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                ok = p.i == static_cast<int>(std::lround(c.threshold));
                break;
            case AnimatorConditionMode::NotEqual:
                ok = p.i != static_cast<int>(std::lround(c.threshold));
                break;
        }
        if (!ok)
            return false;
    }
    return true;
}

// Called only once a transition is certain to be taken, so one that fails on another condition or
// its exit time leaves the trigger set. Layers step in order and share the parameters: a trigger
// used by layer 0 is already clear when layer 1 looks at it in the same frame.
void ConsumeTriggers(Animator::Impl& m, const AnimatorStateTransition& t) {
    for (const AnimatorCondition& c : t.conditions) {
        Param& p = m.params[static_cast<size_t>(m.controller->FindParameter(c.parameter))];
        if (p.type == ParamType::Trigger)
            p.b = false;
    }
}

void QueueEvents(Animator::Impl& m, int layer, int state, float from, float to) {
    const AnimatorState& s =
        m.controller->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
    if (s.clip == nullptr)
        return;
    s.clip->ForEachEventBetween(from, to, s.loop, [&](const AnimationClipEvent& e) {
        // Only the address of the event is kept, so the clip has to stay alive until Evaluate has
        // made the calls.
        m.pending.push_back({Pending::Event, layer, state, &e, s.clip, {}});
    });
}

// The info is captured now because by the time the hook runs the layer may already be in another
// state. States without hooks queue nothing.
void QueueHook(Animator::Impl& m, Pending::Kind kind, int layer, int state, float time) {
    if (m.hooks[static_cast<size_t>(layer)][static_cast<size_t>(state)].empty())
        return;
    m.pending.push_back(
        {kind, layer, state, nullptr, nullptr, Info(*m.controller, layer, state, time)});
}

// Advances one layer by `dt` seconds, queueing the events passed and the hooks due. While a
// crossfade runs it moves both states and looks at no transitions, so a fade cannot be
// interrupted. Otherwise it takes at most one transition per step.
void StepLayer(Animator::Impl& m, int l, float dt) {
    const auto& layer = m.controller->layers[static_cast<size_t>(l)];
    LayerRun& r = m.runs[static_cast<size_t>(l)];
    if (r.current < 0) {
        r.current = layer.defaultState;
        r.time = r.lastTime = 0.0f;
        r.fresh = true;
        QueueHook(m, Pending::Enter, l, r.current, 0.0f);
    }
    const AnimatorState& cur = layer.states[static_cast<size_t>(r.current)];
    r.lastTime = r.fresh ? 0.0f : r.time;
    // -1 lies before the start, so events placed at 0 fall inside the span of a fresh state's
    // first step. lastTime stays at 0 instead, since root motion must not cover time before the
    // clip.
    const float from = r.fresh ? -1.0f : r.time;
    r.time += dt * cur.speed;
    r.fresh = false;
    QueueEvents(m, l, r.current, from, r.time);
    if (r.next >= 0) {
        const AnimatorState& nx = layer.states[static_cast<size_t>(r.next)];
        r.nextLastTime = r.nextFresh ? 0.0f : r.nextTime;
        const float nfrom = r.nextFresh ? -1.0f : r.nextTime;
        r.nextTime += dt * nx.speed;
        r.nextFresh = false;
        QueueEvents(m, l, r.next, nfrom, r.nextTime);
        r.elapsed += dt;
        // The fade ends in the step that reaches its duration: with 0.25 seconds and steps of 0.1,
        // in the third. The next state takes over with its own time, not from 0, and with its last
        // time too, so root motion still covers this step. The Exit hook is queued first, while
        // `current` is still the old state.
        if (r.elapsed >= r.duration) {
            QueueHook(m, Pending::Exit, l, r.current, r.time);
            r.current = r.next;
            r.time = r.nextTime;
            r.lastTime = r.nextLastTime;
            r.next = -1;
        }
        return;
    }

    const float length = StateLength(cur);
    const float prevNorm = from < 0.0f ? -1.0f : from / length;
    const float norm = r.time / length;
    auto tryTake = [&](const AnimatorStateTransition& t, bool anyState) {
        // Without this, an any-state transition whose condition stays true would restart its own
        // destination again and again.
        if (anyState && t.destinationState == r.current && !t.canTransitionToSelf)
            return false;
        if (t.hasExitTime && !ExitTimeReached(prevNorm, norm, t.exitTime, cur.loop))
            return false;
        if (!ConditionsHold(m, t))
            return false;
        // From here on the transition is taken. The next state starts at 0 and first advances in
        // the following step, so this frame still shows the current state alone.
        ConsumeTriggers(m, t);
        r.next = t.destinationState;
        r.nextTime = r.nextLastTime = 0.0f;
        r.nextFresh = true;
        r.elapsed = 0.0f;
        r.duration = t.duration;
        // Enter is queued as the transition starts and Exit as it ends, so OnStateEnter of the new
        // state comes before OnStateExit of the old one, even when there is no fade.
        QueueHook(m, Pending::Enter, l, r.next, 0.0f);
        // Without a duration the switch is made at once. `fresh` leaves the new state's events at
        // 0 to the next step, and equal times give no root motion in this one.
        if (t.duration <= 0.0f) {
            QueueHook(m, Pending::Exit, l, r.current, r.time);
            r.current = r.next;
            r.time = r.lastTime = 0.0f;
            r.fresh = true;
            r.next = -1;
        }
        return true;
    };
    // Any-state transitions go before the state's own, and within a list the first that fits wins,
    // so their order is their priority.
    for (const auto& t : layer.anyStateTransitions)
        if (tryTake(t, true))
            return;
    for (const auto& t : cur.transitions)
        if (tryTake(t, false))
            return;
}

// Turns unwrapped state time into a time within the clip: for a 2 second clip, 5 becomes 1 when
// looping and 2, the last pose, when not.
float SampleTime(const AnimatorState& s, float time) {
    if (s.clip == nullptr)
        return 0.0f;
    const float len = s.clip->length();
    if (len <= 0.0f)
        return 0.0f;
    return s.loop ? Mathf::Repeat(time, len) : Mathf::Clamp(time, 0.0f, len);
}

}  // namespace

// Only marks the binding as stale; the next Evaluate looks the properties up again. States, times
// and parameters carry on. Needed after children or components the clips animate were added or
// replaced.
void Animator::Rebind() {
    impl().needsBind = true;
}

// One frame of the animator. Each layer is stepped before the pose is touched, and no game code is
// called until the pose and root motion are written, so what it reads from the object is this
// frame's result.
void Animator::Evaluate(float deltaTime) {
    Impl& m = impl();
    if (m.controller == nullptr || m.controller->layers.empty())
        return;
    const AnimatorController& c = *m.controller;
    if (m.needsBind) {
        std::vector<const AnimationClip*> clips;
        for (const auto& layer : c.layers)
            for (const auto& s : layer.states)
                clips.push_back(s.clip);
        m.pose.Bind(*gameObject(), clips, "Animator on '" + gameObject()->name() + "'");
        // Clip indices and masks come from the bound pose, so they are looked up after Bind and
        // again at each rebinding. They run parallel to the controller's layers and states.
        m.stateClip.assign(c.layers.size(), {});
        m.masks.assign(c.layers.size(), {});
        for (size_t l = 0; l < c.layers.size(); ++l) {
            for (const auto& s : c.layers[l].states)
                m.stateClip[l].push_back(m.pose.ClipIndex(s.clip));
            m.masks[l] = m.pose.MaskOf(c.layers[l].mask);
        }
        m.needsBind = false;
    }

    // A negative speed counts as 0, which holds the animation still; the pose is still sampled and
    // written.
    const float dt = deltaTime * Mathf::Max(speed_, 0.0f);
    for (int l = 0; l < static_cast<int>(c.layers.size()); ++l)
        StepLayer(m, l, dt);

    const bool root = applyRootMotion_;
    m.pose.Reset();
    Vector3 move;
    Quaternion turn = Quaternion::identity;
    for (size_t l = 0; l < c.layers.size(); ++l) {
        const LayerRun& r = m.runs[l];
        const auto& states = c.layers[l].states;
        // Share of the next state: 0.1 seconds into a fade of 0.4 gives 0.25, leaving 0.75 to the
        // current one. The test of the duration also keeps the division from zero.
        const float blend =
            r.next >= 0 && r.duration > 0.0f ? Mathf::Clamp01(r.elapsed / r.duration) : 0.0f;
        m.pose.BeginLayer();
        const std::vector<char>* mask = c.layers[l].mask.empty() ? nullptr : &m.masks[l];
        const AnimatorState& cur = states[static_cast<size_t>(r.current)];
        m.pose.AddClip(m.stateClip[l][static_cast<size_t>(r.current)], SampleTime(cur, r.time),
                       1.0f - blend, mask, root);
        if (r.next >= 0) {
            const AnimatorState& nx = states[static_cast<size_t>(r.next)];
            m.pose.AddClip(m.stateClip[l][static_cast<size_t>(r.next)], SampleTime(nx, r.nextTime),
                           blend, mask, root);
        }
        m.pose.EndLayer(l == 0 ? 1.0f : r.weight);
        // Only the base layer moves the object. The motion of both fading states is added by the
        // same shares as their poses, using the unwrapped times of this step so that a lap's end
        // does not throw the object back to the clip's start.
        if (root && l == 0) {
            Vector3 dm;
            Quaternion dq;
            if (m.pose.RootMotion(m.stateClip[l][static_cast<size_t>(r.current)], r.lastTime,
                                  r.time, cur.loop, dm, dq)) {
                move += dm * (1.0f - blend);
                turn = Quaternion::Slerp(Quaternion::identity, dq, 1.0f - blend);
            }
            if (r.next >= 0 &&
                m.pose.RootMotion(m.stateClip[l][static_cast<size_t>(r.next)], r.nextLastTime,
                                  r.nextTime, states[static_cast<size_t>(r.next)].loop, dm, dq)) {
                move += dm * blend;
                turn = turn * Quaternion::Slerp(Quaternion::identity, dq, blend);
            }
        }
    }
    // With root motion on, the object's own position and rotation are left out of the pose, then
    // moved on from where they are by this frame's step.
    m.pose.Write(root);
    if (root) {
        Transform* t = transform();
        // The move is in the frame the object had before turning, so the position must be set
        // before the rotation; the other way round it would be steered by the new heading.
        t->SetLocalPosition(t->localPosition() + t->localRotation() * move);
        t->SetLocalRotation(t->localRotation() * turn);
    }

    // Calls into game code last: they may change parameters, or destroy this very animator.
    if (m.pending.empty())
        return;
    // The queue is emptied before the first call, so an Evaluate started from within a call
    // neither repeats these calls nor changes the list being walked.
    std::vector<Pending> calls;
    calls.swap(m.pending);
    Ref<Animator> self(this);
    GameObject* go = gameObject();
    for (const Pending& p : calls) {
        // After each call into game code the animator may be gone or `m` replaced by a new Impl.
        // The remaining calls then belong to a state machine that no longer exists and are
        // dropped.
        if (!self || impl_.get() != &m)
            return;
        if (p.kind == Pending::Event) {
            bool handled = false;
            const Value argument(p.event->stringParameter);
            // The event goes to every behaviour of the object that has the method, not just the
            // first. The string parameter is passed only to methods taking one argument.
            for (Behaviour* b : go->GetComponents<Behaviour>()) {
                const MethodInfo* method = b->GetClassInfo().FindMethod(p.event->functionName);
                if (method == nullptr)
                    continue;
                handled = true;
                Runtime::Guard("animation event", b,
                               [&] { method->call(b, method->arity == 1 ? &argument : nullptr); });
                if (!self || impl_.get() != &m)
                    return;
            }
            if (!handled) {
                m.Warn(*this, "clip '" + p.clip->name() + "' calls '" + p.event->functionName +
                                  "', which no behaviour of the object has");
            }
            continue;
        }
        for (const auto& hook :
             m.hooks[static_cast<size_t>(p.layer)][static_cast<size_t>(p.state)]) {
            Runtime::Guard(p.kind == Pending::Enter ? "OnStateEnter" : "OnStateExit", this, [&] {
                if (p.kind == Pending::Enter)
                    hook->OnStateEnter(*this, p.info, p.layer);
                else
                    hook->OnStateExit(*this, p.info, p.layer);
            });
            if (!self || impl_.get() != &m)
                return;
        }
    }
}

void Animator::OnEnable() {
    Runtime::Current().GetOrAdd<AnimationSystem>().Add(this);
}

void Animator::OnDisable() {
    // Disabling can happen when no runtime is left; there is then no system to leave, and
    // Current() must not be asked for one.
    if (Runtime::exists())
        Runtime::Current().GetOrAdd<AnimationSystem>().Remove(this);
}

}  // namespace engine
