#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/math/Color.h"
#include "engine/render/Shader.h"

namespace engine {

/// A named float property value of a material.
struct MaterialFloat {
    HS_STRUCT(MaterialFloat)
    std::string name;
    float value = 0.0f;
    // Material::PropertyToID(name), looked up at the first search by id.
    mutable int id = -1;
};

/// A named colour property value of a material.
struct MaterialColor {
    HS_STRUCT(MaterialColor)
    std::string name;
    Color value;
    // Material::PropertyToID(name), looked up at the first search by id.
    mutable int id = -1;
};

/// How a surface is drawn: a built-in shader (by name) and the values of its named float and
/// colour properties. Renderers share material assets; a renderer's instance copy (see
/// Renderer::material) belongs to that renderer alone.
class Material : public Object {
    HS_OBJECT(Material, Object)

    /// A "Standard" material.
    Material();
    /// Throws std::invalid_argument for an unknown shader name.
    explicit Material(std::string_view shaderName);
    /// A separate material with the same name, shader, queue and property values.
    explicit Material(const Material& source);
    Material& operator=(const Material&) = delete;

    const Shader& shader() const { return *shader_; }
    const std::string& shaderName() const { return shader_->name(); }
    /// Throws std::invalid_argument naming the material for an unknown shader.
    void SetShader(std::string_view shaderName);

    /// The value set on this material, else the shader's default, else 0.
    float GetFloat(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    int GetInt(std::string_view property) const;
    void SetInt(std::string_view property, int value) {
        SetFloat(property, static_cast<float>(value));
    }
    /// The value set on this material, else the shader's default, else (0, 0, 0, 0).
    Color GetColor(std::string_view property) const;
    void SetColor(std::string_view property, const Color& value);
    /// The main colour, "_Color".
    Color color() const { return GetColor("_Color"); }
    void SetColor(const Color& value) { SetColor("_Color", value); }
    /// The number standing for a property name, the same for every material for the whole run
    /// (>= 0). The by-id forms below skip comparing names, for values set or read every frame.
    static int PropertyToID(std::string_view property);
    float GetFloat(int id) const;
    void SetFloat(int id, float value);
    Color GetColor(int id) const;
    void SetColor(int id, const Color& value);
    /// True when the property is set on this material or declared by its shader.
    bool HasProperty(std::string_view property) const;
    /// Copies the shader, queue and every property value of `source`.
    void CopyPropertiesFrom(const Material& source);

    /// Draw order group; the shader's unless set (a negative value restores the shader's).
    int renderQueue() const;
    void SetRenderQueue(int queue) { renderQueue_ = queue; }

    const std::vector<MaterialFloat>& floats() const { return floats_; }
    const std::vector<MaterialColor>& colors() const { return colors_; }

private:
    const Shader* shader_;  // never null
    int renderQueue_ = -1;
    std::vector<MaterialFloat> floats_;
    std::vector<MaterialColor> colors_;
};

}  // namespace engine
