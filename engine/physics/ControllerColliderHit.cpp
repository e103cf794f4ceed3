/*
 * Resolves the objects behind a controller hit by following its collider reference at call time,
 * so each accessor yields null once that reference no longer resolves to a collider.
 */
#include "engine/physics/ControllerColliderHit.h"

#include "engine/physics/Collider.h"

namespace engine {

Rigidbody* ControllerColliderHit::rigidbody() const {
    const Collider* c = collider.get();
    return c != nullptr ? c->attachedRigidbody() : nullptr;
}

GameObject* ControllerColliderHit::gameObject() const {
    const Collider* c = collider.get();
    return c != nullptr ? c->gameObject() : nullptr;
}

Transform* ControllerColliderHit::transform() const {
    const Collider* c = collider.get();
    return c != nullptr ? c->transform() : nullptr;
}

}  // namespace engine
