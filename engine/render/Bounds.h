#pragma once
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

namespace engine {

/// Axis-aligned box given by its centre and half size (extents, each >= 0).
struct Bounds {
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    /// `size` is the full edge lengths.
    constexpr Bounds(const Vector3& center_, const Vector3& size)
        : center(center_), extents(size * 0.5f) {}

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    void SetMinMax(const Vector3& min, const Vector3& max) {
        center = (min + max) * 0.5f;
        extents = (max - min) * 0.5f;
    }
    /// Grows the box to hold `point`.
    void Encapsulate(const Vector3& point) {
        SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point));
    }
    void Encapsulate(const Bounds& other) {
        SetMinMax(Vector3::Min(min(), other.min()), Vector3::Max(max(), other.max()));
    }
    bool Contains(const Vector3& p) const {
        Vector3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z &&
               p.z <= hi.z;
    }
    /// The box around this one carried through `m` (an affine matrix).
    Bounds Transformed(const Matrix4x4& m) const {
        Bounds out;
        out.center = m.MultiplyPoint3x4(center);
        for (int row = 0; row < 3; ++row) {
            out.extents[row] = std::fabs(m(row, 0)) * extents.x + std::fabs(m(row, 1)) * extents.y +
                               std::fabs(m(row, 2)) * extents.z;
        }
        return out;
    }
};

}  // namespace engine
