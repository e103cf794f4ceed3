/*
 * Holds the table of classes by name and answers questions about a class by walking its base
 * pointers from the most derived class upwards. Registrar objects fill both during static
 * initialisation: a class is first named and linked to its base, then its fields and methods are
 * added. The walks end at Object, whose base is null.
 */
#include "engine/core/Reflection.h"

#include <algorithm>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Registration.h"

namespace engine {
namespace {
// Built on first use, since registrars in different source files run in no fixed order. The
// transparent comparator lets Find search with a string_view without building a string.
std::map<std::string, const ClassInfo*, std::less<>>& Registry() {
    static std::map<std::string, const ClassInfo*, std::less<>> registry;
    return registry;
}
}  // namespace

// Compares addresses, which works because ClassOf gives one ClassInfo per type. A class counts as
// its own kind.
bool ClassInfo::IsA(const ClassInfo& other) const {
    for (const ClassInfo* c = this; c != nullptr; c = c->base_)
        if (c == &other)
            return true;
    return false;
}

// The search starts at the most derived class, so a field there hides a base field of the same
// name. On a miss, owner is left untouched.
const FieldInfo* ClassInfo::FindField(std::string_view fieldName, const ClassInfo** owner) const {
    for (const ClassInfo* c = this; c != nullptr; c = c->base_) {
        for (const auto& f : c->fields_) {
            if (f.name == fieldName) {
                if (owner != nullptr)
                    *owner = c;
                return &f;
            }
        }
    }
    return nullptr;
}

const MethodInfo* ClassInfo::FindMethod(std::string_view methodName) const {
    for (const ClassInfo* c = this; c != nullptr; c = c->base_)
        for (const auto& m : c->methods_)
            if (m.name == methodName)
                return &m;
    return nullptr;
}

// The chain is collected derived first and then read backwards: for C derived from B derived from
// A, the fields of A come first, then B, then C.
std::vector<std::pair<const ClassInfo*, const FieldInfo*>> ClassInfo::AllFields() const {
    std::vector<const ClassInfo*> chain;
    for (const ClassInfo* c = this; c != nullptr; c = c->base_)
        chain.push_back(c);
    std::vector<std::pair<const ClassInfo*, const FieldInfo*>> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const auto& f : (*it)->fields_)
            out.emplace_back(*it, &f);
    return out;
}

const ClassInfo* ClassRegistry::Find(std::string_view name) {
    auto& r = Registry();
    auto it = r.find(name);
    return it == r.end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> ClassRegistry::All() {
    std::vector<const ClassInfo*> out;
    for (const auto& [name, info] : Registry())
        out.push_back(info);
    return out;
}

// The name must be set beforehand, as it is the key. The first class under a name stays; adding
// the same ClassInfo again is silent.
void ClassRegistry::Add(const ClassInfo* info) {
    auto [it, inserted] = Registry().emplace(info->name(), info);
    if (!inserted && it->second != info)
        Log::Error("Class name '" + info->name() + "' is registered twice");
}

void detail_RegisterClass(ClassInfo& info, const char* name, const ClassInfo* base,
                          std::function<Object*()> factory, void* (*toSelf)(Object*)) {
    info.name_ = name;
    // A class given as its own base gets none, or the walks up the chain would never end. Only the
    // base's address is stored, so the base may register later.
    info.base_ = base == &info ? nullptr : base;
    info.factory_ = std::move(factory);
    info.toSelf_ = toSelf;
    ClassRegistry::Add(&info);
}

namespace detail {
void RegisterClass(ClassInfo& info, const char* name, const ClassInfo* base,
                   std::function<Object*()> factory, void* (*toSelf)(Object*)) {
    detail_RegisterClass(info, name, base, std::move(factory), toSelf);
}
}  // namespace detail

// The engine's own base classes, so that lookups through the base chain end cleanly.
struct ClassRegistryAccess {
    static void Init(ClassInfo& info, const char* name, const ClassInfo* base) {
        info.name_ = name;
        info.base_ = base;
        info.toSelf_ = [](Object* o) -> void* { return o; };
        ClassRegistry::Add(&info);
    }
};

namespace {
// Object declares no Super or Reflect, which Registrar needs, so it is registered by hand. It gets
// no factory, and Create returns null for it.
struct CoreClasses {
    CoreClasses() { ClassRegistryAccess::Init(ClassOf<Object>(), "Object", nullptr); }
} g_coreClasses;
}  // namespace

// Reached by classes with no HS_OBJECT in their chain.
const ClassInfo& Object::GetClassInfo() const {
    return ClassOf<Object>();
}

}  // namespace engine

using engine::Behaviour;
using engine::Component;
using engine::GameObject;
using engine::Transform;

// Designers switch any component on or off from a callback list ("SetEnabled", true).
HS_DEFINE(Component, "Component") {
    c.Method("SetEnabled", &Component::SetEnabled);
}
HS_DEFINE(Behaviour, "Behaviour") {}
HS_DEFINE(GameObject, "GameObject") {}
HS_DEFINE(Transform, "Transform") {}
