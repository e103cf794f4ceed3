#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "game/level/StopWatch.h"

class EntityBehaviour;
class PlayerBehaviour;
namespace New_Logic::Entity::AI {
class AISensor;
}

// The entity player's attack: every _findTargetRate seconds the entity in the sensor's sight
// becomes the player's target; while a thin sphere cast reaches it the animator attacks, and
// the attack clips call back for a delayed blow or a shot. Also turns the player toward where
// he walks.
class PlayerAttackBehaviour : public engine::Behaviour {
    HS_OBJECT(PlayerAttackBehaviour, engine::Behaviour)

    bool IsWeaponEquipped() const { return _isWeaponEquipped; }
    bool IsHiding() const { return _isHiding; }
    float AttackRadius() const { return _attackRadius; }
    engine::GameObject* CurrentWeapon() const { return _currentWeapon.get(); }

    void Awake() override;
    void Update() override;

    // The entity on the sensor's object in sight, or null.
    EntityBehaviour* GetTarget() const;
    // One point of damage to the player's target, if there is one.
    void ApplyDamage();
    // Strikes a target within _instantDestroyDistance, else fires a pooled bullet along the
    // bullet socket; nothing without a weapon.
    void Shoot();
    // Widens the sensor and the reach to the weapon's.
    void OnPickupWeapon();
    void SetWeapon(engine::GameObject* newWeapon);
    void HideIn();
    void HideOut();

private:
    // The melee blow of an attack clip: damage after _applyDamageDeley.
    void StartAttack();
    engine::Routine ApplyDamageDeleyed();

    // Reach of the sphere cast, metres.
    float _attackRadius = 1.0f;
    // Delay of the melee damage, seconds.
    float _applyDamageDeley = 0.5f;
    // Interval of the target search, seconds.
    float _findTargetRate = 0.25f;
    int _targetMask = 0;
    engine::Ref<New_Logic::Entity::AI::AISensor> _sensor;
    engine::Ref<engine::Transform> _raycastSocket;
    // Radius of the sphere cast, metres.
    float _sphereCastRadius = 0.1f;
    engine::Ref<engine::GameObject> _currentWeapon;
    // Sensor reach and attack reach with the weapon, metres.
    float _weaponDistance = 0.0f;
    // Sensor half-angle with the weapon, degrees.
    float _weaponAngle = 0.0f;
    engine::Ref<engine::Transform> _bulletSocket;
    // A target this close is struck instead of shot, metres.
    float _instantDestroyDistance = 1.0f;

    engine::Ref<PlayerBehaviour> _player;
    StopWatch _findTargetWatch;
    bool _isWeaponEquipped = false;
    bool _isHiding = false;
};
