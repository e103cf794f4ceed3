#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

/// A set of root objects loaded from one scene file (or made in code).
class Scene {
public:
    Scene(std::string name, int buildIndex, std::string path = {});
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    /// Index in the build list; -1 for scenes made in code and the persistent scene.
    int buildIndex() const { return buildIndex_; }
    const std::string& path() const { return path_; }
    bool isLoaded() const { return loaded_; }

    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    std::vector<GameObject*> GetRootGameObjects() const;
    int rootCount() const { return static_cast<int>(roots_.size()); }

    /// Takes ownership of a root object.
    void AddRoot(std::unique_ptr<GameObject> object);
    /// Gives up a root object (for re-parenting or moving between scenes).
    std::unique_ptr<GameObject> TakeRoot(GameObject* object);

private:
    friend class Runtime;
    friend class SceneManager;
    std::string name_;
    int buildIndex_;
    std::string path_;
    bool loaded_ = false;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace engine
