#pragma once

#include <functional>

namespace engine {

class Component;

/// How a fade reads and writes the alpha of one component.
struct AlphaAccess {
    void* target = nullptr;
    float (*get)(void* target) = nullptr;
    void (*set)(void* target, float alpha) = nullptr;
};

/// Component kinds whose colour alpha can be faded. Modules with such components (UI
/// graphics, sprite renderers) register them: `TweenAlphaTargets::Register<Image,
/// &GetAlpha, &SetAlpha>()`, or `RegisterColored<Image>()` when the alpha is the colour's.
class TweenAlphaTargets {
public:
    using Resolver = std::function<bool(Component& component, AlphaAccess& out)>;
    static void Add(Resolver resolver);
    /// Finds how to fade `component`; false when no registered kind matches.
    static bool Find(Component& component, AlphaAccess& out);

    template <class T, float (*Get)(const T&), void (*Set)(T&, float)>
    static void Register() {
        Add([](Component& c, AlphaAccess& out) {
            T* t = dynamic_cast<T*>(&c);
            if (t == nullptr)
                return false;
            out.target = t;
            out.get = [](void* p) { return Get(*static_cast<T*>(p)); };
            out.set = [](void* p, float a) { Set(*static_cast<T*>(p), a); };
            return true;
        });
    }

    /// Registers a kind whose alpha is its `color()`'s, written back through `SetColor`.
    template <class T>
    static void RegisterColored() {
        Register<T, &ColorAlpha<T>, &SetColorAlpha<T>>();
    }

private:
    template <class T>
    static float ColorAlpha(const T& t) {
        return t.color().a;
    }
    template <class T>
    static void SetColorAlpha(T& t, float alpha) {
        auto c = t.color();
        c.a = alpha;
        t.SetColor(c);
    }
};

}  // namespace engine
