// Lets animation clips drive UI values: a graphic's colour ("color.a" fades it), a rect's
// anchored position, a canvas group's alpha.
#include "engine/animation/AnimationProperties.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Points `out` at the object's T, or returns false and leaves it untouched when there is none. The
// target travels as a void pointer, so the read and write lambdas must cast it back to exactly the
// T named here.
template <class T>
bool BindTo(GameObject& object, AnimatedProperty& out) {
    T* component = object.GetComponent<T>();
    if (component == nullptr)
        return false;
    out.owner = component;
    out.target = component;
    return true;
}

// The registrations run as a side effect of initialising this constant.
const bool kRegistered = [] {
    AnimationPropertyType color;
    color.name = "color";
    // The order of these names is the order of the slots in v: r is v[0] and a is v[3].
    color.components = {"r", "g", "b", "a"};
    color.bind = [](GameObject& object, AnimatedProperty& out) {
        if (!BindTo<Graphic>(object, out))
            return false;
        out.read = [](void* t, float* v) {
            const Color& c = static_cast<Graphic*>(t)->color();
            v[0] = c.r, v[1] = c.g, v[2] = c.b, v[3] = c.a;
        };
        // Writes all four channels at once, so v needs valid values for the others even when a
        // clip animates only one.
        out.write = [](void* t, const float* v) {
            static_cast<Graphic*>(t)->SetColor(Color(v[0], v[1], v[2], v[3]));
        };
        return true;
    };
    AnimationProperties::Register(std::move(color));

    AnimationPropertyType anchored;
    anchored.name = "anchoredPosition";
    anchored.components = {"x", "y"};
    anchored.bind = [](GameObject& object, AnimatedProperty& out) {
        if (!BindTo<RectTransform>(object, out))
            return false;
        out.read = [](void* t, float* v) {
            Vector2 p = static_cast<RectTransform*>(t)->anchoredPosition();
            v[0] = p.x, v[1] = p.y;
        };
        // Both coordinates are replaced together, so v[0] and v[1] must both be filled.
        out.write = [](void* t, const float* v) {
            static_cast<RectTransform*>(t)->SetAnchoredPosition(Vector2(v[0], v[1]));
        };
        return true;
    };
    AnimationProperties::Register(std::move(anchored));

    AnimationPropertyType alpha;
    // A single value without named components: read and write touch v[0] alone.
    alpha.name = "alpha";
    alpha.bind = [](GameObject& object, AnimatedProperty& out) {
        if (!BindTo<CanvasGroup>(object, out))
            return false;
        out.read = [](void* t, float* v) { v[0] = static_cast<CanvasGroup*>(t)->alpha(); };
        out.write = [](void* t, const float* v) { static_cast<CanvasGroup*>(t)->SetAlpha(v[0]); };
        return true;
    };
    AnimationProperties::Register(std::move(alpha));
    return true;
}();

}  // namespace
}  // namespace engine
