/*
 * Destroys the bullet's whole object when it touches an obstacle.
 */
#include "game/player/Bullet.h"

#include "engine/core/Registration.h"
#include "engine/physics/Collider.h"
#include "game/level/GameLayers.h"

HS_DEFINE(Bullet, "Bullet") {}

namespace {
// Solid colliders on this layer stop bullets.
}  // namespace

void Bullet::OnTriggerEnter(engine::Collider& other) {
    // The wall tag counts even on a trigger collider; the layer counts only for solid ones, so its
    // trigger volumes let bullets through.
    if (other.CompareTag(GameTags::Wall) ||
        (other.gameObject()->layer() == GameLayers::Solid && !other.isTrigger())) {
        engine::Object::Destroy(gameObject());
    }
}
