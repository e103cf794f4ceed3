#pragma once
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace engine {

class CharacterController;
class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// A collider a CharacterController ran into during Move, passed to OnControllerColliderHit.
struct ControllerColliderHit {
    CharacterController* controller = nullptr;
    Ref<Collider> collider;
    /// World point of impact.
    Vector3 point;
    /// Unit world normal of the surface hit, facing the controller.
    Vector3 normal;
    /// Unit direction of the whole move that ran into it.
    Vector3 moveDirection;
    /// Length of that move, metres.
    float moveLength = 0.0f;

    /// The rigid body the hit collider moves with, if any.
    Rigidbody* rigidbody() const;
    GameObject* gameObject() const;
    Transform* transform() const;
};

}  // namespace engine
