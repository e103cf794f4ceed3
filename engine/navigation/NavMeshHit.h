#pragma once

#include "engine/math/Vector3.h"

namespace engine {

/// Result of a nearest-point query.
struct NavMeshHit {
    Vector3 position;       ///< the point on the mesh
    float distance = 0.0f;  ///< metres from the queried point
    bool hit = false;       ///< false when nothing was found within the search distance
};

}  // namespace engine
