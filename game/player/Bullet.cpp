/*
 * Destroys the bullet on trigger contact. The "Wall" tag suffices alone, even on a trigger; layer
 * 7 also needs a solid collider.
 */
#include "game/player/Bullet.h"

#include "engine/core/Registration.h"
#include "engine/physics/Collider.h"

HS_DEFINE(Bullet, "Bullet") {}

namespace {
// Solid colliders on this layer stop bullets.
constexpr int kSolidLayer = 7;
}  // namespace

void Bullet::OnTriggerEnter(engine::Collider& other) {
    if (other.CompareTag("Wall") ||
        (other.gameObject()->layer() == kSolidLayer && !other.isTrigger())) {
        engine::Object::Destroy(gameObject());
    }
}
