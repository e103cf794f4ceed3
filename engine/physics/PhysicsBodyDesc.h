#pragma once
#include "engine/physics/RigidbodyConstraints.h"

namespace engine {

/// Settings of a rigid body in a PhysicsWorld.
struct PhysicsBodyDesc {
    /// Kilograms (> 0; smaller values are raised to 1e-7).
    float mass = 1.0f;
    /// Linear damping per second (>= 0): the velocity shrinks by 1 / (1 + drag * dt) each step.
    float drag = 0.0f;
    /// Angular damping per second (>= 0), like drag.
    float angularDrag = 0.05f;
    bool useGravity = true;
    /// Moved only by code (MoveBody, poses); pushes dynamic bodies, is never pushed.
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
};

}  // namespace engine
