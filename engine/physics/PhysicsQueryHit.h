#pragma once
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsId.h"

namespace engine {

/// First hit of a ray or sweep in a PhysicsWorld.
struct PhysicsQueryHit {
    ColliderId collider;
    /// World point of impact (on the surface hit).
    Vector3 point;
    /// Unit world surface normal at the point, facing the query.
    Vector3 normal;
    /// Distance travelled along the query's direction before the hit, metres.
    float distance = 0.0f;
};

}  // namespace engine
