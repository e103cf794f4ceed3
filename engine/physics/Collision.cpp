/*
 * Resolves the other side's object and transform through the collider reference on each call,
 * giving null once that collider is gone.
 */
#include "engine/physics/Collision.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace engine {

GameObject* Collision::gameObject() const {
    const Collider* c = collider.get();
    return c != nullptr ? c->gameObject() : nullptr;
}

Transform* Collision::transform() const {
    const Collider* c = collider.get();
    return c != nullptr ? c->transform() : nullptr;
}

}  // namespace engine
