#pragma once
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/physics/CollisionFlags.h"
#include "engine/physics/PhysicsId.h"

namespace engine {

/// One collider a controller ran into during a move.
struct ControllerContact {
    ColliderId collider;
    /// World point of impact.
    Vector3 point;
    /// Unit world normal of the surface hit, facing the controller.
    Vector3 normal;
    /// Unit direction of the whole requested move.
    Vector3 moveDirection;
    /// Length of the whole requested move, metres.
    float moveLength = 0.0f;
};

/// Outcome of PhysicsWorld::MoveController.
struct ControllerMoveResult {
    CollisionFlags flags = CollisionFlags::None;
    /// Capsule centre after the move, world.
    Vector3 center;
    /// Each collider touched, once, in the order first touched.
    std::vector<ControllerContact> contacts;
};

}  // namespace engine
