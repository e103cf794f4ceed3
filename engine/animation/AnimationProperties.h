#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;

/// An animatable property found on one object: read and write its numbers.
struct AnimatedProperty {
    /// The component or object written; writes stop once it is destroyed.
    Ref<Object> owner;
    void* target = nullptr;
    /// Rotations move as a quaternion (x, y, z, w); others as their components.
    void (*read)(void* target, float* values) = nullptr;
    void (*write)(void* target, const float* values) = nullptr;
};

/// A kind of animatable property. Curves name it as "name.component" ("localPosition.x") or,
/// for single numbers, by name alone ("activeSelf").
struct AnimationPropertyType {
    std::string name;
    /// Component names, at most 4; empty for a single number.
    std::vector<std::string> components;
    /// Components are Euler degrees (x, y, z) blended as one rotation.
    bool rotation = false;
    /// Finds the property on `object`; false when the object lacks it (no such component).
    std::function<bool(GameObject& object, AnimatedProperty& out)> bind;

    int componentCount() const {
        return components.empty() ? 1 : static_cast<int>(components.size());
    }
};

/// The registry of animatable properties. The animation module registers the transform's
/// localPosition, localEulerAngles and localScale and the object's activeSelf; other modules
/// add their own (a UI graphic's colour, a rect transform's anchored position).
class AnimationProperties {
public:
    /// Adds or replaces the type of the same name.
    static void Register(AnimationPropertyType type);
    static const AnimationPropertyType* Find(std::string_view name);
    /// Splits a curve's property ("localPosition.x") into its type and component index.
    static bool Resolve(std::string_view property, const AnimationPropertyType*& type,
                        int& component);
};

}  // namespace engine
