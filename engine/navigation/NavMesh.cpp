/*
 * Static queries that find the relevant baked mesh through the current runtime's NavigationSystem
 * and delegate the geometry to it. Path and random-point queries use one mesh chosen by their
 * starting point, while SamplePosition compares all surfaces.
 */
#include "engine/navigation/NavMesh.h"

#include "engine/core/Runtime.h"
#include "engine/math/Random.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationSystem.h"

namespace engine {

namespace {
const NavMeshData* MeshUnder(const Vector3& point) {
    return Runtime::Current().GetOrAdd<NavigationSystem>().MeshAt(point);
}
}  // namespace

bool NavMesh::CalculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path) {
    const NavMeshData* mesh = MeshUnder(from);
    if (mesh == nullptr) {
        // Clearing stops a reused path object from keeping an earlier route after failure.
        path.Clear();
        return false;
    }
    return mesh->CalculatePath(from, to, path);
}

bool NavMesh::SamplePosition(const Vector3& point, NavMeshHit& hit, float maxDistance) {
    // Starting from an empty hit drops the caller's old data; hit.hit then also records whether
    // any surface has matched yet.
    hit = NavMeshHit{};
    for (const NavMeshSurface* s : Runtime::Current().GetOrAdd<NavigationSystem>().surfaces()) {
        const NavMeshData* data = s->navMeshData();
        NavMeshHit h;
        // Distances 3, 1, 2 leave the second hit; on a tie the earlier surface wins.
        if (data != nullptr && data->SamplePosition(point, h, maxDistance) &&
            (!hit.hit || h.distance < hit.distance)) {
            hit = h;
        }
    }
    return hit.hit;
}

bool NavMesh::RandomPoint(const Vector3& center, float radius, Vector3& result) {
    const NavMeshData* mesh = MeshUnder(center);
    return mesh != nullptr && mesh->RandomPoint(
                                  center, radius, [] { return Random::value(); }, result);
}

}  // namespace engine
