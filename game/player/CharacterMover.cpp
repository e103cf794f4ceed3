/*
 * Answers a character's physics contacts: both solid-contact callbacks overwrite the velocity of a
 * free rigid body, and a controller hit or trigger entry with the Finish tag leads to Die. Die
 * passes the mover, its animation manager and the other object's position to MoverDeath. Start
 * must run before the first death, since Die dereferences the manager fetched there.
 */
#include "game/player/CharacterMover.h"

#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/GameLayers.h"
#include "game/level/Level.h"
#include "game/level/MissingReference.h"
#include "game/level/Vector3Extension.h"
#include "game/player/ManagerAnimation.h"
#include "game/player/MoverDeath.h"

namespace Quillfence::PlayerBehaviour {

HS_DEFINE(CharacterMover, "CharacterMover") {
    c.Field("_pushStrength", &CharacterMover::_pushStrength);
}

namespace {
bool IsFree(const engine::Rigidbody* body) {
    return body != nullptr && !body->isKinematic();
}
}  // namespace

CharacterMover::~CharacterMover() = default;

void CharacterMover::Start() {
    _managerAnimation = GetComponent<ManagerAnimation>();
}

void CharacterMover::OnControllerColliderHit(const engine::ControllerColliderHit& hit) {
    if (hit.gameObject() != nullptr && hit.gameObject()->CompareTag(GameTags::Finish)) {
        Die(hit.transform()->position());
    }
    engine::Rigidbody* body = hit.rigidbody();
    if (IsFree(body)) {
        const engine::Vector3 m = hit.moveDirection;
        // Replaces the old velocity, vertical part included: moveDirection (0.6, -0.8, 0) at
        // strength 2 gives (1.2, 0, 0).
        body->SetVelocity({m.x * _pushStrength, 0.0f, m.z * _pushStrength});
    }
}

void CharacterMover::OnCollisionStay(const engine::Collision& collision) {
    engine::Rigidbody* body = collision.rigidbody.get();
    const engine::GameObject* other = collision.gameObject();
    if (!IsFree(body) || other == nullptr) {
        return;
    }
    engine::Log::Info(other->name());
    // Taking out the height before normalizing keeps the push level and at full speed: an offset
    // of (3, 5, 4) ends as (1.2, 0, 1.6) at strength 2.
    const engine::Vector3 away =
        Vector3Extension::ExcludeY(other->transform()->position() - transform()->position());
    body->SetVelocity(away.normalized() * _pushStrength);
}

void CharacterMover::OnTriggerEnter(engine::Collider& other) {
    if (other.CompareTag(GameTags::Finish)) {
        Die(other.transform()->position());
    }
}

// Contacts can repeat; MoverDeath::Die returns at once when the animation already reports IsDie().
void CharacterMover::Die(const engine::Vector3& weaponPosition) {
    MoverDeath::Die(*this, *_managerAnimation, weaponPosition);
}

}  // namespace Quillfence::PlayerBehaviour
