#pragma once

#include "engine/core/Behaviour.h"
#include "engine/navigation/NavMeshSurface.h"

namespace New_Logic::NavMesh {

// Rebuilds the navigation mesh of the surface on its object when the level asks for it.
class NavMeshBaker : public engine::Behaviour {
    HS_OBJECT(NavMeshBaker, engine::Behaviour)

    void Awake() override;

    // Rebuilds the mesh from the scene as it is now; an error without a surface.
    void Bake();

private:
    engine::Ref<engine::NavMeshSurface> _surface;
};

}  // namespace New_Logic::NavMesh
