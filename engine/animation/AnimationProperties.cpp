/*
 * Keeps the table of properties that curves can animate and translates a curve's property name
 * into an entry of it. Each entry can bind itself to an object, which yields a target pointer and
 * a pair of plain functions that copy its numbers to and from a float array. The transform and
 * active-state entries are created when the table is first used, and Register adds to them or
 * replaces them. Entries stay at a fixed address, so callers can hold on to the pointers that Find
 * and Resolve return.
 */
#include "engine/animation/AnimationProperties.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// The accessors are template arguments because the read and write lambdas must become plain
// function pointers, which is possible only if they capture nothing.
template <Vector3 (*Get)(const Transform&), void (*Set)(Transform&, const Vector3&)>
AnimationPropertyType VectorProperty(const char* name) {
    AnimationPropertyType t;
    t.name = name;
    t.components = {"x", "y", "z"};
    t.bind = [](GameObject& object, AnimatedProperty& out) {
        out.owner = object.transform();
        // The target loses its type here; read and write cast it back to exactly the Transform
        // pointer stored on this line.
        out.target = object.transform();
        out.read = [](void* target, float* v) {
            const Vector3 p = Get(*static_cast<Transform*>(target));
            v[0] = p.x, v[1] = p.y, v[2] = p.z;
        };
        out.write = [](void* target, const float* v) {
            Set(*static_cast<Transform*>(target), Vector3(v[0], v[1], v[2]));
        };
        return true;
    };
    return t;
}

Vector3 GetLocalPosition(const Transform& t) {
    return t.localPosition();
}
void SetLocalPosition(Transform& t, const Vector3& v) {
    t.SetLocalPosition(v);
}
Vector3 GetLocalScale(const Transform& t) {
    return t.localScale();
}
void SetLocalScale(Transform& t, const Vector3& v) {
    t.SetLocalScale(v);
}

std::vector<std::unique_ptr<AnimationPropertyType>> MakeBuiltIns() {
    std::vector<std::unique_ptr<AnimationPropertyType>> types;
    types.push_back(std::make_unique<AnimationPropertyType>(
        VectorProperty<GetLocalPosition, SetLocalPosition>("localPosition")));
    types.push_back(std::make_unique<AnimationPropertyType>(
        VectorProperty<GetLocalScale, SetLocalScale>("localScale")));

    auto rotation = std::make_unique<AnimationPropertyType>();
    rotation->name = "localEulerAngles";
    rotation->components = {"x", "y", "z"};
    // Curves address three angles, but read and write below exchange four quaternion values, so
    // the buffers passed to them need room for four.
    rotation->rotation = true;
    rotation->bind = [](GameObject& object, AnimatedProperty& out) {
        out.owner = object.transform();
        out.target = object.transform();
        out.read = [](void* target, float* v) {
            const Quaternion q = static_cast<Transform*>(target)->localRotation();
            v[0] = q.x, v[1] = q.y, v[2] = q.z, v[3] = q.w;
        };
        out.write = [](void* target, const float* v) {
            static_cast<Transform*>(target)->SetLocalRotation(Quaternion(v[0], v[1], v[2], v[3]));
        };
        return true;
    };
    types.push_back(std::move(rotation));

    auto active = std::make_unique<AnimationPropertyType>();
    active->name = "activeSelf";
    // No component names are set, so curves refer to this by its bare name and it counts as one
    // value.
    active->bind = [](GameObject& object, AnimatedProperty& out) {
        out.owner = &object;
        out.target = &object;
        out.read = [](void* target, float* v) {
            v[0] = static_cast<GameObject*>(target)->activeSelf() ? 1.0f : 0.0f;
        };
        out.write = [](void* target, const float* v) {
            auto* go = static_cast<GameObject*>(target);
            // Blending can produce values between 0 and 1, such as 0.3 (off) or 0.7 (on).
            const bool on = v[0] > 0.5f;
            // The pose writes each frame; SetActive is called only when the state really changes.
            if (go->activeSelf() != on)
                go->SetActive(on);
        };
        return true;
    };
    types.push_back(std::move(active));
    return types;
}

// A static inside the function is built on first call, so Register also works from another file's
// static initialisation. Holding entries by unique_ptr keeps their addresses when the vector
// grows.
std::vector<std::unique_ptr<AnimationPropertyType>>& Registry() {
    static std::vector<std::unique_ptr<AnimationPropertyType>> types = MakeBuiltIns();
    return types;
}

}  // namespace

void AnimationProperties::Register(AnimationPropertyType type) {
    // An existing entry is overwritten in place, so pointers already held stay valid and see the
    // new definition.
    for (auto& t : Registry()) {
        if (t->name == type.name) {
            *t = std::move(type);
            return;
        }
    }
    Registry().push_back(std::make_unique<AnimationPropertyType>(std::move(type)));
}

const AnimationPropertyType* AnimationProperties::Find(std::string_view name) {
    for (auto& t : Registry())
        if (t->name == name)
            return t.get();
    return nullptr;
}

// When it returns false, `type` and `component` are left as they were.
bool AnimationProperties::Resolve(std::string_view property, const AnimationPropertyType*& type,
                                  int& component) {
    // A bare name is accepted only for a type without components; "localPosition" by itself falls
    // through and fails for want of a dot.
    if (const AnimationPropertyType* whole = Find(property); whole && whole->components.empty()) {
        type = whole;
        component = 0;
        return true;
    }
    // Splitting at the last dot lets a type's own name contain dots: "a.b.x" looks for type "a.b"
    // and component "x".
    const size_t dot = property.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    const AnimationPropertyType* t = Find(property.substr(0, dot));
    if (t == nullptr)
        return false;
    const std::string_view part = property.substr(dot + 1);
    for (size_t i = 0; i < t->components.size(); ++i) {
        if (t->components[i] == part) {
            type = t;
            component = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

}  // namespace engine
