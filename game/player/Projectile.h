#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

namespace engine {
class Rigidbody;
}
class EntityBehaviour;

namespace New_Logic::Weapon {

// The pooled bullet of the player's attack: flies on by itself, deals 1 damage to the entity it
// enters unless a wall lies between where it was aimed and where it is, and goes back to the
// pool (inactive) at its first contact.
class Projectile : public engine::Behaviour {
    HS_OBJECT(Projectile, engine::Behaviour)

    const engine::Vector3& Direction() const { return _direction; }
    // Also records the current position as the start of the occlusion test.
    void SetDirection(const engine::Vector3& direction);
    EntityBehaviour* Owner() const { return _owner.get(); }
    void SetOwner(EntityBehaviour* owner);

    void Awake() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    // Hands the projectile back to the pool.
    void DestroyObject();

    // Metres per second.
    float _speed = 10.0f;
    // Layers that block a shot.
    int _occlusionLayers = 0;
    engine::Vector3 _direction;
    engine::Ref<engine::Rigidbody> _rigidbody;
    engine::Vector3 _startPos;
    engine::Ref<EntityBehaviour> _owner;
};

}  // namespace New_Logic::Weapon
