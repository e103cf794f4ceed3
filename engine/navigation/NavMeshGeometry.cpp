/*
 * Collects shapes as one flat list of world-space vertices and triangle indices. Each Add method
 * notes the current vertex count as its base, appends its transformed vertices and then writes
 * triangles offset by that base, so shapes share the arrays without sharing vertices. Boxes and
 * capsules are wound to face outward, which a mirroring matrix would reverse; spheres are built as
 * capsules.
 */
#include "engine/navigation/NavMeshGeometry.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/math/Mathf.h"

namespace engine {

namespace {
// Sphere and capsule tessellation: coarse, since the voxel grid blurs finer detail anyway.
constexpr int kRings = 6;
// Ten segments put a vertex every 36 degrees around the axis.
constexpr int kSegments = 10;
}  // namespace

int NavMeshGeometry::AddVertex(const Vector3& v) {
    vertices_.push_back(v.x);
    vertices_.push_back(v.y);
    vertices_.push_back(v.z);
    return vertexCount() - 1;
}

void NavMeshGeometry::AddTriangle(int a, int b, int c) {
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
}

void NavMeshGeometry::AddTriangles(const std::vector<Vector3>& vertices,
                                   const std::vector<int>& indices, const Matrix4x4& toWorld) {
    const int count = static_cast<int>(vertices.size());
    // Checked before anything is appended, so a bad index leaves the geometry unchanged.
    for (int index : indices) {
        if (index < 0 || index >= count) {
            throw std::out_of_range("navigation geometry: triangle index " + std::to_string(index) +
                                    " outside " + std::to_string(count) + " vertices");
        }
    }
    const int base = vertexCount();
    for (const Vector3& v : vertices)
        AddVertex(toWorld.MultiplyPoint3x4(v));
    // With 8 vertices already stored, index 2 becomes 10. One or two leftover indices at the end
    // are ignored: 7 indices give 2 triangles.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        AddTriangle(base + indices[i], base + indices[i + 1], base + indices[i + 2]);
    }
}

void NavMeshGeometry::AddBox(const Matrix4x4& toWorld, const Vector3& center, const Vector3& size) {
    // `size` should not be negative: one negative component would turn the faces inward.
    const Vector3 h = size * 0.5f;
    const int base = vertexCount();
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
        AddVertex(toWorld.MultiplyPoint3x4(center + corner));
    }
    // Corner bits: 1 = +x, 2 = +y, 4 = +z. Each face is wound so its normal points outward.
    static constexpr int kFaces[6][4] = {
        {2, 6, 7, 3},  // +y
        {0, 1, 5, 4},  // -y
        {1, 3, 7, 5},  // +x
        {0, 4, 6, 2},  // -x
        {4, 5, 7, 6},  // +z
        {0, 2, 3, 1},  // -z
    };
    // Splits each quad along its first and third corners: the top becomes 2, 6, 7 and 2, 7, 3.
    for (const auto& f : kFaces) {
        AddTriangle(base + f[0], base + f[1], base + f[2]);
        AddTriangle(base + f[0], base + f[2], base + f[3]);
    }
}

// A height of two radii leaves no cylinder part, so the two equator rings coincide and the band
// between them has no area.
void NavMeshGeometry::AddSphere(const Matrix4x4& toWorld, const Vector3& center, float radius) {
    AddCapsule(toWorld, center, radius, 2.0f * radius, 1);
}

void NavMeshGeometry::AddCapsule(const Matrix4x4& toWorld, const Vector3& center, float radius,
                                 float height, int direction) {
    // Half the length of the cylinder part: height 2 and radius 0.5 give 0.5. A height below two
    // radii gives 0, a plain sphere.
    const float half = Mathf::Max(height * 0.5f - radius, 0.0f);
    // Built along y, then the axes are permuted so that y becomes `direction`.
    auto place = [&](float x, float y, float z) {
        // Both permutations are cyclic, which keeps the handedness and so the outward winding. A
        // direction other than 0 or 2 means y.
        Vector3 local = direction == 0 ? Vector3(y, z, x)
                                       : (direction == 2 ? Vector3(z, x, y) : Vector3(x, y, z));
        return AddVertex(toWorld.MultiplyPoint3x4(center + local));
    };
    const int base = vertexCount();
    // Rings from the top pole to the bottom pole; the equator is doubled for the cylinder part.
    std::vector<float> ringY, ringR;
    // Seven steps of 30 degrees, with the middle one stored twice, make 8 rings of 10 vertices.
    // For radius 0.5 and half 0.5, step 1 lies at y = 0.433 + 0.5 = 0.933 with ring radius 0.25.
    for (int r = 0; r <= kRings; ++r) {
        const float phi = Mathf::PI * static_cast<float>(r) / kRings;
        const float y = std::cos(phi) * radius;
        const float rr = std::sin(phi) * radius;
        if (r == kRings / 2) {
            ringY.push_back(half);
            ringR.push_back(rr);
            ringY.push_back(-half);
            ringR.push_back(rr);
            continue;
        }
        ringY.push_back(y + (r < kRings / 2 ? half : -half));
        ringR.push_back(rr);
    }
    const int rings = static_cast<int>(ringY.size());
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < kSegments; ++s) {
            const float theta = 2.0f * Mathf::PI * static_cast<float>(s) / kSegments;
            place(std::cos(theta) * ringR[static_cast<size_t>(r)], ringY[static_cast<size_t>(r)],
                  std::sin(theta) * ringR[static_cast<size_t>(r)]);
        }
    }
    // Joins neighbouring rings with two triangles per segment; the modulo closes the last segment
    // onto the first. At the poles a ring shrinks to a point, so one triangle of each pair there
    // has practically no area.
    for (int r = 0; r + 1 < rings; ++r) {
        for (int s = 0; s < kSegments; ++s) {
            const int s1 = (s + 1) % kSegments;
            const int a = base + r * kSegments + s, b = base + r * kSegments + s1;
            const int c = base + (r + 1) * kSegments + s, d = base + (r + 1) * kSegments + s1;
            AddTriangle(a, b, d);
            AddTriangle(a, d, c);
        }
    }
}

void NavMeshGeometry::Append(const NavMeshGeometry& other) {
    // Taken before the insert, since it is the offset that the other geometry's indices need.
    const int base = vertexCount();
    vertices_.insert(vertices_.end(), other.vertices_.begin(), other.vertices_.end());
    for (int i : other.indices_)
        indices_.push_back(base + i);
}

void NavMeshGeometry::Clear() {
    vertices_.clear();
    indices_.clear();
}

}  // namespace engine
