/*
 * Stores a material as a shader pointer plus two name/value lists that override the shader's
 * defaults. Reads try the material's own entry first, then the shader's declaration, then zero;
 * writes touch the lists alone, so the shared shader is never altered. The reflection blocks at
 * the top save and load the same private fields, with the shader written as its name.
 */
#include "engine/render/Material.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/Registration.h"

namespace engine {

/// Shaders are written by name in material files; an unknown name is a load error.
template <>
struct FieldCodec<const Shader*> {
    // Assigns only after the lookup succeeds, so a failed load leaves the field as it was.
    static void Read(const Shader*& out, const Value& v) {
        const Shader* found = Shader::Find(v.AsString());
        if (found == nullptr)
            throw std::runtime_error("unknown shader '" + v.AsString() + "'");
        out = found;
    }
    static Value Write(const Shader* in) { return Value(in->name()); }
};

HS_DEFINE_STRUCT(MaterialFloat) {
    c.Field("name", &MaterialFloat::name).Field("value", &MaterialFloat::value);
}
HS_DEFINE_STRUCT(MaterialColor) {
    c.Field("name", &MaterialColor::name).Field("value", &MaterialColor::value);
}

HS_DEFINE(Material, "Material") {
    c.Field("shader", &Material::shader_)
        .Field("renderQueue", &Material::renderQueue_)
        .Field("floats", &Material::floats_)
        .Field("colors", &Material::colors_);
}

namespace {

template <class Entry>
Entry* FindEntry(std::vector<Entry>& list, std::string_view name) {
    // A linear scan in which the first match wins: should loaded data hold a name twice, the later
    // entry is ignored by reads and writes alike.
    for (auto& e : list) {
        if (e.name == name)
            return &e;
    }
    return nullptr;
}

template <class Entry>
const Entry* FindEntry(const std::vector<Entry>& list, std::string_view name) {
    for (const auto& e : list) {
        if (e.name == name)
            return &e;
    }
    return nullptr;
}

}  // namespace

Material::Material() : shader_(Shader::Find("Standard")) {
    SetName("Material");
}

Material::Material(std::string_view shaderName) : Material() {
    SetShader(shaderName);
}

// Sets the shader directly instead of delegating to Material(), which avoids a needless lookup of
// "Standard".
Material::Material(const Material& source) : Object(), shader_(source.shader_) {
    CopyPropertiesFrom(source);
    SetName(source.name());
}

void Material::SetShader(std::string_view shaderName) {
    const Shader* found = Shader::Find(shaderName);
    if (found == nullptr) {
        throw std::invalid_argument("material '" + name() + "': unknown shader '" +
                                    std::string(shaderName) + "'");
    }
    // Stored values are kept across a shader change, including those the new shader doesn't
    // declare.
    shader_ = found;
}

float Material::GetFloat(std::string_view property) const {
    if (const auto* e = FindEntry(floats_, property))
        return e->value;
    if (const auto* p = shader().FindFloat(property))
        return p->defaultValue;
    return 0.0f;
}

void Material::SetFloat(std::string_view property, float value) {
    if (auto* e = FindEntry(floats_, property)) {
        e->value = value;
    } else {
        // Appending may reallocate the list, so don't hold pointers to entries of floats() across
        // a set.
        floats_.push_back({std::string(property), value});
    }
}

int Material::GetInt(std::string_view property) const {
    // Integers are stored as floats, so this rounds to nearest with halves away from zero: 2.5
    // gives 3 and -2.5 gives -3.
    return static_cast<int>(std::lround(GetFloat(property)));
}

Color Material::GetColor(std::string_view property) const {
    if (const auto* e = FindEntry(colors_, property))
        return e->value;
    if (const auto* p = shader().FindColor(property))
        return p->defaultValue;
    return Color();
}

void Material::SetColor(std::string_view property, const Color& value) {
    if (auto* e = FindEntry(colors_, property)) {
        e->value = value;
    } else {
        colors_.push_back({std::string(property), value});
    }
}

// Floats and colours live in separate lists, so one name may exist as both; either kind counts
// here.
bool Material::HasProperty(std::string_view property) const {
    return FindEntry(floats_, property) != nullptr || FindEntry(colors_, property) != nullptr ||
           shader().FindFloat(property) != nullptr || shader().FindColor(property) != nullptr;
}

void Material::CopyPropertiesFrom(const Material& source) {
    shader_ = source.shader_;
    renderQueue_ = source.renderQueue_;
    floats_ = source.floats_;
    colors_ = source.colors_;
}

int Material::renderQueue() const {
    // Zero is a queue of its own; only negative values fall through to the shader.
    return renderQueue_ >= 0 ? renderQueue_ : shader().renderQueue();
}

}  // namespace engine
