#pragma once

#include <iosfwd>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

// 4x4 float matrix, column-major: element (row, col) is m[col * 4 + row], so the array uploads
// to GL unchanged. Points are columns multiplied on the right: M * p.
struct Matrix4x4 {
    float m[16] = {};

    constexpr Matrix4x4() = default;
    // Columns c0..c3.
    constexpr Matrix4x4(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3)
        : m{c0.x, c0.y, c0.z, c0.w, c1.x, c1.y, c1.z, c1.w,
            c2.x, c2.y, c2.z, c2.w, c3.x, c3.y, c3.z, c3.w} {}

    static const Matrix4x4 identity, zero;

    float& operator()(int row, int col) { return m[col * 4 + row]; }
    constexpr float operator()(int row, int col) const { return m[col * 4 + row]; }

    Vector4 GetColumn(int col) const {
        return {m[col * 4], m[col * 4 + 1], m[col * 4 + 2], m[col * 4 + 3]};
    }
    void SetColumn(int col, const Vector4& v) {
        m[col * 4] = v.x;
        m[col * 4 + 1] = v.y;
        m[col * 4 + 2] = v.z;
        m[col * 4 + 3] = v.w;
    }
    Vector4 GetRow(int row) const { return {m[row], m[4 + row], m[8 + row], m[12 + row]}; }
    void SetRow(int row, const Vector4& v) {
        m[row] = v.x;
        m[4 + row] = v.y;
        m[8 + row] = v.z;
        m[12 + row] = v.w;
    }
    // Translation part.
    Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }

    // Translation, then rotation, then scale applied to a point: T * R * S.
    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    static Matrix4x4 Translate(const Vector3& v);
    static Matrix4x4 Rotate(const Quaternion& q);
    static Matrix4x4 Scale(const Vector3& v);
    // Projection into GL clip space for a camera looking down +z: view depth near..far maps to
    // NDC depth -1..1. fovDegrees is the vertical field of view, aspect is width / height.
    static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);
    // Orthographic projection into GL clip space; view depth near..far maps to -1..1.
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear,
                           float zFar);
    // Object-to-world matrix of an object placed at `from` facing `to`, its up toward `up`.
    // Its inverse is the matching view matrix.
    static Matrix4x4 LookAt(const Vector3& from, const Vector3& to, const Vector3& up);

    float determinant() const;
    // Inverse; the zero matrix when this one is singular.
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
    // Rotation of the upper 3x3 part with scale removed (forward and up columns kept).
    Quaternion rotation() const;
    // Lengths of the axis columns; x is negative when the axes are mirrored, so that
    // TRS(GetPosition(), rotation(), lossyScale()) rebuilds an unsheared matrix.
    Vector3 lossyScale() const;

    // Transforms a point with the perspective divide by w.
    Vector3 MultiplyPoint(const Vector3& p) const;
    // Transforms a point by the affine part only (w assumed 1, no divide).
    Vector3 MultiplyPoint3x4(const Vector3& p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
                m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    // Transforms a direction (no translation).
    Vector3 MultiplyVector(const Vector3& v) const {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z};
    }

    Matrix4x4 operator*(const Matrix4x4& b) const;
    Vector4 operator*(const Vector4& v) const {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w,
                m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
                m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w,
                m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
    }
    // Exact element-wise comparison.
    bool operator==(const Matrix4x4& b) const;
    bool operator!=(const Matrix4x4& b) const { return !(*this == b); }
};

inline constexpr Matrix4x4 Matrix4x4::identity{{1.0f, 0.0f, 0.0f, 0.0f},
                                               {0.0f, 1.0f, 0.0f, 0.0f},
                                               {0.0f, 0.0f, 1.0f, 0.0f},
                                               {0.0f, 0.0f, 0.0f, 1.0f}};
inline constexpr Matrix4x4 Matrix4x4::zero{};

std::ostream& operator<<(std::ostream& os, const Matrix4x4& mat);

}  // namespace engine
