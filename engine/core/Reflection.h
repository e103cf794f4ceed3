#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Value.h"

namespace engine {

class Object;
class Component;
template <class T>
class ClassBuilder;

/// A designer field, set from and copied out to a Value by name.
struct FieldInfo {
    std::string name;
    /// Sets the field of `self` from `value`; throws on a wrong value.
    std::function<void(void* self, const Value& value)> assign;
    /// The field of `self` as a Value.
    std::function<Value(const void* self)> extract;
};

/// A method callable by name with zero or one argument (Invoke, callback lists, clip events).
struct MethodInfo {
    std::string name;
    int arity = 0;
    /// `argument` is null for arity 0; for arity 1 it is decoded into the parameter type.
    std::function<void(Object* self, const Value* argument)> call;
};

/// Per-class record of designer fields and callable methods. Looked up through the base chain.
class ClassInfo;
void detail_RegisterClass(ClassInfo&, const char*, const ClassInfo*, std::function<Object*()>,
                          void* (*)(Object*));

class ClassInfo {
public:
    const std::string& name() const { return name_; }
    const ClassInfo* base() const { return base_; }
    bool registered() const { return !name_.empty(); }
    /// Creates a fresh instance of a concrete registered component or asset class; null otherwise.
    Object* Create() const { return factory_ ? factory_() : nullptr; }
    bool creatable() const { return static_cast<bool>(factory_); }
    bool IsA(const ClassInfo& other) const;

    /// Own or inherited field; `owner` receives the class that declared it (its SelfOf applies).
    const FieldInfo* FindField(std::string_view fieldName, const ClassInfo** owner = nullptr) const;
    const MethodInfo* FindMethod(std::string_view methodName) const;
    /// Own and inherited fields, base classes first, with the class that declared each.
    std::vector<std::pair<const ClassInfo*, const FieldInfo*>> AllFields() const;
    const std::vector<FieldInfo>& ownFields() const { return fields_; }

    /// Converts an Object* of this class to the address its fields are relative to.
    void* SelfOf(Object* object) const { return toSelf_(object); }
    const void* SelfOf(const Object* object) const { return toSelf_(const_cast<Object*>(object)); }

private:
    template <class T>
    friend class ClassBuilder;
    friend struct ClassRegistryAccess;
    friend void detail_RegisterClass(ClassInfo&, const char*, const ClassInfo*,
                                     std::function<Object*()>, void* (*)(Object*));
    std::string name_;
    const ClassInfo* base_ = nullptr;
    std::function<Object*()> factory_;
    void* (*toSelf_)(Object*) = nullptr;
    std::vector<FieldInfo> fields_;
    std::vector<MethodInfo> methods_;
};

/// Registered classes by name.
class ClassRegistry {
public:
    static const ClassInfo* Find(std::string_view name);
    static std::vector<const ClassInfo*> All();
    static void Add(const ClassInfo* info);
};

/// The one ClassInfo of T (filled by its HS_DEFINE registration).
template <class T>
ClassInfo& ClassOf() {
    static ClassInfo info;
    return info;
}

}  // namespace engine

/// In a class body: declares the reflection hooks of `Type`, derived from `BaseType`.
/// Leaves the access at public.
#define HS_OBJECT(Type, BaseType)                              \
public:                                                        \
    using Super = BaseType;                                    \
    static void Reflect(::engine::ClassBuilder<Type>& c);      \
    const ::engine::ClassInfo& GetClassInfo() const override { \
        return ::engine::ClassOf<Type>();                      \
    }

/// In a plain struct body: declares its field list for use as a nested designer field.
#define HS_STRUCT(Type) \
public:                 \
    static void Reflect(::engine::ClassBuilder<Type>& c);
