#pragma once
// Everything a source file needs to declare its class's designer fields and methods:
//   HS_DEFINE(Level, "Level") { c.Field("_delay", &Level::_delay).Method("NextLevel",
//   &Level::NextLevel); }
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

namespace detail {
/// Reads `n` numbers from an array value into `out`.
void ReadFloats(const Value& v, float* out, int n, const char* what);
Value WriteFloats(const float* in, int n);
/// Name for error messages: the registered class name, else the C++ type name.
template <class T>
std::string TypeName() {
    if constexpr (std::is_base_of_v<Object, T>) {
        if (ClassOf<T>().registered())
            return ClassOf<T>().name();
    }
    return typeid(T).name();
}

/// The object `o` stands for as a T: itself, its GameObject, or a component of its object.
template <class T>
T* ResolveAs(Object* o) {
    if (o == nullptr)
        return nullptr;
    if (auto* t = dynamic_cast<T*>(o))
        return t;
    GameObject* go = dynamic_cast<GameObject*>(o);
    if (go == nullptr)
        if (auto* c = dynamic_cast<Component*>(o))
            go = c->gameObject();
    if (go == nullptr)
        return nullptr;
    if constexpr (std::is_same_v<T, GameObject>)
        return go;
    else
        return go->GetComponent<T>();
}

template <class T>
T* ReadObject(const Value& v) {
    Object* o = v.AsRef();
    if (o == nullptr)
        return nullptr;
    T* t = ResolveAs<T>(o);
    if (t == nullptr)
        throw std::runtime_error("reference to '" + o->name() + "' is not a " + TypeName<T>());
    return t;
}

template <class T>
concept Reflectable = requires(ClassBuilder<T>& c) {
    T::Reflect(c);
};
}  // namespace detail

/// Builds the field and method list of T (an Object class, or a plain struct).
template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    template <class M, class C>
    ClassBuilder& Field(const char* name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "field of another class");
        FieldInfo f;
        f.name = name;
        f.assign = [member](void* self, const Value& v) {
            FieldCodec<M>::Read(static_cast<T*>(self)->*member, v);
        };
        f.extract = [member](const void* self) {
            return FieldCodec<M>::Write(static_cast<const T*>(self)->*member);
        };
        info_.fields_.push_back(std::move(f));
        return *this;
    }

    template <class R, class C>
    ClassBuilder& Method(const char* name, R (C::*fn)()) {
        MethodInfo m;
        m.name = name;
        m.arity = 0;
        m.call = [fn](Object* self, const Value*) { (static_cast<T*>(self)->*fn)(); };
        info_.methods_.push_back(std::move(m));
        return *this;
    }

    template <class R, class C, class A>
    ClassBuilder& Method(const char* name, R (C::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        MethodInfo m;
        m.name = name;
        m.arity = 1;
        m.call = [fn](Object* self, const Value* argument) {
            Arg a{};
            if (argument != nullptr)
                FieldCodec<Arg>::Read(a, *argument);
            (static_cast<T*>(self)->*fn)(a);
        };
        info_.methods_.push_back(std::move(m));
        return *this;
    }

    ClassInfo& info() { return info_; }

private:
    ClassInfo& info_;
};

namespace detail {
void RegisterClass(ClassInfo& info, const char* name, const ClassInfo* base,
                   std::function<Object*()> factory, void* (*toSelf)(Object*));
}

/// Registers T under `name` at static-initialisation time (see HS_DEFINE).
template <class T>
struct Registrar {
    explicit Registrar(const char* name) {
        ClassInfo& info = ClassOf<T>();
        std::function<Object*()> factory;
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            if constexpr (std::is_base_of_v<Component, T>)
                factory = [] { return static_cast<Object*>(ComponentInit::New<T>()); };
            else
                factory = [] { return static_cast<Object*>(new T()); };
        }
        detail::RegisterClass(info, name, &ClassOf<typename T::Super>(), std::move(factory),
                              [](Object* o) -> void* { return static_cast<T*>(o); });
        ClassBuilder<T> builder(info);
        T::Reflect(builder);
    }
};

// ---- codecs of engine types ----

template <>
struct FieldCodec<Vector2> {
    static void Read(Vector2& out, const Value& v) { detail::ReadFloats(v, &out.x, 2, "Vector2"); }
    static Value Write(const Vector2& in) { return detail::WriteFloats(&in.x, 2); }
};
template <>
struct FieldCodec<Vector3> {
    static void Read(Vector3& out, const Value& v) { detail::ReadFloats(v, &out.x, 3, "Vector3"); }
    static Value Write(const Vector3& in) { return detail::WriteFloats(&in.x, 3); }
};
template <>
struct FieldCodec<Vector4> {
    static void Read(Vector4& out, const Value& v) { detail::ReadFloats(v, &out.x, 4, "Vector4"); }
    static Value Write(const Vector4& in) { return detail::WriteFloats(&in.x, 4); }
};
/// Rotations: [x, y, z] Euler degrees in files, or [x, y, z, w]; copies write all four.
template <>
struct FieldCodec<Quaternion> {
    static void Read(Quaternion& out, const Value& v);
    static Value Write(const Quaternion& in);
};
/// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
    static void Read(Color& out, const Value& v);
    static Value Write(const Color& in);
};
template <>
struct FieldCodec<Rect> {
    static void Read(Rect& out, const Value& v);
    static Value Write(const Rect& in);
};
/// Curves: [[time, value, inTangent, outTangent], ...] (tangents optional).
template <>
struct FieldCodec<AnimationCurve> {
    static void Read(AnimationCurve& out, const Value& v);
    static Value Write(const AnimationCurve& in);
};

template <class T>
struct FieldCodec<Ref<T>> {
    static void Read(Ref<T>& out, const Value& v) { out.Reset(detail::ReadObject<T>(v)); }
    static Value Write(const Ref<T>& in) {
        T* p = in.get();
        return Value::MakeRef(p ? detail::AsObject(p) : nullptr);
    }
};

template <class T>
struct FieldCodec<T*, std::enable_if_t<std::is_polymorphic_v<T>>> {
    static void Read(T*& out, const Value& v) { out = detail::ReadObject<T>(v); }
    static Value Write(T* in) { return Value::MakeRef(in ? detail::AsObject(in) : nullptr); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(std::vector<T>& out, const Value& v) {
        const auto& items = v.AsArray();
        std::vector<T> result(items.size());
        for (size_t i = 0; i < items.size(); ++i) {
            try {
                if constexpr (std::is_same_v<T, bool>) {
                    bool b = false;
                    FieldCodec<bool>::Read(b, items[i]);
                    result[i] = b;
                } else {
                    FieldCodec<T>::Read(result[i], items[i]);
                }
            } catch (const std::exception& e) {
                throw std::runtime_error("[" + std::to_string(i) + "]: " + e.what());
            }
        }
        out = std::move(result);
    }
    static Value Write(const std::vector<T>& in) {
        Value::Array items;
        items.reserve(in.size());
        for (const auto& item : in)
            items.push_back(FieldCodec<T>::Write(item));
        return Value(std::move(items));
    }
};

namespace detail {
/// The field list of a plain struct declared with HS_STRUCT.
template <class T>
const ClassInfo& StructInfo() {
    static ClassInfo info = [] {
        ClassInfo i;
        ClassBuilder<T> builder(i);
        T::Reflect(builder);
        return i;
    }();
    return info;
}
void ReadStruct(const ClassInfo& info, void* self, const Value& v);
Value WriteStruct(const ClassInfo& info, const void* self);
}  // namespace detail

/// Plain structs with HS_STRUCT are maps of their fields; absent keys keep their defaults.
template <class T>
struct FieldCodec<T, std::enable_if_t<detail::Reflectable<T> && !std::is_base_of_v<Object, T>>> {
    static void Read(T& out, const Value& v) {
        detail::ReadStruct(detail::StructInfo<T>(), &out, v);
    }
    static Value Write(const T& in) { return detail::WriteStruct(detail::StructInfo<T>(), &in); }
};

}  // namespace engine

#define HS_CONCAT_INNER(a, b) a##b
#define HS_CONCAT(a, b) HS_CONCAT_INNER(a, b)

/// In a source file at namespace scope: registers `Type` under `Name` and opens the body of its
/// field list, where `c` is the ClassBuilder.
#define HS_DEFINE(Type, Name)                                                        \
    static const ::engine::Registrar<Type> HS_CONCAT(hs_registrar_, __LINE__){Name}; \
    void Type::Reflect([[maybe_unused]] ::engine::ClassBuilder<Type>& c)

/// In a source file: opens the field list of a plain struct declared with HS_STRUCT.
#define HS_DEFINE_STRUCT(Type) void Type::Reflect([[maybe_unused]] ::engine::ClassBuilder<Type>& c)
