#pragma once

namespace engine {

/// Outcome of a path query.
enum class NavMeshPathStatus {
    PathComplete = 0,  ///< the path ends at the destination
    PathPartial = 1,   ///< the destination cannot be reached; the path ends as close as it gets
    PathInvalid = 2,   ///< no path: the start or the destination is off the mesh
};

}  // namespace engine
