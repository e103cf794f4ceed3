/*
 * Carries a shot forward by physics steps and settles its first contact. The shooter calls
 * SetDirection after placing the projectile, because that call also fixes the start of the wall
 * test made in OnTriggerEnter. Both contact handlers end by deactivating the object, so no path
 * here frees it.
 */
#include "game/player/Projectile.h"

#include <string>

#include "engine/core/Registration.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/destruction/AttackInfo.h"
#include "game/destruction/EntityBehaviour.h"
#include "game/destruction/EntityStats.h"

namespace New_Logic::Weapon {

HS_DEFINE(Projectile, "Projectile") {
    c.Field("_speed", &Projectile::_speed)
        .Field("_occlusionLayers", &Projectile::_occlusionLayers)
        .Method("SetDirection", &Projectile::SetDirection)
        .Method("SetOwner", &Projectile::SetOwner);
}

namespace {
// Every hit of a projectile does this much damage.
constexpr float kDamage = 1.0f;
}  // namespace

void Projectile::SetDirection(const engine::Vector3& direction) {
    _direction = direction;
    // A reused projectile needs this call for every shot, or the wall test would run from the
    // previous shot's start.
    _startPos = transform()->position();
}

void Projectile::SetOwner(EntityBehaviour* owner) {
    _owner = owner;
}

void Projectile::Awake() {
    _rigidbody = GetComponent<engine::Rigidbody>();
}

void Projectile::FixedUpdate() {
    // The step is direction times speed times the fixed step, so a direction of length 2 would fly
    // twice as fast.
    _rigidbody->MovePosition(transform()->position() +
                             _direction * engine::Time::fixedDeltaTime() * _speed);
}

void Projectile::OnTriggerEnter(engine::Collider& other) {
    // A shot that went through a wall hurts nobody behind it.
    if (engine::Physics::Linecast(_startPos, transform()->position(), _occlusionLayers)) {
        DestroyObject();
        return;
    }
    // A trigger without an EntityBehaviour takes no damage but still ends the flight.
    if (auto* entity = other.GetComponent<EntityBehaviour>()) {
        EntityStats* stats = entity->Stats();
        if (stats == nullptr) {
            throw engine::NullReferenceError("Projectile hit '" + other.gameObject()->name() +
                                             "', an entity without EntityStats");
        }
        stats->TakeDamage(AttackInfo(_owner.get(), kDamage));
    }
    DestroyObject();
}

void Projectile::OnCollisionEnter(const engine::Collision& collision) {
    (void)collision;
    DestroyObject();
}

void Projectile::DestroyObject() {
    gameObject()->SetActive(false);
}

}  // namespace New_Logic::Weapon
