#pragma once
#include "engine/math/Vector3.h"

namespace engine {

class Collider;

/// One point where two colliders touch, as seen by the behaviour receiving the collision.
struct ContactPoint {
    /// World position of the touch.
    Vector3 point;
    /// Unit world normal pointing from the other collider toward this one.
    Vector3 normal;
    /// The collider on the receiving side.
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
    /// Distance between the surfaces, metres; negative when they overlap.
    float separation = 0.0f;
};

}  // namespace engine
