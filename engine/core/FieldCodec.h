#pragma once
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/core/Value.h"

namespace engine {

/// Converts a designer field of type T from and to a Value. Scalars are here; math types,
/// references, lists and structs in engine/core/Registration.h; other types next to their
/// definition (e.g. CallbackList). Read throws std::runtime_error with a short reason.
template <class T, class Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
    static void Read(bool& out, const Value& v) { out = v.AsBool(); }
    static Value Write(bool in) { return Value(in); }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(T& out, const Value& v) {
        double n = v.isBool() ? (v.AsBool() ? 1.0 : 0.0) : v.AsNumber();
        if (n != std::floor(n))
            throw std::runtime_error("expected a whole number, got " + std::to_string(n));
        if (n < static_cast<double>(std::numeric_limits<T>::lowest()) ||
            n > static_cast<double>(std::numeric_limits<T>::max()))
            throw std::runtime_error("number " + std::to_string(n) + " out of range");
        out = static_cast<T>(n);
    }
    static Value Write(T in) { return Value(static_cast<double>(in)); }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Read(T& out, const Value& v) { out = static_cast<T>(v.AsNumber()); }
    static Value Write(T in) { return Value(static_cast<double>(in)); }
};

/// Enums are written as their integer value.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void Read(T& out, const Value& v) {
        std::underlying_type_t<T> raw{};
        FieldCodec<std::underlying_type_t<T>>::Read(raw, v);
        out = static_cast<T>(raw);
    }
    static Value Write(T in) {
        return Value(static_cast<double>(static_cast<std::underlying_type_t<T>>(in)));
    }
};

template <>
struct FieldCodec<std::string> {
    static void Read(std::string& out, const Value& v) { out = v.AsString(); }
    static Value Write(const std::string& in) { return Value(in); }
};

}  // namespace engine
