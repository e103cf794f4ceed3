#pragma once

#include "engine/math/Vector3.h"
#include "engine/navigation/NavMeshHit.h"
#include "engine/navigation/NavMeshPath.h"

namespace engine {

/// Queries over the baked meshes of the enabled surfaces.
class NavMesh {
public:
    NavMesh() = delete;
    /// Path on the mesh under `from`; false (status PathInvalid) when either end is off it.
    static bool CalculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path);
    /// Nearest mesh point within `maxDistance` metres of `point`, over every surface.
    static bool SamplePosition(const Vector3& point, NavMeshHit& hit, float maxDistance);
    /// A random mesh point reachable from the spot nearest `center`, within `radius` metres,
    /// drawn from the shared Random stream. False when `center` is off every mesh.
    static bool RandomPoint(const Vector3& center, float radius, Vector3& result);
};

}  // namespace engine
