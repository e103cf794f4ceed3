/*
 * A four-component value type whose arithmetic is defined inline, with mutating operators built on
 * the ones that return a new value. All four components, w included, count equally in lengths, dot
 * products and comparisons. Conversions to and from Vector3 are explicit, so w is never dropped or
 * filled in silently.
 */
#pragma once

#include <cmath>
#include <iosfwd>

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace engine {

// Single-precision 4D vector: homogeneous points, matrix columns, packed shader parameters.
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // w defaults to 0, which in homogeneous coordinates is a direction that ignores translation;
    // pass 1 for a point.
    explicit constexpr Vector4(const Vector3& v, float w_ = 0.0f) : x(v.x), y(v.y), z(v.z), w(w_) {}
    // Drops w.
    explicit constexpr operator Vector3() const { return {x, y, z}; }

    // Only declared here because the type is still incomplete inside its own body; the definitions
    // follow the struct.
    static const Vector4 zero, one;

    // There is no range check: 0, 1 and 2 select x, y and z, and every other index yields w.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

    float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Unit vector with the same direction, zero for (near) zero vectors.
    Vector4 normalized() const {
        const float len = magnitude();
        // The cutoff avoids dividing by a zero or vanishing length, so callers may get a zero
        // vector instead of a unit one.
        return len > 1e-5f ? *this / len : Vector4();
    }
    void Normalize() { *this = normalized(); }

    constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }
    constexpr Vector4 operator+(const Vector4& b) const {
        return {x + b.x, y + b.y, z + b.z, w + b.w};
    }
    constexpr Vector4 operator-(const Vector4& b) const {
        return {x - b.x, y - b.y, z - b.z, w - b.w};
    }
    constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr Vector4 operator/(float s) const { return {x / s, y / s, z / s, w / s}; }
    Vector4& operator+=(const Vector4& b) { return *this = *this + b; }
    Vector4& operator-=(const Vector4& b) { return *this = *this - b; }
    Vector4& operator*=(float s) { return *this = *this * s; }
    Vector4& operator/=(float s) { return *this = *this / s; }
    // Approximate: squared distance below 1e-10.
    bool operator==(const Vector4& b) const { return (*this - b).sqrMagnitude() < 1e-10f; }
    // Tolerance makes equality non-transitive: a can equal b and b equal c while a differs from c.
    // A NaN component makes vectors unequal, even to themselves.
    bool operator!=(const Vector4& b) const { return !(*this == b); }

    static float Dot(const Vector4& a, const Vector4& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static float Distance(const Vector4& a, const Vector4& b) { return (a - b).magnitude(); }
    static Vector4 Scale(const Vector4& a, const Vector4& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
    static Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
        // Clamping t keeps the result between a and b; the unclamped form extrapolates, so t = 2
        // lands as far beyond b as b is from a.
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
        // At t = 1 rounding can leave the result slightly off b.
        return a + (b - a) * t;
    }
    static Vector4 MoveTowards(const Vector4& current, const Vector4& target,
                               float maxDistanceDelta);
};

inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};

// Lets the scalar stand on the left; the member operator covers only v * s.
constexpr Vector4 operator*(float s, const Vector4& v) {
    return v * s;
}

std::ostream& operator<<(std::ostream& os, const Vector4& v);

}  // namespace engine
