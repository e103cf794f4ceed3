/*
 * Keeps the owning list of a scene's root objects; TakeRoot followed by AddRoot on another scene
 * moves a whole tree without destroying it.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex, std::string path)
    : name_(std::move(name)), buildIndex_(buildIndex), path_(std::move(path)) {}

// Defined here because destroying roots_ needs the full GameObject type, which the header only
// declares.
Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (const auto& r : roots_)
        out.push_back(r.get());
    return out;
}

void Scene::AddRoot(std::unique_ptr<GameObject> object) {
    object->parent_ = nullptr;
    object->SetSceneRecursive(this);
    roots_.push_back(std::move(object));
    GameObject::HierarchyChanged();
}

// Returns null when the object is not a root here. Its scene pointer stays unchanged until AddRoot
// sets it.
std::unique_ptr<GameObject> Scene::TakeRoot(GameObject* object) {
    auto it = std::find_if(roots_.begin(), roots_.end(),
                           [object](const auto& r) { return r.get() == object; });
    if (it == roots_.end())
        return nullptr;
    auto owned = std::move(*it);
    roots_.erase(it);
    GameObject::HierarchyChanged();
    return owned;
}

}  // namespace engine
