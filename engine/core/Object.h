#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class ClassInfo;
class GameObject;
class Transform;
struct Vector3;
struct Quaternion;

/// Shared between an object and every handle to it; `alive` turns false when it is destroyed.
struct ObjectControl {
    class Object* object = nullptr;
    bool alive = true;
};

/// Thrown when code reaches through a handle whose object is missing or destroyed.
class NullReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Base of every scene object, component and asset.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name);
    uint64_t instanceId() const { return id_; }
    const std::shared_ptr<ObjectControl>& control() const { return control_; }
    bool alive() const { return control_->alive; }
    /// True once Destroy was called and the object waits for the end of the frame.
    bool isPendingDestroy() const { return pendingDestroy_; }

    /// The registered class of this object (the nearest registered base for unregistered ones).
    virtual const ClassInfo& GetClassInfo() const;

    /// Destroys `object` at the end of the frame, or `delaySeconds` of game time later.
    /// A null or already destroyed object is ignored.
    static void Destroy(Object* object, float delaySeconds = 0.0f);
    /// Destroys `object` now: its handles test false on return.
    static void DestroyImmediate(Object* object);

    /// Deep-copies `original` with its children and components; references inside the copy
    /// point into the copy. The copy goes under `parent` (or the active scene's roots).
    static GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr,
                                   bool instantiateInWorldSpace = false);
    static GameObject* Instantiate(const GameObject* original, const Vector3& position,
                                   const Quaternion& rotation, Transform* parent = nullptr);
    /// Copies the component's object and returns the matching component of the copy.
    template <class T>
    requires(!std::is_same_v<T, GameObject>) static T* Instantiate(const T* original,
                                                                   Transform* parent = nullptr);

    /// Moves the root of `object` to the scene that survives scene loads.
    static void DontDestroyOnLoad(Object* object);

    template <class T>
    static T* FindObjectOfType(bool includeInactive = false);
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

protected:
    /// Tears the object down and frees it; called once by DestroyImmediate.
    virtual void DestroyNow();
    /// Marks the object dead so every handle tests false.
    void MarkDead() { control_->alive = false; }

private:
    friend class Runtime;
    std::string name_;
    uint64_t id_;
    std::shared_ptr<ObjectControl> control_;
    bool pendingDestroy_ = false;
};

namespace detail {
template <class T>
Object* AsObject(T* p) {
    if constexpr (std::is_base_of_v<Object, T>)
        return static_cast<Object*>(const_cast<std::remove_const_t<T>*>(p));
    else
        return dynamic_cast<Object*>(const_cast<std::remove_const_t<T>*>(p));
}
[[noreturn]] void ThrowNullReference(const char* typeName);
}  // namespace detail

/// Weak handle. Tests false once its object is destroyed and never dangles; `->` on a missing
/// object throws NullReferenceError (logged by the frame loop like any callback failure).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) { Reset(object); }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) { Reset(other.get()); }

    T* get() const { return control_ && control_->alive ? object_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    void Reset(T* object = nullptr) {
        object_ = object;
        Object* o = object ? detail::AsObject(object) : nullptr;
        control_ = o ? o->control() : nullptr;
    }
    /// True when the handle was set to an object that is gone now ("missing" rather than "none").
    bool isMissing() const { return control_ && !control_->alive; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    T* Checked() const {
        T* p = get();
        if (p == nullptr)
            detail::ThrowNullReference(typeid(T).name());
        return p;
    }
    std::shared_ptr<ObjectControl> control_;
    T* object_ = nullptr;
};

/// True when `object` is non-null and not destroyed; the engine's object test for raw pointers.
template <class T>
bool IsAlive(const T* object) {
    return object != nullptr && detail::AsObject(object)->alive();
}

}  // namespace engine
