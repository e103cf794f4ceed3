#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentCast.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

/// Creates components with their type's factory and tick mask recorded.
struct ComponentInit {
    template <class T>
    static Component* New() {
        T* c = new T();
        Prepare(c);
        return c;
    }
    template <class T>
    static void Prepare(T* c) {
        static_cast<Component*>(c)->factory_ = &New<T>;
        if constexpr (std::is_base_of_v<Behaviour, T>)
            static_cast<Behaviour*>(c)->callbacks_ = CallbackMaskOf<T>();
    }
};

/// A scene object: name, tag, layer, activity, a Transform and components. It owns its
/// children; the scene owns the roots.
class GameObject final : public Object {
    HS_OBJECT(GameObject, Object)

    /// A new active object at the origin, a root of the active scene.
    static GameObject* Create(std::string name = "GameObject");
    /// A new object in `scene` (a root, or under `parent`). Scene loaders and asset holders use
    /// this inside a Runtime::LifecycleHold.
    static GameObject* CreateIn(Scene& scene, std::string name, Transform* parent = nullptr);
    ~GameObject() override;

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    /// 0..31; anything else is refused with an error log line.
    int layer() const { return layer_; }
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    template <class T>
    T* AddComponent() {
        auto* c = static_cast<T*>(ComponentInit::New<T>());
        Attach(std::unique_ptr<Component>(c));
        return c;
    }
    /// Adds a component of a registered class (used by the scene loader).
    Component* AddComponent(const ClassInfo& type);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get()))
                return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get()))
                out.push_back(t);
        return out;
    }
    /// Depth first from this object; inactive objects are skipped unless asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_)
            return nullptr;
        if (auto* t = GetComponent<T>())
            return t;
        for (const auto& child : children_)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive))
                return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g != nullptr; g = g->parent_)
            if (auto* t = g->GetComponent<T>())
                return t;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    GameObject* parent() const { return parent_; }

    /// Active object by name, or by "a/b" path from a root. An answer is kept until an object is
    /// next added, removed, renamed, moved in the hierarchy or switched on or off.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    /// Every component of type T in the loaded scenes, scene order, depth first.
    template <class T>
    static std::vector<T*> FindAll(bool includeInactive);

    /// Calls a registered method by name on every behaviour of this object that has it.
    /// Returns how many were called.
    int SendMessage(std::string_view method, const Value* argument = nullptr);

protected:
    void DestroyNow() override;

private:
    friend class Transform;
    friend class Component;
    friend class Runtime;
    friend struct ObjectCloner;
    friend class Scene;
    friend class Object;
    GameObject();
    // Anything that can change what Find answers calls this.
    static void HierarchyChanged() { ++hierarchyRevision_; }
    static uint64_t hierarchyRevision_;
    static GameObject* FindUncached(std::string_view name);
    void Attach(std::unique_ptr<Component> component);
    void DetachComponent(Component* component);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_)
            return;
        for (const auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get()))
                out.push_back(t);
        for (const auto& child : children_)
            child->CollectInChildren<T>(out, includeInactive);
    }
    void SetSceneRecursive(Scene* scene);
    /// Recomputes activeInHierarchy below this object after a change, with the lifecycle calls.
    void UpdateHierarchyActive(bool parentActive);
    void ParentChanged();
    void DisableTree();

    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
};

// ---- templates of Component and Object that need GameObject ----

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return gameObject_->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

namespace detail {
/// Loaded scenes in search order: the active scene, then the others, the persistent one last.
std::vector<Scene*> SearchScenes();
}  // namespace detail

template <class T>
T* Object::FindObjectOfType(bool includeInactive) {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

template <class T>
requires(!std::is_same_v<T, GameObject>) T* Object::Instantiate(const T* original,
                                                                Transform* parent) {
    if (original == nullptr)
        return nullptr;
    const GameObject* source = original->gameObject();
    GameObject* copy = Instantiate(source, parent);
    const auto& from = source->components();
    for (size_t i = 0; i < from.size(); ++i)
        if (from[i].get() == original)
            return static_cast<T*>(copy->components()[i].get());
    return nullptr;
}

}  // namespace engine

#include "engine/core/Scene.h"

namespace engine {
template <class T>
std::vector<T*> GameObject::FindAll(bool includeInactive) {
    std::vector<T*> out;
    for (Scene* s : detail::SearchScenes())
        for (const auto& root : s->roots())
            root->CollectInChildren<T>(out, includeInactive);
    return out;
}

template <class T>
std::vector<T*> Object::FindObjectsOfType(bool includeInactive) {
    return GameObject::FindAll<T>(includeInactive);
}
}  // namespace engine
