/*
 * Keeps a material's own property values in two short lists and answers reads from them first,
 * then from the shader's declared default, then with zero. Writes replace the matching entry or
 * append a new one. Callers can look up by name, or by an integer id from a process-wide table
 * guarded by a mutex; an entry learns its id at the first search by id and keeps it. Both routes
 * work on the same lists, so a value set by name is found by id and the reverse.
 */
#include "engine/render/Material.h"

#include <cmath>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/core/Registration.h"

namespace engine {

/// Shaders are written by name in material files; an unknown name is a load error.
template <>
struct FieldCodec<const Shader*> {
    // Throws before `out` is assigned, so a failed load leaves the previous shader pointer in
    // place.
    static void Read(const Shader*& out, const Value& v) {
        const Shader* found = Shader::Find(v.AsString());
        if (found == nullptr)
            throw std::runtime_error("unknown shader '" + v.AsString() + "'");
        out = found;
    }
    static Value Write(const Shader* in) { return Value(in->name()); }
};

// The id isn't registered as a field: ids follow the order of first use in a run, so a stored one
// could mean another property next time.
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

// Property names by id. A deque keeps each name where it is while later ones are added.
struct PropertyNames {
    // Guards both containers below. The map's keys are views into the strings of `names`, so those
    // strings must never move or be erased.
    std::mutex mutex;
    std::deque<std::string> names;
    std::unordered_map<std::string_view, int> ids;
};

PropertyNames& Names() {
    static PropertyNames table;
    return table;
}

// The returned reference outlives the lock because the deque never relocates its strings. An id
// that was never handed out, negative ones included, throws std::out_of_range.
const std::string& PropertyName(int id) {
    PropertyNames& table = Names();
    const std::lock_guard lock(table.mutex);
    return table.names.at(static_cast<size_t>(id));
}

template <class Entry>
const Entry* FindEntry(const std::vector<Entry>& list, int id) {
    for (const auto& e : list) {
        // Entries loaded from a file or added by name still have id -1. Resolving it here takes
        // the table's mutex, which is not recursive, so this search must not run with that mutex
        // held.
        if (e.id < 0)
            e.id = Material::PropertyToID(e.name);
        if (e.id == id)
            return &e;
    }
    return nullptr;
}

template <class Entry>
Entry* FindEntry(std::vector<Entry>& list, int id) {
    return const_cast<Entry*>(FindEntry(std::as_const(list), id));
}

}  // namespace

// Ids are positions in the deque: the first new name gets 0, the next 1, and a repeated name gets
// its earlier number.
int Material::PropertyToID(std::string_view property) {
    PropertyNames& table = Names();
    const std::lock_guard lock(table.mutex);
    if (const auto it = table.ids.find(property); it != table.ids.end())
        return it->second;
    const auto id = static_cast<int>(table.names.size());
    const std::string& name = table.names.emplace_back(property);
    // The key must view the stored string, not `property`, whose characters may be gone after the
    // call.
    table.ids.emplace(name, id);
    return id;
}

float Material::GetFloat(int id) const {
    if (const auto* e = FindEntry(floats_, id))
        return e->value;
    if (const auto* p = shader().FindFloat(PropertyName(id)))
        return p->defaultValue;
    return 0.0f;
}

void Material::SetFloat(int id, float value) {
    if (auto* e = FindEntry(floats_, id)) {
        e->value = value;
    } else {
        // Filling in the id now spares the next search by id a table lookup.
        floats_.push_back({PropertyName(id), value, id});
    }
}

Color Material::GetColor(int id) const {
    if (const auto* e = FindEntry(colors_, id))
        return e->value;
    if (const auto* p = shader().FindColor(PropertyName(id)))
        return p->defaultValue;
    return Color();
}

void Material::SetColor(int id, const Color& value) {
    if (auto* e = FindEntry(colors_, id)) {
        e->value = value;
    } else {
        colors_.push_back({PropertyName(id), value, id});
    }
}

Material::Material() : shader_(Shader::Find("Standard")) {
    SetName("Material");
}

// Delegating first gives the object a name and a shader, so the error from SetShader can name it.
Material::Material(std::string_view shaderName) : Material() {
    SetShader(shaderName);
}

Material::Material(const Material& source) : Object(), shader_(source.shader_) {
    CopyPropertiesFrom(source);
    SetName(source.name());
}

// Property values already set are kept, even those the new shader doesn't declare.
void Material::SetShader(std::string_view shaderName) {
    const Shader* found = Shader::Find(shaderName);
    if (found == nullptr) {
        throw std::invalid_argument("material '" + name() + "': unknown shader '" +
                                    std::string(shaderName) + "'");
    }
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
        floats_.push_back({std::string(property), value});
    }
}

int Material::GetInt(std::string_view property) const {
    // Rounds to nearest, halves away from zero: 2.9999 gives 3 where a plain cast would give 2,
    // and -2.5 gives -3.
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

bool Material::HasProperty(std::string_view property) const {
    return FindEntry(floats_, property) != nullptr || FindEntry(colors_, property) != nullptr ||
           shader().FindFloat(property) != nullptr || shader().FindColor(property) != nullptr;
}

// Replaces both lists whole, so values set only on this material are lost. Copied ids stay valid
// because they are shared by all materials.
void Material::CopyPropertiesFrom(const Material& source) {
    shader_ = source.shader_;
    renderQueue_ = source.renderQueue_;
    floats_ = source.floats_;
    colors_ = source.colors_;
}

int Material::renderQueue() const {
    // 0 counts as a set queue; only negative values fall through to the shader.
    return renderQueue_ >= 0 ? renderQueue_ : shader().renderQueue();
}

}  // namespace engine
