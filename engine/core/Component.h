#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace engine {

class GameObject;
class Transform;

/// Something attached to a GameObject. Engine components (colliders, renderers) join and leave
/// their worlds from the lifecycle calls; game behaviours derive from Behaviour.
class Component : public Object {
    HS_OBJECT(Component, Object)

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    /// Components without an enabled switch (Transform) ignore SetEnabled.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    /// Called once, when the object is first active (at load, instantiation or activation).
    virtual void Awake() {}
    /// Called when the component becomes enabled in an active object.
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    /// Called when destroyed, if Awake ran.
    virtual void OnDestroy() {}
    /// Called after the object's parent changed.
    virtual void OnTransformParentChanged() {}

    /// Copies state that is not in designer fields from `source` (a component of the same type)
    /// when an object is instantiated. Fields are copied separately.
    virtual void CopyFrom(const Component& source) { (void)source; }

protected:
    void DestroyNow() override;
    /// Set by components whose enabled switch does nothing (Transform).
    bool fixedEnabled_ = false;

private:
    friend class GameObject;
    friend class Runtime;
    friend struct ObjectCloner;
    friend struct ComponentInit;
    GameObject* gameObject_ = nullptr;
    Component* (*factory_)() = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
};

}  // namespace engine
