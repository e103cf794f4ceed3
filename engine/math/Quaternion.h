#pragma once

#include <cmath>
#include <iosfwd>

#include "engine/math/Vector3.h"

namespace engine {

// Unit quaternion rotation in the left-handed world. Angles are in degrees; positive angles turn
// clockwise when looking along the axis (yaw +90 turns forward into right).
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static const Quaternion identity;

    // Rotation from Euler angles: about z, then x, then y (q = qy * qx * qz).
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(const Vector3& angles) { return Euler(angles.x, angles.y, angles.z); }
    // Euler angles (x, y, z) of this rotation, each in [0, 360). At x = +-90 (gimbal lock) the
    // whole turn about the vertical is reported as y and z is 0.
    Vector3 eulerAngles() const;

    // Rotation by angleDegrees about axis; identity for a (near) zero axis.
    static Quaternion AngleAxis(float angleDegrees, const Vector3& axis);
    // Angle in [0, 180] and unit axis (the shorter way round); Vector3::right for the identity.
    void ToAngleAxis(float& angleDegrees, Vector3& axis) const;
    // Rotation whose forward (+z) faces `forward` and whose up lies in the plane of forward and
    // `up`. Identity for a zero forward; the shortest turn from +z when up is parallel to it.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up);
    // Shortest rotation turning `from` onto `to`; identity when either is zero.
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);

    static float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Angle in degrees between two rotations, in [0, 180].
    static float Angle(const Quaternion& a, const Quaternion& b);
    // Turns from toward to by at most maxDegreesDelta.
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to,
                                    float maxDegreesDelta);
    // Spherical interpolation along the shorter arc; t clamped to [0, 1].
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Normalised linear interpolation along the shorter arc; t clamped to [0, 1].
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Inverse rotation (conjugate over squared norm).
    static Quaternion Inverse(const Quaternion& q);
    static Quaternion Normalize(const Quaternion& q) { return q.normalized(); }

    Quaternion normalized() const;
    void Normalize() { *this = normalized(); }

    // Applies b first, then this.
    constexpr Quaternion operator*(const Quaternion& b) const {
        return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y + y * b.w + z * b.x - x * b.z,
                w * b.z + z * b.w + x * b.y - y * b.x, w * b.w - x * b.x - y * b.y - z * b.z};
    }
    // Rotates v.
    Vector3 operator*(const Vector3& v) const {
        const Vector3 u(x, y, z);
        const Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * w + Vector3::Cross(u, t);
    }
    Quaternion& operator*=(const Quaternion& b) { return *this = *this * b; }
    // Same rotation: |dot| above 1 - 1e-6 (q and -q are the same rotation).
    bool operator==(const Quaternion& b) const { return std::fabs(Dot(*this, b)) > 1.0f - 1e-6f; }
    bool operator!=(const Quaternion& b) const { return !(*this == b); }
};

inline constexpr Quaternion Quaternion::identity{0.0f, 0.0f, 0.0f, 1.0f};

std::ostream& operator<<(std::ostream& os, const Quaternion& q);

}  // namespace engine
