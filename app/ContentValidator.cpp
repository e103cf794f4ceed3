/*
 * Builds scenes without playing them and reports their faults as text lines. Run reads the build
 * list and passes it to Check, which builds one scratch scene per path and has CheckObjects search
 * its tree; Describe words the result. A scene that fails to build adds a single fault without an
 * object, and the check goes on with the next scene.
 */
#include "app/ContentValidator.h"

#include <exception>
#include <optional>
#include <ostream>

#include "app/BuildList.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/destruction/BreakAnimation.h"
#include "game/destruction/Breakable.h"
#include "game/destruction/MyOutline.h"

namespace {

// Climbs the parents and puts each name in front, so the path reads from the root down. Siblings
// with the same name get the same path.
std::string PathOf(const engine::GameObject& object) {
    std::string path = object.name();
    for (const engine::GameObject* p = object.parent(); p != nullptr; p = p->parent()) {
        path = p->name() + "/" + path;
    }
    return path;
}

void CheckObjects(const engine::Scene& scene, const std::string& name,
                  std::vector<ContentValidator::Fault>& faults) {
    for (const auto& root : scene.roots()) {
        for (BreakAnimation* animation : root->GetComponentsInChildren<BreakAnimation>(true)) {
            for (const BreakAnimation::SetUpFault& f : animation->FindSetUpFaults()) {
                // A fault tied to a part is reported at the part's own object, the others at the
                // object that holds the animation.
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

// Works on the text of the paths alone. With assets /g/assets, /g/assets/scenes/boot.json becomes
// scenes/boot.json. A scene outside the folder, or an absolute scene with a relative `assets`, has
// no usable relative form and keeps its full path.
std::string Relative(const std::string& scene, const std::filesystem::path& assets) {
    const std::filesystem::path rel = std::filesystem::path(scene).lexically_relative(assets);
    return rel.empty() || rel.native().starts_with("..") ? scene : rel.generic_string();
}

}  // namespace

std::vector<ContentValidator::Fault> ContentValidator::Check(const std::vector<std::string>& scenes,
                                                             const std::filesystem::path& assets) {
    // Declared before the loop so that it outlives the scratch scenes. When a runtime already
    // exists, the default asset root is left as it is.
    std::optional<engine::Runtime> own;
    if (!engine::Runtime::exists()) {
        engine::AssetDatabase::SetDefaultRoot(assets);
        own.emplace();
    }
    engine::AssetDatabase& db = engine::AssetDatabase::Current();
    std::vector<Fault> faults;
    for (const std::string& path : scenes) {
        const std::string name = Relative(path, assets);
        // A new scene for each path, so nothing is carried from one check to the next. The index
        // -1 lies outside the build order, which starts at 0.
        engine::Scene scratch("Validation", -1, path);
        try {
            db.BuildScene(path, scratch);
        } catch (const std::exception& e) {
            faults.push_back({name, "", e.what()});
            // A scene that broke off while loading is not searched: what it lacks may just follow
            // from the load error.
            continue;
        }
        CheckObjects(scratch, name, faults);
    }
    return faults;
}

int ContentValidator::Run(const std::filesystem::path& assets, std::ostream& out) {
    std::vector<std::string> scenes;
    try {
        scenes = BuildList::Load(assets / "build_list.json");
    } catch (const std::exception& e) {
        out << e.what() << "\n";
        return 1;
    }
    const std::vector<Fault> faults = Check(scenes, assets);
    for (const Fault& f : faults) {
        out << Describe(f) << "\n";
    }
    out << scenes.size() << " scenes checked, " << faults.size()
        << (faults.size() == 1 ? " fault" : " faults") << "\n";
    return faults.empty() ? 0 : 1;
}

std::string ContentValidator::Describe(const Fault& fault) {
    if (fault.object.empty()) {
        // Load errors name their file already.
        return fault.message.starts_with(fault.scene) ? fault.message
                                                      : fault.scene + ": " + fault.message;
    }
    return fault.scene + ": object '" + fault.object + "': " + fault.message;
}
