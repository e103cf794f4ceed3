/*
 * Builds AnimatorController objects from JSON text, checks them and looks up their entries by
 * name. FromJson and the loader registered for ".controller.json" files both end in Read; they
 * differ in the ClipSource they pass, one loading clip files from disk into the controller's
 * ownership, the other fetching shared assets from the database. Read fills in the parameters,
 * then each layer's states, hooks and transitions, turning state names into indices, and calls
 * Validate last to test rules that span entries. The checks here report failures as
 * std::runtime_error with a text that grows a path down to the entry at fault.
 */
#include "engine/animation/AnimatorController.h"

#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationJson.h"
#include "engine/animation/StateHook.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Registration.h"

namespace engine {

HS_DEFINE(AnimatorController, "AnimatorController") {}

// Defined here, where AnimationClip is a complete type: the header only forward-declares it, and
// destroying the unique_ptrs in clips_ needs the full class.
AnimatorController::AnimatorController() = default;
AnimatorController::~AnimatorController() = default;

// Linear search that returns the index of the first match, or -1. The index is a position in
// `parameters`, so it goes stale if the vector is reordered or has earlier entries removed.
int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name)
            return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindLayer(std::string_view name) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// Accepts any layer number, so the result of FindLayer can be passed straight in: an unknown layer
// gives -1 there and -1 again here. The range test has to come before the cast to size_t, which
// would turn -1 into a huge index.
int AnimatorController::FindState(int layer, std::string_view name) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size()))
        return -1;
    const auto& states = layers[static_cast<size_t>(layer)].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// Takes ownership and hands back a plain pointer for AnimatorState::clip. Growing clips_ moves the
// unique_ptrs but not the clips they own, so pointers returned earlier stay valid until the
// controller is destroyed.
const AnimationClip* AnimatorController::AdoptClip(std::unique_ptr<AnimationClip> clip) {
    clips_.push_back(std::move(clip));
    return clips_.back().get();
}

namespace {

// Tests one transition against its layer (destination index) and against the controller (condition
// parameters). `where` is the path so far, and it is extended for each condition, giving for
// example "hero.json: layers[0].states[2].transitions[1].conditions[0]".
void CheckTransition(const AnimatorController& c, const AnimatorControllerLayer& layer,
                     const AnimatorStateTransition& t, const std::string& where) {
    // Also catches a transition built in code whose destinationState was left at its initial -1.
    if (t.destinationState < 0 || t.destinationState >= static_cast<int>(layer.states.size())) {
        throw std::runtime_error(where + ": destination state " +
                                 std::to_string(t.destinationState) + " does not exist");
    }
    // Written as a negated >= so that NaN fails too; `duration < 0` would let NaN through, since
    // every ordered comparison with NaN is false.
    if (!(t.duration >= 0.0f))
        throw std::runtime_error(where + ": duration must be >= 0");
    // exitTime counts only together with hasExitTime, so its value is not looked at when the flag
    // is off.
    if (t.hasExitTime && !(t.exitTime >= 0.0f))
        throw std::runtime_error(where + ": exitTime must be >= 0");
    for (size_t i = 0; i < t.conditions.size(); ++i) {
        const AnimatorCondition& cond = t.conditions[i];
        const std::string at = where + ".conditions[" + std::to_string(i) + "]";
        const int p = c.FindParameter(cond.parameter);
        if (p < 0)
            throw std::runtime_error(at + ": unknown parameter '" + cond.parameter + "'");
        const auto type = c.parameters[static_cast<size_t>(p)].type;
        using T = AnimatorControllerParameterType;
        using M = AnimatorConditionMode;
        // Bools and triggers share the same tests because both are either set or not set.
        const bool flag = type == T::Bool || type == T::Trigger;
        // Bools and triggers take only If and IfNot, floats only Greater and Less, and ints also
        // Equals and NotEqual. Equals on a float parameter is therefore rejected, as is Greater on
        // a trigger.
        const bool ok =
            flag ? (cond.mode == M::If || cond.mode == M::IfNot)
                 : (cond.mode == M::Greater || cond.mode == M::Less ||
                    (type == T::Int && (cond.mode == M::Equals || cond.mode == M::NotEqual)));
        if (!ok) {
            throw std::runtime_error(at + ": this test does not suit parameter '" + cond.parameter +
                                     "'");
        }
    }
}

}  // namespace

// Checks the finished data and changes nothing, so it also works on controllers assembled in code.
// It stops at the first problem and throws. Parameter names are checked before the layers, so once
// conditions look parameters up by name, each name stands for exactly one entry.
void AnimatorController::Validate(const std::string& origin) const {
    std::set<std::string> names;
    for (size_t i = 0; i < parameters.size(); ++i) {
        // insert().second is false when the name is already in the set, so one call both records
        // the name and detects a repeat.
        if (parameters[i].name.empty() || !names.insert(parameters[i].name).second) {
            throw std::runtime_error(origin + ": parameters[" + std::to_string(i) +
                                     "]: empty or repeated name '" + parameters[i].name + "'");
        }
    }
    for (size_t l = 0; l < layers.size(); ++l) {
        const AnimatorControllerLayer& layer = layers[l];
        const std::string where = origin + ": layers[" + std::to_string(l) + "]";
        if (layer.states.empty())
            throw std::runtime_error(where + ": has no states");
        if (layer.defaultState < 0 || layer.defaultState >= static_cast<int>(layer.states.size()))
            throw std::runtime_error(where + ": default state out of range");
        // The negated form makes a NaN weight fail along with those outside 0..1.
        if (!(layer.defaultWeight >= 0.0f && layer.defaultWeight <= 1.0f))
            throw std::runtime_error(where + ": weight must be in 0..1");
        // Created anew for each layer: state names must be unique within a layer, but two layers
        // may both have a state called "Idle".
        std::set<std::string> stateNames;
        for (size_t s = 0; s < layer.states.size(); ++s) {
            const AnimatorState& state = layer.states[s];
            const std::string at = where + ".states[" + std::to_string(s) + "]";
            if (state.name.empty() || !stateNames.insert(state.name).second)
                throw std::runtime_error(at + ": empty or repeated name '" + state.name + "'");
            for (size_t t = 0; t < state.transitions.size(); ++t)
                CheckTransition(*this, layer, state.transitions[t],
                                at + ".transitions[" + std::to_string(t) + "]");
        }
        // Any-state transitions belong to the layer rather than to a state, yet their destinations
        // index the same `states` vector, so the same check applies. The path uses "anyState", the
        // key in the JSON.
        for (size_t t = 0; t < layer.anyStateTransitions.size(); ++t)
            CheckTransition(*this, layer, layer.anyStateTransitions[t],
                            where + ".anyState[" + std::to_string(t) + "]");
    }
}

namespace {

using nlohmann::json;
namespace aj = animjson;

// Where the clip files a controller names by file name come from.
using ClipSource = std::function<const AnimationClip*(
    AnimatorController& controller, const std::string& file, const std::string& where)>;

// The object must hold "asset" as its one and only key, with a string value. {"asset": "a",
// "scale": 2} is therefore treated as an ordinary object, not as a reference.
bool IsAssetReference(const json& j) {
    return j.is_object() && j.size() == 1 && j.contains("asset") && j["asset"].is_string();
}

// Returns a non-null asset or throws. The empty-resolver test comes first because calling an empty
// std::function would throw std::bad_function_call, which says nothing about the path or the
// entry. Errors from the resolver are rethrown with `where` in front, so the message names the
// controller entry as well as the cause.
Object* ResolveAsset(const std::string& path, const std::string& where,
                     const AnimatorController::AssetResolver& resolve) {
    if (!resolve)
        throw std::runtime_error(where + ": no asset loader for '" + path + "'");
    Object* asset = nullptr;
    try {
        asset = resolve(path);
    } catch (const std::exception& e) {
        throw std::runtime_error(where + ": " + e.what());
    }
    if (asset == nullptr)
        throw std::runtime_error(where + ": asset '" + path + "' not found");
    return asset;
}

// Converts hook field values recursively, extending `where` on the way down: an entry x inside the
// third item of a field named points is reported as "...fields.points[2].x". Asset references may
// sit at any depth.
Value ToValue(const json& j, const std::string& where,
              const AnimatorController::AssetResolver& resolve) {
    switch (j.type()) {
        case json::value_t::null:
            return Value();
        case json::value_t::boolean:
            return Value(j.get<bool>());
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float:
            // Whole numbers become doubles as well, so integers beyond 2^53 may lose their last
            // digits, and the field that receives the value sees no difference between 3 and 3.0.
            return Value(j.get<double>());
        case json::value_t::string:
            return Value(j.get<std::string>());
        case json::value_t::array: {
            Value::Array items;
            for (size_t i = 0; i < j.size(); ++i)
                items.push_back(ToValue(j[i], where + "[" + std::to_string(i) + "]", resolve));
            return Value(std::move(items));
        }
        case json::value_t::object: {
            // Must be tested before the map is built; otherwise a reference would come out as a
            // map with an "asset" string in it.
            if (IsAssetReference(j))
                return Value::MakeRef(ResolveAsset(j["asset"].get<std::string>(), where, resolve));
            Value map = Value::MakeMap();
            for (const auto& [key, item] : j.items())
                map.Set(key, ToValue(item, where + "." + key, resolve));
            return map;
        }
        default:
            throw std::runtime_error(where + ": unsupported value");
    }
}

// Only the default that matches the type is read; the other default members keep their initial
// values. Unknown keys are rejected before anything else is read.
AnimatorControllerParameter ReadParameter(const json& p, const std::string& where) {
    aj::CheckKeys(p, {"name", "type", "default"}, where);
    AnimatorControllerParameter param;
    param.name = aj::RequiredString(p, "name", where);
    const std::string type = aj::RequiredString(p, "type", where);
    using T = AnimatorControllerParameterType;
    if (type == "float") {
        param.type = T::Float;
        param.defaultFloat = aj::Number(p, "default", where, 0.0f);
    } else if (type == "int") {
        param.type = T::Int;
        param.defaultInt = aj::WholeNumber(p, "default", where, 0);
    } else if (type == "bool") {
        param.type = T::Bool;
        param.defaultBool = aj::Bool(p, "default", where, false);
    } else if (type == "trigger") {
        param.type = T::Trigger;
    } else {
        throw std::runtime_error(where + ".type: '" + type +
                                 "' is not float, int, bool or trigger");
    }
    return param;
}

// The comparison is exact and case-sensitive. Whether the test suits the parameter's type is left
// to Validate, since the parameter's type is not at hand here.
AnimatorConditionMode ReadMode(const std::string& mode, const std::string& where) {
    using M = AnimatorConditionMode;
    if (mode == "if")
        return M::If;
    if (mode == "ifNot")
        return M::IfNot;
    if (mode == "greater")
        return M::Greater;
    if (mode == "less")
        return M::Less;
    if (mode == "equals")
        return M::Equals;
    if (mode == "notEqual")
        return M::NotEqual;
    throw std::runtime_error(where + ".mode: '" + mode + "' is not a condition test");
}

// Returns its argument so the check can wrap an expression in place. Callers run it before reading
// members, so a wrong kind of entry is reported with its path.
const json& Object_(const json& j, const std::string& where) {
    if (!j.is_object())
        throw std::runtime_error(where + ": not an object");
    return j;
}

// `stateNames` holds the names of all the layer's states in order, so a position in it is also the
// index in layer.states. With names Idle, Walk, Run, "to": "Run" gives destinationState 2. Serves
// both a state's own transitions and the layer's any-state ones.
AnimatorStateTransition ReadTransition(const json& t, const std::string& where,
                                       const std::vector<std::string>& stateNames) {
    Object_(t, where);
    aj::CheckKeys(t, {"to", "duration", "exitTime", "canTransitionToSelf", "conditions"}, where);
    AnimatorStateTransition tr;
    const std::string to = aj::RequiredString(t, "to", where);
    for (size_t i = 0; i < stateNames.size(); ++i)
        if (stateNames[i] == to)
            tr.destinationState = static_cast<int>(i);
    // Relies on destinationState starting at -1: the value is still negative only if no name
    // matched.
    if (tr.destinationState < 0)
        throw std::runtime_error(where + ".to: unknown state '" + to + "'");
    tr.duration = aj::Number(t, "duration", where, 0.0f);
    // The presence of the key is what turns the exit time on; there is no separate flag in the
    // JSON. Without the key the transition depends on its conditions alone.
    if (t.contains("exitTime")) {
        tr.hasExitTime = true;
        tr.exitTime = aj::Number(t, "exitTime", where, 1.0f);
    }
    tr.canTransitionToSelf = aj::Bool(t, "canTransitionToSelf", where, false);
    if (const json* conds = aj::Find(t, "conditions", where, animjson::Kind::Array)) {
        for (size_t i = 0; i < conds->size(); ++i) {
            const std::string at = where + ".conditions[" + std::to_string(i) + "]";
            const json& c = Object_((*conds)[i], at);
            aj::CheckKeys(c, {"parameter", "mode", "threshold"}, at);
            AnimatorCondition cond;
            cond.parameter = aj::RequiredString(c, "parameter", at);
            cond.mode = ReadMode(aj::RequiredString(c, "mode", at), at);
            cond.threshold = aj::Number(c, "threshold", at, 0.0f);
            tr.conditions.push_back(std::move(cond));
        }
    }
    return tr;
}

// Resolves the class name to its ClassInfo and converts the field values, which are stored in the
// spec as Values for later use. No hook object outlives this call.
StateHookSpec ReadHook(const json& h, const std::string& where,
                       const AnimatorController::AssetResolver& resolve) {
    Object_(h, where);
    aj::CheckKeys(h, {"type", "fields"}, where);
    StateHookSpec spec;
    const std::string type = aj::RequiredString(h, "type", where);
    spec.type = ClassRegistry::Find(type);
    // The null test has to come first, as the other two use the pointer. The class must also be
    // creatable, because an object of it is made just below whenever fields are given.
    if (spec.type == nullptr || !spec.type->IsA(ClassOf<StateHook>()) || !spec.type->creatable())
        throw std::runtime_error(where + ".type: '" + type + "' is not a state hook class");
    if (const json* fields = aj::Find(h, "fields", where, animjson::Kind::Object)) {
        // Each animator makes its own hooks later; a trial one finds wrong values now, while
        // the file and the field can still be named.
        const std::unique_ptr<Object> trial(spec.type->Create());
        for (const auto& [key, value] : fields->items()) {
            const std::string at = where + ".fields." + key;
            const ClassInfo* owner = nullptr;
            // A field may be declared by a base class, so FindField also reports the owning class,
            // and SelfOf on that owner supplies the object pointer that assign works on.
            const FieldInfo* field = spec.type->FindField(key, &owner);
            if (field == nullptr)
                throw std::runtime_error(at + ": " + type + " has no such field");
            Value v = ToValue(value, at, resolve);
            try {
                // Has to happen before `v` is moved into the spec below. An exception from assign
                // is rethrown with the field's path in front.
                field->assign(owner->SelfOf(trial.get()), v);
            } catch (const std::exception& e) {
                throw std::runtime_error(at + ": " + e.what());
            }
            spec.fields.emplace_back(key, std::move(v));
        }
    }
    return spec;
}

}  // namespace

namespace {

// Shared by both ways of loading; `clips` decides where clip files come from and who owns them.
// The result is returned only after Validate has passed; on an exception the unique_ptr frees the
// partly built controller together with the clips it adopted.
std::unique_ptr<AnimatorController> Read(std::string_view text, const std::string& origin,
                                         const ClipSource& clips,
                                         const AnimatorController::AssetResolver& resolver) {
    // Must stay alive for the whole function: the pointers from aj::Find and the references to
    // layers and states point into it.
    const json doc = aj::Parse(text, origin);
    aj::CheckKeys(doc, {"type", "name", "parameters", "layers"}, origin);
    aj::CheckType(doc, "AnimatorController", origin);
    auto c = std::make_unique<AnimatorController>();
    c->SetName(aj::String(doc, "name", origin, ""));
    if (const json* params = aj::Find(doc, "parameters", origin, animjson::Kind::Array)) {
        for (size_t i = 0; i < params->size(); ++i) {
            const std::string where = origin + ": parameters[" + std::to_string(i) + "]";
            c->parameters.push_back(ReadParameter(Object_((*params)[i], where), where));
        }
    }
    const json* layers = aj::Find(doc, "layers", origin, animjson::Kind::Array);
    if (layers == nullptr || layers->empty())
        throw std::runtime_error(origin + ": needs layers");
    for (size_t l = 0; l < layers->size(); ++l) {
        const std::string where = origin + ": layers[" + std::to_string(l) + "]";
        const json& lj = Object_((*layers)[l], where);
        aj::CheckKeys(lj, {"name", "weight", "mask", "defaultState", "states", "anyState"}, where);
        AnimatorControllerLayer layer;
        layer.name = aj::RequiredString(lj, "name", where);
        layer.defaultWeight = aj::Number(lj, "weight", where, 1.0f);
        if (const json* mask = aj::Find(lj, "mask", where, animjson::Kind::Array)) {
            for (const json& m : *mask) {
                if (!m.is_string())
                    throw std::runtime_error(where + ".mask: paths must be strings");
                layer.mask.push_back(m.get<std::string>());
            }
        }
        const json* states = aj::Find(lj, "states", where, animjson::Kind::Array);
        if (states == nullptr || states->empty())
            throw std::runtime_error(where + ": needs states");
        // The names are collected in a pass of their own so that a transition can lead to a state
        // listed later. Reading states and transitions in a single pass would reject such forward
        // references.
        std::vector<std::string> names;
        for (size_t s = 0; s < states->size(); ++s) {
            const std::string at = where + ".states[" + std::to_string(s) + "]";
            names.push_back(aj::RequiredString(Object_((*states)[s], at), "name", at));
        }
        for (size_t s = 0; s < states->size(); ++s) {
            const std::string at = where + ".states[" + std::to_string(s) + "]";
            const json& sj = (*states)[s];
            aj::CheckKeys(sj, {"name", "clip", "speed", "loop", "hooks", "transitions"}, at);
            AnimatorState state;
            state.name = names[s];
            state.speed = aj::Number(sj, "speed", at, 1.0f);
            state.loop = aj::Bool(sj, "loop", at, true);
            // Looked up directly rather than through aj::Find because the value may be of several
            // kinds: a string is a clip file, a one-key asset object a reference, any other object
            // an inline clip. A missing or null clip leaves the pointer null, and the state holds
            // still.
            if (auto it = sj.find("clip"); it != sj.end()) {
                const std::string clipAt = at + ".clip";
                if (it->is_string()) {
                    state.clip = clips(*c, it->get<std::string>(), clipAt);
                } else if (IsAssetReference(*it)) {
                    const std::string path = (*it)["asset"].get<std::string>();
                    state.clip =
                        dynamic_cast<const AnimationClip*>(ResolveAsset(path, clipAt, resolver));
                    // ResolveAsset has already ruled out a null asset, so null here means the
                    // asset exists but is of another class.
                    if (state.clip == nullptr)
                        throw std::runtime_error(clipAt + ": '" + path +
                                                 "' is not an animation clip");
                } else if (it->is_object()) {
                    // The inline clip is turned back into text because FromJson takes text;
                    // passing clipAt as its origin ties its errors to this state. The controller
                    // owns the result.
                    state.clip = c->AdoptClip(AnimationClip::FromJson(it->dump(), clipAt));
                } else if (!it->is_null()) {
                    throw std::runtime_error(clipAt +
                                             ": expected a file name, an asset or a clip object");
                }
            }
            if (const json* hooks = aj::Find(sj, "hooks", at, animjson::Kind::Array)) {
                for (size_t h = 0; h < hooks->size(); ++h)
                    state.hooks.push_back(
                        ReadHook((*hooks)[h], at + ".hooks[" + std::to_string(h) + "]", resolver));
            }
            if (const json* ts = aj::Find(sj, "transitions", at, animjson::Kind::Array)) {
                for (size_t t = 0; t < ts->size(); ++t)
                    state.transitions.push_back(ReadTransition(
                        (*ts)[t], at + ".transitions[" + std::to_string(t) + "]", names));
            }
            layer.states.push_back(std::move(state));
        }
        // Without the key the first state is the default. front() is valid because an empty state
        // list was rejected above.
        const std::string def = aj::String(lj, "defaultState", where, names.front());
        // The member starts at 0, which is a valid index, so it is set to -1 first to make an
        // unknown name detectable after the loop.
        layer.defaultState = -1;
        for (size_t s = 0; s < names.size(); ++s)
            if (names[s] == def)
                layer.defaultState = static_cast<int>(s);
        if (layer.defaultState < 0)
            throw std::runtime_error(where + ".defaultState: unknown state '" + def + "'");
        if (const json* any = aj::Find(lj, "anyState", where, animjson::Kind::Array)) {
            for (size_t t = 0; t < any->size(); ++t)
                layer.anyStateTransitions.push_back(ReadTransition(
                    (*any)[t], where + ".anyState[" + std::to_string(t) + "]", names));
        }
        c->layers.push_back(std::move(layer));
    }
    // Covers what entry-by-entry reading does not: repeated names, value ranges and conditions
    // matched against parameter types.
    c->Validate(origin);
    return c;
}

// Cuts at the last slash of either kind: "anim/hero.controller.json" gives "anim". A bare file
// name gives an empty string, which Beside takes to mean no folder.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Leaves the slash out for an empty folder, since "/run.json" would point at the root instead of
// beside the controller.
std::string Beside(const std::string& folder, const std::string& file) {
    return folder.empty() ? file : folder + "/" + file;
}

// Controller files in the asset database: clip files beside them are assets too, loaded once
// and shared; {"asset": ...} values name assets from the root.
const bool kLoader = [] {
    // Runs while static objects are being initialised, so the loader is in place without an
    // explicit call. The bool exists only to give the lambda a variable to initialise.
    AssetDatabase::RegisterLoader(
        ".controller.json", [](const AssetSource& source) -> std::unique_ptr<Object> {
            const AnimatorController::AssetResolver assets = [](const std::string& path) {
                // Current() is asked at each lookup, not once at registration, so the database in
                // use at load time supplies the asset.
                return AssetDatabase::Current().LoadObject(path);
            };
            const std::string folder = FolderOf(source.path);
            // Ignores the controller argument because these clips are not adopted. Capturing
            // `folder` and `assets` by reference is fine here: Read uses the callback only while
            // it runs, and both locals outlive that call.
            const ClipSource clips = [&](AnimatorController&, const std::string& file,
                                         const std::string& where) {
                const std::string path = Beside(folder, file);
                const auto* clip =
                    dynamic_cast<const AnimationClip*>(ResolveAsset(path, where, assets));
                if (clip == nullptr)
                    throw std::runtime_error(where + ": '" + path + "' is not an animation clip");
                return clip;
            };
            return Read(source.text, source.path, clips, assets);
        });
    return true;
}();

}  // namespace

std::unique_ptr<AnimatorController> AnimatorController::FromJson(std::string_view text,
                                                                 const std::string& origin,
                                                                 const std::string& baseDir,
                                                                 const AssetResolver& resolver) {
    // Each mention of a file loads it anew and adds another clip to the controller, so two states
    // naming the same file get separate copies, unlike with the database loader.
    const ClipSource fromDisk = [&](AnimatorController& c, const std::string& file,
                                    const std::string& where) {
        try {
            return c.AdoptClip(AnimationClip::Load(Beside(baseDir, file)));
        } catch (const std::exception& e) {
            throw std::runtime_error(where + ": " + e.what());
        }
    };
    return Read(text, origin, fromDisk, resolver);
}

// The path serves as the origin in error messages, and its folder as the base for clip files. A
// controller whose JSON gives no name, or an empty one, is named after its file.
std::unique_ptr<AnimatorController> AnimatorController::Load(const std::string& path,
                                                             const AssetResolver& resolver) {
    auto c = FromJson(aj::ReadFile(path), path, FolderOf(path), resolver);
    if (c->name().empty())
        c->SetName(aj::Stem(path));
    return c;
}

}  // namespace engine
