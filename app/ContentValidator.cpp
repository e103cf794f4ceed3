/*
 * Loads scenes one at a time into scratch scenes and turns what is wrong with them into a flat
 * list of text faults. The three public entry points that inspect scenes all go through
 * CheckScenes and differ only in the check flags they pass. Set-up checks ask components directly,
 * while wiring checks first walk the whole object tree to collect raised and listened channels and
 * then compare the two sets. Faults hold copied strings, not pointers, because each scratch scene
 * is gone before the next one loads. Describe turns a fault into the line that Run prints.
 */
#include "app/ContentValidator.h"

#include <exception>
#include <map>
#include <optional>
#include <ostream>

#include "app/BuildList.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorControllerLayer.h"
#include "engine/animation/AnimatorState.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Value.h"
#include "game/destruction/BreakAnimation.h"
#include "game/destruction/Breakable.h"
#include "game/destruction/MyOutline.h"
#include "game/level/GameEvent.h"
#include "game/level/GameEventListener.h"

using New_Logic::Events::GameEvent;
using New_Logic::Events::GameEventListener;

namespace {

// Builds the path from the leaf upwards, putting each parent's name in front: "Door" becomes
// "Frame/Door", then "House/Frame/Door". A root gives just its own name.
std::string PathOf(const engine::GameObject& object) {
    std::string path = object.name();
    for (const engine::GameObject* p = object.parent(); p != nullptr; p = p->parent()) {
        path = p->name() + "/" + path;
    }
    return path;
}

// Every event channel that `value` names, wherever it sits (a field, a list, a designer call's
// argument).
void ChannelsIn(const engine::Value& value, std::vector<const GameEvent*>& out) {
    // Recursion follows containers only. A referenced object is tested but its own fields are not
    // entered, so references that form a cycle cannot make this loop.
    switch (value.kind()) {
        case engine::Value::Kind::ObjectRef:
            // The cast gives null for an empty reference and for an object of another type, so
            // both are passed over.
            if (const auto* channel = dynamic_cast<const GameEvent*>(value.AsRef()))
                out.push_back(channel);
            break;
        case engine::Value::Kind::Array:
            for (const engine::Value& item : value.AsArray())
                ChannelsIn(item, out);
            break;
        case engine::Value::Kind::Map:
            for (const auto& [key, item] : value.AsMap())
                ChannelsIn(item, out);
            break;
        default:
            break;
    }
}

// Where a scene raises and listens to each event channel: a listener's channel is listened to;
// a channel named anywhere else (a raiser's designer field, an invoker's call) is raised.
struct Wiring {
    // Each channel maps to the path of the first object found for it; later finds do not replace
    // it.
    std::map<const GameEvent*, std::string> raisedAt;
    std::map<const GameEvent*, std::string> listenedAt;
};

// Visits the object before its children, so the first place recorded for a channel is the earliest
// in hierarchy order. The same Wiring must be passed through the whole scene, since a raiser and
// its listener may sit under different roots.
void CollectWiring(const engine::GameObject& object, Wiring& wiring) {
    for (const auto& component : object.components()) {
        // The hooks of the states an animator plays raise channels of their own.
        if (const auto* animator = dynamic_cast<const engine::Animator*>(component.get());
            animator != nullptr && animator->controller() != nullptr) {
            std::vector<const GameEvent*> channels;
            for (const engine::AnimatorControllerLayer& layer : animator->controller()->layers)
                for (const engine::AnimatorState& state : layer.states)
                    for (const engine::StateHookSpec& hook : state.hooks)
                        for (const auto& [field, value] : hook.fields)
                            ChannelsIn(value, channels);
            // emplace leaves an existing entry alone, which is what keeps the first path.
            for (const GameEvent* channel : channels)
                wiring.raisedAt.emplace(channel, PathOf(object));
        }
        const engine::ClassInfo& info = component->GetClassInfo();
        const bool listener = dynamic_cast<const GameEventListener*>(component.get()) != nullptr;
        // Fields are read through reflection, so a new component type takes part without a change
        // here as long as its fields are listed in its class info.
        for (const auto& [owner, field] : info.AllFields()) {
            std::vector<const GameEvent*> channels;
            ChannelsIn(field->extract(owner->SelfOf(component.get())), channels);
            // Only the listener's field called "Event" counts as listening. A listener whose
            // "Event" is A and whose response passes B as an argument listens to A and raises B.
            // Renaming that field would turn listeners into raisers here.
            auto& where = listener && field->name == "Event" ? wiring.listenedAt : wiring.raisedAt;
            for (const GameEvent* channel : channels)
                where.emplace(channel, PathOf(object));
        }
    }
    for (const auto& child : object.children())
        CollectWiring(*child, wiring);
}

void CheckWiring(const engine::Scene& scene, const std::string& name,
                 std::vector<ContentValidator::Fault>& faults) {
    // Both maps must be complete before they are compared. With A and B raised and B and C
    // listened to, the first loop reports A, the second reports C, and B gives no fault.
    Wiring wiring;
    for (const auto& root : scene.roots())
        CollectWiring(*root, wiring);
    for (const auto& [channel, at] : wiring.raisedAt)
        if (!wiring.listenedAt.contains(channel))
            faults.push_back({name, at,
                              "event channel '" + channel->name() +
                                  "' is raised here and nothing in the scene listens to it"});
    for (const auto& [channel, at] : wiring.listenedAt)
        if (!wiring.raisedAt.contains(channel))
            faults.push_back({name, at,
                              "event channel '" + channel->name() +
                                  "' is listened to here and nothing in the scene raises it"});
}

void CheckObjects(const engine::Scene& scene, const std::string& name,
                  std::vector<ContentValidator::Fault>& faults) {
    for (const auto& root : scene.roots()) {
        for (BreakAnimation* animation : root->GetComponentsInChildren<BreakAnimation>(true)) {
            for (const BreakAnimation::SetUpFault& f : animation->FindSetUpFaults()) {
                // A fault tied to a part is reported at that part's object; one without a part
                // falls back to the object that holds the animation.
                const engine::GameObject& at =
                    f.part != nullptr ? *f.part->gameObject() : *animation->gameObject();
                faults.push_back({name, PathOf(at), f.message});
            }
        }
        for (auto* breakable :
             root->GetComponentsInChildren<Quillfence::Environment::Breakable>(true)) {
            if (breakable->GetComponent<MyOutline>() == nullptr) {
                faults.push_back({name, PathOf(*breakable->gameObject()),
                                  Quillfence::Environment::Breakable::kNoOutline});
            }
        }
    }
}

std::string Relative(const std::string& scene, const std::filesystem::path& assets) {
    // Purely textual, without touching the disk: "content/levels/a.scene" under "content" gives
    // "levels/a.scene". The path is kept as given when no relative form exists or when it would
    // climb out of the content folder.
    const std::filesystem::path rel = std::filesystem::path(scene).lexically_relative(assets);
    return rel.empty() || rel.native().starts_with("..") ? scene : rel.generic_string();
}

// Bit flags, so that both checks can be asked for as 1 | 2 = 3 and share one load of each scene.
enum Checks { kSetUp = 1, kWiring = 2 };

// Loads each scene once into a throwaway scene and runs the chosen checks on it; a scene that
// does not load is a set-up fault.
std::vector<ContentValidator::Fault> CheckScenes(const std::vector<std::string>& scenes,
                                                 const std::filesystem::path& assets, int checks) {
    // Stays empty when the caller already has a runtime. Otherwise it keeps the new one alive
    // until the function returns, past the last use of `db`.
    std::optional<engine::Runtime> own;
    if (!engine::Runtime::exists()) {
        // Set only when a runtime is made here, and before it is made. With an existing runtime
        // its database is used as it is, and `assets` serves only to shorten the names.
        engine::AssetDatabase::SetDefaultRoot(assets);
        own.emplace();
    }
    engine::AssetDatabase& db = engine::AssetDatabase::Current();
    std::vector<ContentValidator::Fault> faults;
    for (const std::string& path : scenes) {
        const std::string name = Relative(path, assets);
        // Declared inside the loop so that every path starts with an empty scene and nothing
        // carries over into the next check.
        engine::Scene scratch("Validation", -1, path);
        try {
            db.BuildScene(path, scratch);
        } catch (const std::exception& e) {
            // A failed load leaves the object path empty, which Describe relies on. With wiring
            // alone the scene is skipped silently, and either way the remaining scenes are still
            // checked.
            if (checks & kSetUp)
                faults.push_back({name, "", e.what()});
            continue;
        }
        if (checks & kSetUp)
            CheckObjects(scratch, name, faults);
        if (checks & kWiring)
            CheckWiring(scratch, name, faults);
    }
    return faults;
}

}  // namespace

std::vector<ContentValidator::Fault> ContentValidator::Check(const std::vector<std::string>& scenes,
                                                             const std::filesystem::path& assets) {
    return CheckScenes(scenes, assets, kSetUp);
}

std::vector<ContentValidator::Fault> ContentValidator::CheckWiring(
    const std::vector<std::string>& scenes, const std::filesystem::path& assets) {
    return CheckScenes(scenes, assets, kWiring);
}

int ContentValidator::Run(const std::filesystem::path& assets, std::ostream& out) {
    std::vector<std::string> scenes;
    try {
        scenes = BuildList::Load(assets / "build_list.json");
    } catch (const std::exception& e) {
        out << e.what() << "\n";
        return 1;
    }
    // One pass with both flags loads each scene once; calling Check and then CheckWiring would
    // load it twice and list a scene's faults apart.
    const std::vector<Fault> faults = CheckScenes(scenes, assets, kSetUp | kWiring);
    for (const Fault& f : faults) {
        out << Describe(f) << "\n";
    }
    // The scene count is the length of the build list, so scenes that failed to load are included.
    out << scenes.size() << " scenes checked, " << faults.size()
        << (faults.size() == 1 ? " fault" : " faults") << "\n";
    return faults.empty() ? 0 : 1;
}

std::string ContentValidator::Describe(const Fault& fault) {
    // An empty object path marks a load error. For scene "a.scene", the message "a.scene: bad
    // value" is returned unchanged, while "bad value" becomes "a.scene: bad value".
    if (fault.object.empty()) {
        // Load errors name their file already.
        return fault.message.starts_with(fault.scene) ? fault.message
                                                      : fault.scene + ": " + fault.message;
    }
    return fault.scene + ": object '" + fault.object + "': " + fault.message;
}
