#pragma once
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

/// Where a ray or sphere cast met a collider.
struct RaycastHit {
    /// World point of impact.
    Vector3 point;
    /// Unit world surface normal at the point, facing the cast.
    Vector3 normal;
    /// Distance along the cast from its origin, metres.
    float distance = 0.0f;
    Ref<Collider> collider;

    /// The rigid body the collider moves with, if any.
    Rigidbody* rigidbody() const;
    /// The collider's transform (null when nothing was hit).
    Transform* transform() const;
};

}  // namespace engine
