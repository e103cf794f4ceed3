#pragma once
#include <string>
#include <vector>

namespace engine {

/// A scene file that does not load, and why.
struct SceneProblem {
    std::string scene;
    /// The loader's message: file, object, component and field, then the reason.
    std::string message;
};

/// Checks scene files by loading each into a throwaway scene (nothing wakes, nothing stays).
class SceneValidator {
public:
    /// One problem per scene of `scenes` that fails to load, in list order; empty when all
    /// load. Uses the current runtime's asset database, or a runtime of its own when none
    /// exists (its database reads from AssetDatabase::defaultRoot()).
    static std::vector<SceneProblem> Validate(const std::vector<std::string>& scenes);
};

}  // namespace engine
