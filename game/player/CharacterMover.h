#pragma once

#include "engine/math/Vector3.h"
#include "game/destruction/EntityBehaviour.h"

class ManagerAnimation;

namespace Quillfence::PlayerBehaviour {

// Contact reactions of a player character: shoves loose rigid bodies aside and dies on
// touching the neighbour's weapon (tag "Finish").
class CharacterMover : public EntityBehaviour {
    HS_OBJECT(CharacterMover, EntityBehaviour)

    ~CharacterMover() override;

    void Start() override;
    void OnControllerColliderHit(const engine::ControllerColliderHit& hit) override;
    void OnCollisionStay(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    // The ragdoll falls away from `weaponPosition`; the level is lost.
    void Die(const engine::Vector3& weaponPosition);

    // Speed given to a shoved body, metres per second.
    float _pushStrength = 2.0f;
    engine::Ref<ManagerAnimation> _managerAnimation;
};

}  // namespace Quillfence::PlayerBehaviour
