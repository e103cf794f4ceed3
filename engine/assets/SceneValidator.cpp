/*
 * Test-loads scene files one after another and collects the message of each failure instead of
 * stopping at the first.
 */
#include "engine/assets/SceneValidator.h"

#include <exception>
#include <optional>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace engine {

std::vector<SceneProblem> SceneValidator::Validate(const std::vector<std::string>& scenes) {
    std::optional<Runtime> own;
    // The fallback runtime has to exist before Current() is called. Declared first, it is also
    // destroyed after the scratch scenes.
    if (!Runtime::exists())
        own.emplace();
    AssetDatabase& db = AssetDatabase::Current();
    std::vector<SceneProblem> problems;
    for (const std::string& path : scenes) {
        Scene scratch("Validation", -1, path);
        try {
            db.BuildScene(path, scratch);
        } catch (const std::exception& e) {
            problems.push_back({path, e.what()});
        }
    }
    return problems;
}

}  // namespace engine
