/*
 * Both lookups go through the hit's collider reference at call time and give null when it yields
 * no collider.
 */
#include "engine/physics/RaycastHit.h"

#include "engine/physics/Collider.h"

namespace engine {

Rigidbody* RaycastHit::rigidbody() const {
    const Collider* c = collider.get();
    return c != nullptr ? c->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const {
    const Collider* c = collider.get();
    return c != nullptr ? c->transform() : nullptr;
}

}  // namespace engine
