#include "engine/render/Shader.h"

namespace engine {

Shader::Shader(std::string name, Program program, int queue, bool blended, bool castsShadows,
               std::vector<FloatProperty> floats, std::vector<ColorProperty> colors)
    : name_(std::move(name)),
      program_(program),
      queue_(queue),
      blended_(blended),
      castsShadows_(castsShadows),
      floats_(std::move(floats)),
      colors_(std::move(colors)) {}

const std::vector<Shader>& Shader::All() {
    // "_ZTest" 4 is less-or-equal, the usual depth test.
    static const std::vector<Shader> shaders = {
        Shader("Standard", Program::Lit, kQueueOpaque, false, true, {{"_ZTest", 4}},
               {{"_Color", Color::white}}),
        Shader("Transparent", Program::Lit, kQueueTransparent, true, false, {{"_ZTest", 4}},
               {{"_Color", Color::white}}),
        Shader("Unlit", Program::Unlit, kQueueOpaque, false, true, {{"_ZTest", 4}},
               {{"_Color", Color::white}}),
        Shader("Unlit/Transparent", Program::Unlit, kQueueTransparent, true, false, {{"_ZTest", 4}},
               {{"_Color", Color::white}}),
        Shader("Outline/Mask", Program::OutlineMask, kQueueOutlineMask, false, false,
               {{"_ZTest", 4}}, {}),
        Shader("Outline/Fill", Program::OutlineFill, kQueueOutlineFill, true, false,
               {{"_ZTest", 4}, {"_OutlineWidth", 2}}, {{"_OutlineColor", Color::white}}),
        Shader("Particles", Program::Particles, kQueueTransparent, true, false, {{"_ZTest", 4}},
               {{"_Color", Color::white}}),
    };
    return shaders;
}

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
