/*
 * Builds the fixed table of built-in shaders and answers lookups by shader or property name. All
 * fills the table on first use from Desc values; Find and the two property searches then walk
 * their lists in order and return pointers into them. Those pointers stay valid between calls
 * because the table is a const static that is not changed once built.
 */
#include "engine/render/Shader.h"

namespace engine {

// Takes the Desc by value so that its name and property lists can be moved into the shader instead
// of copied again.
Shader::Shader(Desc desc)
    : name_(std::move(desc.name)),
      program_(desc.program),
      queue_(desc.queue),
      blended_(desc.blended),
      castsShadows_(desc.castsShadows),
      twoSided_(desc.twoSided),
      floats_(std::move(desc.floats)),
      colors_(std::move(desc.colors)) {}

const std::vector<Shader>& Shader::All() {
    // The lambda runs once, on the first call, and C++ guards that initialisation against
    // concurrent callers.
    static const std::vector<Shader> shaders = [] {
        // "_ZTest" 4 is less-or-equal, the usual depth test.
        const std::vector<FloatProperty> depth = {{"_ZTest", 4}};
        const std::vector<ColorProperty> color = {{"_Color", Color::white}};
        // Fields left out of a Desc keep their defaults, so "Standard" is Lit, in queue 2000,
        // unblended and one-sided. Those that are given must follow the order in which Desc
        // declares them, or the code does not compile.
        return std::vector<Shader>{
            Shader({.name = "Standard", .castsShadows = true, .floats = depth, .colors = color}),
            Shader({.name = "Transparent",
                    .queue = kQueueTransparent,
                    .blended = true,
                    .floats = depth,
                    .colors = color}),
            Shader({.name = "Unlit",
                    .program = Program::Unlit,
                    .castsShadows = true,
                    .floats = depth,
                    .colors = color}),
            Shader({.name = "Unlit/Transparent",
                    .program = Program::Unlit,
                    .queue = kQueueTransparent,
                    .blended = true,
                    .floats = depth,
                    .colors = color}),
            Shader({.name = "Sprites",
                    .program = Program::Unlit,
                    .queue = kQueueTransparent,
                    .blended = true,
                    .twoSided = true,
                    .floats = depth,
                    .colors = color}),
            Shader({.name = "Outline/Mask",
                    .program = Program::OutlineMask,
                    .queue = kQueueOutlineMask,
                    .twoSided = true,
                    .floats = depth,
                    .colors = {}}),
            Shader({.name = "Outline/Fill",
                    .program = Program::OutlineFill,
                    .queue = kQueueOutlineFill,
                    .blended = true,
                    .twoSided = true,
                    .floats = {{"_ZTest", 4}, {"_OutlineWidth", 2}},
                    .colors = {{"_OutlineColor", Color::white}}}),
            Shader({.name = "Particles",
                    .program = Program::Particles,
                    .queue = kQueueTransparent,
                    .blended = true,
                    .twoSided = true,
                    .floats = depth,
                    .colors = color}),
        };
    }();
    return shaders;
}

// The match is exact and case-sensitive, so "standard" gives null.
const Shader* Shader::Find(std::string_view name) {
    for (const auto& shader : All()) {
        if (shader.name() == name)
            return &shader;
    }
    return nullptr;
}

const Shader::FloatProperty* Shader::FindFloat(std::string_view property) const {
    for (const auto& p : floats_) {
        if (p.name == property)
            return &p;
    }
    return nullptr;
}

const Shader::ColorProperty* Shader::FindColor(std::string_view property) const {
    for (const auto& p : colors_) {
        if (p.name == property)
            return &p;
    }
    return nullptr;
}

}  // namespace engine
