#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

/// A built-in shader: how a material that names it is drawn. Shaders are fixed engine data;
/// materials pick one by name and carry its property values.
class Shader {
public:
    /// What the GL renderer runs for it.
    enum class Program { Lit, Unlit, OutlineMask, OutlineFill, Particles };

    struct FloatProperty {
        std::string name;
        float defaultValue;
    };
    struct ColorProperty {
        std::string name;
        Color defaultValue;
    };

    /// Queues: below 2500 opaque (front to back, batched), 2500 and up blended (back to front).
    static constexpr int kQueueOpaque = 2000;
    static constexpr int kQueueTransparent = 3000;
    static constexpr int kQueueOutlineMask = 3100;
    static constexpr int kQueueOutlineFill = 3110;
    static constexpr int kFirstBlendedQueue = 2500;

    /// "Standard" (lit, opaque, casts shadows), "Transparent" (lit, alpha-blended by the
    /// colour's alpha), "Unlit", "Unlit/Transparent", "Sprites" (unlit, blended, two-sided),
    /// "Outline/Mask" and "Outline/Fill" (the
    /// outline pair: "_OutlineColor", "_OutlineWidth" in thousandths of the view height,
    /// "_ZTest" as a depth comparison 1..8 where 8 is always), "Particles" (alpha-blended
    /// round sprites). Null for an unknown name.
    static const Shader* Find(std::string_view name);
    /// Every built-in shader, in a fixed order.
    static const std::vector<Shader>& All();

    const std::string& name() const { return name_; }
    Program program() const { return program_; }
    int renderQueue() const { return queue_; }
    bool blended() const { return blended_; }
    bool castsShadows() const { return castsShadows_; }
    /// Back faces are drawn too.
    bool twoSided() const { return twoSided_; }
    const std::vector<FloatProperty>& floatProperties() const { return floats_; }
    const std::vector<ColorProperty>& colorProperties() const { return colors_; }
    /// Null when the shader declares no such property.
    const FloatProperty* FindFloat(std::string_view property) const;
    const ColorProperty* FindColor(std::string_view property) const;

    /// What a built-in shader is made of.
    struct Desc {
        std::string name;
        Program program = Program::Lit;
        int queue = kQueueOpaque;
        bool blended = false;
        bool castsShadows = false;
        bool twoSided = false;
        std::vector<FloatProperty> floats;
        std::vector<ColorProperty> colors;
    };
    explicit Shader(Desc desc);

private:
    std::string name_;
    Program program_;
    int queue_;
    bool blended_;
    bool castsShadows_;
    bool twoSided_;
    std::vector<FloatProperty> floats_;
    std::vector<ColorProperty> colors_;
};

}  // namespace engine
