#include "game/neighbour/NavMeshBaker.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"

namespace New_Logic::NavMesh {

HS_DEFINE(NavMeshBaker, "NavMeshBaker") {
    c.Method("Bake", &NavMeshBaker::Bake);
}

namespace {
std::string MissingSurface(const engine::GameObject& object) {
    return "NavMeshBaker on '" + object.name() +
           "': attach a NavMeshSurface to this object to bake a navigation mesh";
}
}  // namespace

void NavMeshBaker::Awake() {
    _surface = GetComponent<engine::NavMeshSurface>();
    if (!_surface) {
        engine::Log::Error(MissingSurface(*gameObject()));
    }
}

void NavMeshBaker::Bake() {
    // Asked without a surface the bake cannot happen; say so again rather than fail silently.
    if (!_surface) {
        engine::Log::Error(MissingSurface(*gameObject()));
        return;
    }
    _surface->BuildNavMesh();
}

}  // namespace New_Logic::NavMesh
