#pragma once

#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

namespace engine {

/// Triangles in world space that a navigation mesh is baked from. A triangle's front side is the
/// one its normal Cross(b - a, c - a) points to; only front sides facing up can be walked on.
class NavMeshGeometry {
public:
    /// Adds `triangleCount` triangles whose corners index `vertices`, moved by `toWorld`.
    /// Out-of-range indices throw std::out_of_range.
    void AddTriangles(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                      const Matrix4x4& toWorld);
    /// Adds a box of `size` around `center`, both in the local space of `toWorld`.
    void AddBox(const Matrix4x4& toWorld, const Vector3& center, const Vector3& size);
    /// Adds a sphere of `radius` (local units) around `center`, as a coarse polyhedron.
    void AddSphere(const Matrix4x4& toWorld, const Vector3& center, float radius);
    /// Adds a capsule along local axis `direction` (0 x, 1 y, 2 z) of total `height`.
    void AddCapsule(const Matrix4x4& toWorld, const Vector3& center, float radius, float height,
                    int direction);
    void Append(const NavMeshGeometry& other);
    void Clear();

    const std::vector<float>& vertices() const { return vertices_; }  ///< x, y, z per vertex
    const std::vector<int>& indices() const { return indices_; }      ///< 3 per triangle
    int vertexCount() const { return static_cast<int>(vertices_.size() / 3); }
    int triangleCount() const { return static_cast<int>(indices_.size() / 3); }
    bool empty() const { return indices_.empty(); }
    bool operator==(const NavMeshGeometry&) const = default;

private:
    int AddVertex(const Vector3& v);
    void AddTriangle(int a, int b, int c);
    std::vector<float> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine
