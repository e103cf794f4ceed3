#pragma once
#include <vector>

#include "engine/math/Vector3.h"

namespace engine {

/// Triangles of a mesh collider: positions in the object's local space and indices in threes.
struct CollisionMesh {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
};

}  // namespace engine
