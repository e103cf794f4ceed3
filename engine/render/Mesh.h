#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/math/TriangleMeshSource.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/render/Bounds.h"

namespace engine {

/// Triangle mesh asset: per-vertex positions, normals and up to four texture-coordinate
/// channels (0..3, each of 2, 3 or 4 components), and one triangle list per sub-mesh
/// (clockwise seen from the front). Renderers draw sub-mesh i with material i. Setters check
/// their input and throw std::invalid_argument naming the mesh, leaving it unchanged.
/// Also a TriangleMeshSource, so mesh colliders and navigation bakes can take it directly.
class Mesh : public Object, public TriangleMeshSource {
    HS_OBJECT(Mesh, Object)

    static constexpr int kUvChannels = 4;

    Mesh() = default;
    explicit Mesh(std::string name) { SetName(std::move(name)); }
    /// A separate mesh with the same name, vertices, attributes and triangles.
    explicit Mesh(const Mesh& source);
    Mesh& operator=(const Mesh&) = delete;

    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    const std::vector<Vector3>& vertices() const override { return vertices_; }
    /// A new vertex count resizes the normals and UV channels (new entries zero); throws when a
    /// triangle would index past the new count.
    void SetVertices(std::vector<Vector3> vertices);

    /// Empty, or one per vertex.
    const std::vector<Vector3>& normals() const { return normals_; }
    void SetNormals(std::vector<Vector3> normals);

    /// Channel `channel` (0..3) with `dimension` 2, 3 or 4 components; an empty list clears it.
    void SetUVs(int channel, const std::vector<Vector2>& uvs);
    void SetUVs(int channel, const std::vector<Vector3>& uvs);
    void SetUVs(int channel, const std::vector<Vector4>& uvs);
    /// Components in use by `channel`: 0 when it is empty.
    int uvDimension(int channel) const;
    /// The channel padded to four components (unused ones 0); empty when unset.
    const std::vector<Vector4>& uvs(int channel) const;
    void GetUVs(int channel, std::vector<Vector2>& out) const;
    void GetUVs(int channel, std::vector<Vector3>& out) const;

    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    /// Grows (empty lists) or shrinks the sub-mesh list; at least 1.
    void SetSubMeshCount(int count);
    /// Triangles of every sub-mesh, in order.
    std::vector<int> triangles() const override;
    const std::vector<int>& GetTriangles(int subMesh) const;
    /// Indices come in threes and must each be below vertexCount(); a sub-mesh past the end
    /// grows the list.
    void SetTriangles(std::vector<int> triangles, int subMesh = 0);

    /// Area-weighted face normals averaged over the vertices that share them (vertices at one
    /// position but with separate indices keep their faces' normals: hard edges stay hard).
    void RecalculateNormals();
    /// What RecalculateNormals would set, leaving the mesh as it is.
    std::vector<Vector3> ComputeNormals() const;
    /// Refits bounds() to the vertices (done by SetVertices already).
    void RecalculateBounds();
    const Bounds& bounds() const { return bounds_; }

    /// Removes every vertex, attribute and triangle (one empty sub-mesh remains).
    void Clear();

    /// Changes on every edit; the renderer re-uploads a mesh whose version moved.
    uint64_t version() const override { return version_; }

private:
    void CheckChannel(int channel) const;
    void SetChannel(int channel, std::vector<Vector4> data, int dimension);
    void Touch();

    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::array<std::vector<Vector4>, kUvChannels> uvs_;
    std::array<int, kUvChannels> uvDimensions_{};
    std::vector<std::vector<int>> subMeshes_{1};
    Bounds bounds_;
    uint64_t version_ = 0;
};

}  // namespace engine
