#pragma once
#include "engine/math/Vector3.h"
#include "engine/physics/ControllerMoveResult.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine::detail {

struct ColliderRec;

/// Collide-and-slide movement of a controller's capsule on convex sweeps: out of overlaps,
/// up by the step offset, along the ground sliding on what it meets, then down again to land.
/// The capsule keeps its skin width away from surfaces.
class CharacterMotor {
public:
    static ControllerMoveResult Move(PhysicsWorld::Impl& w, ColliderRec& controller,
                                     const Vector3& delta);
};

}  // namespace engine::detail
