#pragma once

#include <cmath>
#include <iosfwd>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

namespace engine {

// Single-precision 3D vector in the left-handed world: +x right, +y up, +z forward.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
    explicit constexpr Vector3(Vector2 v, float z_ = 0.0f) : x(v.x), y(v.y), z(z_) {}
    // Drops z.
    explicit constexpr operator Vector2() const { return {x, y}; }

    static const Vector3 zero, one, up, down, left, right, forward, back;

    // Below this length a vector counts as zero when normalising.
    static constexpr float kEpsilon = 1e-5f;

    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Unit vector with the same direction, zero for (near) zero vectors.
    Vector3 normalized() const {
        const float len = magnitude();
        return len > kEpsilon ? Vector3(x / len, y / len, z / len) : Vector3();
    }
    void Normalize() { *this = normalized(); }

    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator+(const Vector3& b) const { return {x + b.x, y + b.y, z + b.z}; }
    constexpr Vector3 operator-(const Vector3& b) const { return {x - b.x, y - b.y, z - b.z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(const Vector3& b) { return *this = *this + b; }
    Vector3& operator-=(const Vector3& b) { return *this = *this - b; }
    Vector3& operator*=(float s) { return *this = *this * s; }
    Vector3& operator/=(float s) { return *this = *this / s; }
    // Approximate: squared distance below 1e-10.
    bool operator==(const Vector3& b) const { return (*this - b).sqrMagnitude() < 1e-10f; }
    bool operator!=(const Vector3& b) const { return !(*this == b); }

    static float Dot(const Vector3& a, const Vector3& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    // Left-handed: Cross(right, up) == forward.
    static Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
    static Vector3 Normalize(const Vector3& v) { return v.normalized(); }
    // Component-wise product.
    static Vector3 Scale(const Vector3& a, const Vector3& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static Vector3 Min(const Vector3& a, const Vector3& b) {
        return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
    }
    static Vector3 Max(const Vector3& a, const Vector3& b) {
        return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
    }
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
        return a + (b - a) * t;
    }
    static Vector3 Reflect(const Vector3& direction, const Vector3& normal) {
        return direction - normal * (2.0f * Dot(normal, direction));
    }
    // Part of v along onNormal; zero when onNormal is (near) zero.
    static Vector3 Project(const Vector3& v, const Vector3& onNormal) {
        const float sqr = Dot(onNormal, onNormal);
        return sqr < 1e-15f ? Vector3() : onNormal * (Dot(v, onNormal) / sqr);
    }
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
        return v - Project(v, planeNormal);
    }
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
        const float sqr = v.sqrMagnitude();
        return sqr > maxLength * maxLength ? v * (maxLength / std::sqrt(sqr)) : v;
    }

    // Unsigned angle in degrees in [0, 180]; 0 when either vector is (near) zero.
    static float Angle(const Vector3& from, const Vector3& to);
    // Angle signed by the side of `axis` that Cross(from, to) lies on (positive when it agrees).
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target,
                               float maxDistanceDelta);
    // Turns the direction of current toward target by at most maxDegreesDelta (a negative one
    // turns away, at most until opposite) and moves its length toward target's by at most
    // maxMagnitudeDelta. With a zero vector on either side the direction is undefined, so it
    // moves like MoveTowards with maxMagnitudeDelta.
    static Vector3 RotateTowards(const Vector3& current, const Vector3& target,
                                 float maxDegreesDelta, float maxMagnitudeDelta);
    // Direction interpolated along the great circle, length linearly; t clamped to [0, 1].
    static Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
    static Vector3 SlerpUnclamped(const Vector3& a, const Vector3& b, float t);
    // Vector form of Mathf::SmoothDamp; the speed cap applies to the vector's length.
    static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                              float smoothTime, float maxSpeed, float deltaTime);
};

inline constexpr Vector3 Vector3::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3::left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::back{0.0f, 0.0f, -1.0f};

constexpr Vector3 operator*(float s, const Vector3& v) {
    return v * s;
}

std::ostream& operator<<(std::ostream& os, const Vector3& v);

}  // namespace engine
