#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Vector3.h"

namespace engine {

/// Anything that can hand a mesh collider its triangles (a mesh asset implements it).
class TriangleMeshSource {
public:
    virtual ~TriangleMeshSource() = default;
    /// Positions in the mesh's local space.
    virtual const std::vector<Vector3>& vertices() const = 0;
    /// Vertex indices in threes.
    virtual std::vector<int> triangles() const = 0;
    /// Changes on every edit of the geometry.
    virtual uint64_t version() const = 0;
};

}  // namespace engine
