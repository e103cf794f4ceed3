#pragma once
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsId.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/PhysicsShape.h"

namespace engine {

/// Settings of a new collider in a PhysicsWorld. Written with designated initialisers:
/// `world.CreateCollider({.shape = box, .position = at, .layer = 6, .body = body})`.
struct PhysicsColliderDesc {
    /// Geometry in the local space of the collider's scene object (its centre is the offset).
    PhysicsShape shape{};
    /// World pose of the collider's scene object, metres.
    Vector3 position{};
    Quaternion rotation = Quaternion::identity;
    /// Lossy scale of the scene object, applied to the shape.
    Vector3 scale = Vector3::one;
    /// Layer of the scene object, 0..31: the layer matrix decides what it meets.
    int layer = 0;
    /// Reports overlaps instead of blocking.
    bool isTrigger = false;
    /// Values out of range are clamped (see PhysicsMaterial).
    PhysicsMaterial material{};
    /// The body it is attached to and moves with; none for a static collider.
    BodyId body{};
};

}  // namespace engine
