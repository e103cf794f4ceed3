#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

class Scene;

/// Progress of an asynchronous scene load: 0 -> 0.9 while loading, held at 0.9 until scene
/// activation is allowed, 1 when the new scene is active.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation() const { return allowActivation_; }
    void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }
    /// Non-empty when the load failed; the current scene then stays.
    const std::string& error() const { return error_; }
    int buildIndex() const { return buildIndex_; }

private:
    friend class Runtime;
    int buildIndex_ = -1;
    float progress_ = 0;
    bool done_ = false;
    bool allowActivation_ = true;
    std::string error_;
    std::unique_ptr<Scene> staged_;
    int stage_ = 0;
};

/// Builds the objects of the scene file `path` into `scene` (installed by engine/assets);
/// throws std::runtime_error with a message naming file, object, component and field.
using SceneLoader = std::function<void(const std::string& path, Scene& scene)>;

/// Scene loading by build index. Loads replace the current scene at the end of the frame.
class SceneManager {
public:
    static void SetBuildList(std::vector<std::string> scenePaths);
    static const std::vector<std::string>& buildList();
    static int sceneCountInBuildSettings();
    static void SetSceneLoader(SceneLoader loader);

    /// Switches to build index `index` at the end of this frame. An index outside the build
    /// list is refused with an error log line.
    static void LoadScene(int index);
    /// Loads build index `index` over the coming frames; see AsyncOperation.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int index);
    static Scene& GetActiveScene();
    /// A new empty scene made active at once (tests and tools).
    static Scene& CreateScene(std::string name);

    /// Fired after a loaded scene became active and its objects woke.
    static Event<Scene&>& sceneLoaded();
};

}  // namespace engine
