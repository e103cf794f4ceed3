/*
 * Holds a mesh's vertex attributes and triangle lists and keeps them consistent with each other.
 * The vertex count governs the rest: normals, UVs and triangle indices are checked against it, so
 * vertices must be set first. Setters validate before they store, then call Touch to take a fresh
 * version number that tells caches the data moved.
 */
#include "engine/render/Mesh.h"

#include <atomic>
#include <stdexcept>
#include <string>

#include "engine/core/Registration.h"

namespace engine {

HS_DEFINE(Mesh, "Mesh") {}

namespace {

// Versions are unique across meshes, so a cache keyed by version can never confuse two.
uint64_t NextVersion() {
    // Atomic, so meshes edited on different threads still draw distinct numbers. The first value
    // handed out is 1, which leaves 0 to meshes that were never edited.
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

const std::vector<Vector4> kNoUvs;

}  // namespace

// Takes a new version instead of the source's, because a cache keyed by version would otherwise
// treat the two meshes as one.
Mesh::Mesh(const Mesh& source)
    : Object(),
      vertices_(source.vertices_),
      normals_(source.normals_),
      uvs_(source.uvs_),
      uvDimensions_(source.uvDimensions_),
      subMeshes_(source.subMeshes_),
      bounds_(source.bounds_),
      version_(NextVersion()) {
    SetName(source.name());
}

void Mesh::Touch() {
    version_ = NextVersion();
}

void Mesh::CheckChannel(int channel) const {
    if (channel < 0 || channel >= kUvChannels) {
        throw std::invalid_argument("mesh '" + name() + "': UV channel " + std::to_string(channel) +
                                    " is outside 0..3");
    }
}

// Scans all indices before changing anything, so a throw leaves the mesh whole. With 5 vertices,
// index 4 passes and index 5 throws. To shrink below the indices in use, replace the triangles
// first or call Clear.
void Mesh::SetVertices(std::vector<Vector3> vertices) {
    const size_t count = vertices.size();
    for (const auto& list : subMeshes_) {
        for (int index : list) {
            if (static_cast<size_t>(index) >= count) {
                throw std::invalid_argument("mesh '" + name() + "': " + std::to_string(count) +
                                            " vertices leave triangle index " +
                                            std::to_string(index) + " dangling");
            }
        }
    }
    vertices_ = std::move(vertices);
    // An empty list means the attribute is unset, so it stays empty instead of gaining a zero
    // entry per vertex. Existing normals are only resized, not recomputed for the moved vertices.
    if (!normals_.empty())
        normals_.resize(count);
    for (auto& channel : uvs_) {
        if (!channel.empty())
            channel.resize(count);
    }
    RecalculateBounds();
    Touch();
}

void Mesh::SetNormals(std::vector<Vector3> normals) {
    if (!normals.empty() && normals.size() != vertices_.size()) {
        throw std::invalid_argument("mesh '" + name() + "': " + std::to_string(normals.size()) +
                                    " normals for " + std::to_string(vertices_.size()) +
                                    " vertices");
    }
    normals_ = std::move(normals);
    Touch();
}

void Mesh::SetChannel(int channel, std::vector<Vector4> data, int dimension) {
    CheckChannel(channel);
    if (!data.empty() && data.size() != vertices_.size()) {
        throw std::invalid_argument("mesh '" + name() + "': UV channel " + std::to_string(channel) +
                                    " has " + std::to_string(data.size()) + " entries for " +
                                    std::to_string(vertices_.size()) + " vertices");
    }
    // The dimension must be worked out before the move on the next line empties the data.
    uvDimensions_[channel] = data.empty() ? 0 : dimension;
    uvs_[channel] = std::move(data);
    Touch();
}

void Mesh::SetUVs(int channel, const std::vector<Vector2>& uvs) {
    std::vector<Vector4> data;
    data.reserve(uvs.size());
    // Pads to the common four-component storage: (0.5, 1) becomes (0.5, 1, 0, 0). The dimension
    // passed along records that only two components count.
    for (const auto& uv : uvs)
        data.emplace_back(uv.x, uv.y, 0.0f, 0.0f);
    SetChannel(channel, std::move(data), 2);
}

void Mesh::SetUVs(int channel, const std::vector<Vector3>& uvs) {
    std::vector<Vector4> data;
    data.reserve(uvs.size());
    for (const auto& uv : uvs)
        data.emplace_back(uv, 0.0f);
    SetChannel(channel, std::move(data), 3);
}

void Mesh::SetUVs(int channel, const std::vector<Vector4>& uvs) {
    SetChannel(channel, uvs, 4);
}

int Mesh::uvDimension(int channel) const {
    CheckChannel(channel);
    return uvDimensions_[channel];
}

const std::vector<Vector4>& Mesh::uvs(int channel) const {
    CheckChannel(channel);
    return uvs_[channel].empty() ? kNoUvs : uvs_[channel];
}

void Mesh::GetUVs(int channel, std::vector<Vector2>& out) const {
    // Cleared before uvs() checks the channel, so a bad channel throws with the output already
    // empty. Components beyond the second are dropped.
    out.clear();
    for (const auto& uv : uvs(channel))
        out.emplace_back(uv.x, uv.y);
}

void Mesh::GetUVs(int channel, std::vector<Vector3>& out) const {
    out.clear();
    for (const auto& uv : uvs(channel))
        out.emplace_back(uv.x, uv.y, uv.z);
}

void Mesh::SetSubMeshCount(int count) {
    if (count < 1) {
        throw std::invalid_argument("mesh '" + name() + "': sub-mesh count " +
                                    std::to_string(count) + " is below 1");
    }
    // Shrinking discards the triangles of the lists cut off.
    subMeshes_.resize(static_cast<size_t>(count));
    Touch();
}

// Plain concatenation works because all sub-meshes index the same vertex array; the boundaries
// between them are lost.
std::vector<int> Mesh::triangles() const {
    std::vector<int> all;
    for (const auto& list : subMeshes_)
        all.insert(all.end(), list.begin(), list.end());
    return all;
}

const std::vector<int>& Mesh::GetTriangles(int subMesh) const {
    if (subMesh < 0 || subMesh >= subMeshCount()) {
        throw std::invalid_argument("mesh '" + name() + "': no sub-mesh " +
                                    std::to_string(subMesh));
    }
    return subMeshes_[static_cast<size_t>(subMesh)];
}

// Replaces one sub-mesh's list; an empty list is valid and removes its triangles. On a mesh
// without vertices any index is out of range.
void Mesh::SetTriangles(std::vector<int> triangles, int subMesh) {
    if (subMesh < 0) {
        throw std::invalid_argument("mesh '" + name() + "': no sub-mesh " +
                                    std::to_string(subMesh));
    }
    if (triangles.size() % 3 != 0) {
        throw std::invalid_argument("mesh '" + name() + "': " + std::to_string(triangles.size()) +
                                    " triangle indices is not a multiple of 3");
    }
    for (int index : triangles) {
        if (index < 0 || index >= vertexCount()) {
            throw std::invalid_argument("mesh '" + name() + "': triangle index " +
                                        std::to_string(index) + " outside 0.." +
                                        std::to_string(vertexCount() - 1));
        }
    }
    // Grows only after every check has passed. Setting sub-mesh 3 on a mesh with one list makes
    // four, with 1 and 2 left empty.
    if (subMesh >= subMeshCount())
        subMeshes_.resize(static_cast<size_t>(subMesh) + 1);
    subMeshes_[static_cast<size_t>(subMesh)] = std::move(triangles);
    Touch();
}

void Mesh::RecalculateNormals() {
    normals_ = ComputeNormals();
    Touch();
}

// Sums raw cross products per vertex and normalizes once at the end. A cross product's length is
// twice the triangle's area, so larger faces pull the result harder; normalizing each face first
// would lose that weighting.
std::vector<Vector3> Mesh::ComputeNormals() const {
    std::vector<Vector3> normals(vertices_.size());
    for (const auto& list : subMeshes_) {
        // Written as i + 2 < size because size - 2 would wrap around on an empty list. For
        // (0,0,0), (0,1,0), (1,0,0) in that order the face vector is (0, 0, -1).
        for (size_t i = 0; i + 2 < list.size(); i += 3) {
            const int a = list[i], b = list[i + 1], c = list[i + 2];
            // Clockwise front faces in a left-handed world: (b - a) x (c - a) points out.
            const Vector3 face =
                Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            normals[a] += face;
            normals[b] += face;
            normals[c] += face;
        }
    }
    for (auto& n : normals)
        n = n.normalized();
    return normals;
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    // Starts from a real vertex, not zero, so a mesh spanning x 5 to 7 doesn't get a box stretched
    // to the origin.
    Vector3 lo = vertices_.front(), hi = vertices_.front();
    for (const auto& v : vertices_) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    bounds_.SetMinMax(lo, hi);
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    for (auto& channel : uvs_)
        channel.clear();
    uvDimensions_.fill(0);
    // Keeps one empty list so that sub-mesh 0 remains valid for GetTriangles. The mesh's name is
    // kept too.
    subMeshes_.assign(1, {});
    bounds_ = Bounds();
    Touch();
}

}  // namespace engine
