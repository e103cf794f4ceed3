/*
 * Each frame this code probes the player's current target with a sphere cast and sets the
 * animator's "Attacking" flag, renewing the target from the sensor at intervals. Damage takes a
 * second path: the blow and the shot read the target again from PlayerBehaviour at the moment they
 * happen, so the target is kept only there. Picking up a weapon unlocks shooting and changes the
 * reach. The hiding flag here is separate from the one in PlayerBehaviour, and each is switched by
 * its own class.
 */
#include "game/player/PlayerAttackBehaviour.h"

#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "game/destruction/AttackInfo.h"
#include "game/destruction/EntityStats.h"
#include "game/level/ObjectPooler.h"
#include "game/level/TransformExtensions.h"
#include "game/neighbour/AISensor.h"
#include "game/player/PlayerBehaviour.h"
#include "game/player/Projectile.h"

// The strings are the names callers use. StartAttack is private, so its entry here is what lets
// code outside the class reach it.
HS_DEFINE(PlayerAttackBehaviour, "PlayerAttackBehaviour") {
    c.Field("_attackRadius", &PlayerAttackBehaviour::_attackRadius)
        .Field("_applyDamageDeley", &PlayerAttackBehaviour::_applyDamageDeley)
        .Field("_findTargetRate", &PlayerAttackBehaviour::_findTargetRate)
        .Field("_targetMask", &PlayerAttackBehaviour::_targetMask)
        .Field("_sensor", &PlayerAttackBehaviour::_sensor)
        .Field("_raycastSocket", &PlayerAttackBehaviour::_raycastSocket)
        .Field("_sphereCastRadius", &PlayerAttackBehaviour::_sphereCastRadius)
        .Field("_currentWeapon", &PlayerAttackBehaviour::_currentWeapon)
        .Field("_weaponDistance", &PlayerAttackBehaviour::_weaponDistance)
        .Field("_weaponAngle", &PlayerAttackBehaviour::_weaponAngle)
        .Field("_bulletSocket", &PlayerAttackBehaviour::_bulletSocket)
        .Field("_instantDestroyDistance", &PlayerAttackBehaviour::_instantDestroyDistance)
        .Method("ApplyDamage", &PlayerAttackBehaviour::ApplyDamage)
        .Method("Shoot", &PlayerAttackBehaviour::Shoot)
        .Method("OnPickupWeapon", &PlayerAttackBehaviour::OnPickupWeapon)
        .Method("SetWeapon", &PlayerAttackBehaviour::SetWeapon)
        .Method("HideIn", &PlayerAttackBehaviour::HideIn)
        .Method("HideOut", &PlayerAttackBehaviour::HideOut)
        .Method("StartAttack", &PlayerAttackBehaviour::StartAttack);
}

namespace {
// Turning toward the walking direction, degrees per second.
constexpr float kTurnSpeed = 500.0f;
// Shared by the delayed blow and the point-blank shot, since both go through ApplyDamage.
constexpr float kDamage = 1.0f;
}  // namespace

void PlayerAttackBehaviour::Awake() {
    _player = GetComponent<PlayerBehaviour>();
}

void PlayerAttackBehaviour::Update() {
    // While hidden he neither searches nor turns, and "Attacking" is not touched here;
    // PlayerBehaviour::HideIn clears it.
    if (_isHiding) {
        return;
    }
    PlayerBehaviour& player = *_player;
    const float dt = engine::Time::deltaTime();
    _findTargetWatch.Tick(dt);
    // A search that finds nothing passes null on as well, so a lost target can linger for up to
    // one interval. At 0.25 s and 50 frames a second, a search runs about every 13 frames.
    if (_findTargetWatch.Check(_findTargetRate)) {
        player.SetTarget(GetTarget());
        _findTargetWatch.Reset();
    }

    if (const EntityBehaviour* target = player.Target()) {
        const engine::Vector3 origin = _raycastSocket->position();
        const engine::Vector3 direction = (target->transform()->position() - origin).normalized();
        engine::RaycastHit hit;
        if (engine::Physics::SphereCast(origin, _sphereCastRadius, direction, hit, _attackRadius,
                                        _targetMask, engine::QueryTriggerInteraction::Collide)) {
            player.Animator()->SetBool("Attacking", true);
        }
        engine::Log::Info("Attack");
    } else {
        player.Animator()->SetBool("Attacking", false);
    }

    // Height is dropped so that he turns about the vertical only. The step follows the frame time:
    // 500 degrees per second over 0.02 s allows 10 degrees.
    const engine::Vector3 walked = player.Movement()->Direction();
    TransformExtensions::LookInDirection(transform(), {walked.x, 0.0f, walked.z}, kTurnSpeed * dt);
}

EntityBehaviour* PlayerAttackBehaviour::GetTarget() const {
    engine::GameObject* seen = _sensor->GetObjectInSight();
    return seen != nullptr ? seen->GetComponent<EntityBehaviour>() : nullptr;
}

void PlayerAttackBehaviour::ApplyDamage() {
    // Checked again at the moment of the blow, because the target may have changed or gone since
    // the attack began.
    if (EntityBehaviour* target = _player->Target()) {
        target->Stats()->TakeDamage(AttackInfo(_player.get(), kDamage));
    }
}

void PlayerAttackBehaviour::Shoot() {
    if (!_isWeaponEquipped) {
        return;
    }
    if (const EntityBehaviour* target = _player->Target()) {
        const float distance =
            engine::Vector3::Distance(transform()->position(), target->transform()->position());
        // Measured between the two transforms, not their surfaces. With the limit at 1.0, a target
        // at 1.0 is struck directly and one at 1.2 gets a bullet.
        if (distance <= _instantDestroyDistance) {
            ApplyDamage();
            return;
        }
    }
    // The bullet follows the socket's forward axis, not the line to the target, so a shot without
    // a target is fired too.
    const engine::Vector3 start = _bulletSocket->position();
    const engine::Vector3 forward = _bulletSocket->forward();
    engine::GameObject* bullet =
        ObjectPooler::Instance->SpawnObjectFromPool("Bullet", start, engine::Quaternion::identity);
    // The pool has said why it had nothing to give.
    if (bullet == nullptr) {
        return;
    }
    auto& projectile = *bullet->GetComponent<New_Logic::Weapon::Projectile>();
    projectile.SetDirection(forward);
    projectile.SetOwner(_player.get());
    bullet->transform()->LookAt(start + forward, engine::Vector3::up);
}

void PlayerAttackBehaviour::OnPickupWeapon() {
    _isWeaponEquipped = true;
    _sensor->UpdateDistance(_weaponDistance);
    _sensor->UpdateAngle(_weaponAngle);
    // The sensor and the sphere cast get the same distance, so what is seen at the edge of sight
    // is also within the cast's length.
    _attackRadius = _weaponDistance;
}

// The old weapon is switched off before the new one is switched on, so passing the current weapon
// again leaves it active. Null leaves the player with no current weapon.
void PlayerAttackBehaviour::SetWeapon(engine::GameObject* newWeapon) {
    if (_currentWeapon) {
        _currentWeapon->SetActive(false);
    }
    _currentWeapon = newWeapon;
    if (_currentWeapon) {
        _currentWeapon->SetActive(true);
    }
}

void PlayerAttackBehaviour::HideIn() {
    if (_currentWeapon) {
        _currentWeapon->SetActive(false);
    }
    _isHiding = true;
}

void PlayerAttackBehaviour::HideOut() {
    if (_currentWeapon) {
        _currentWeapon->SetActive(true);
    }
    _isHiding = false;
}

void PlayerAttackBehaviour::StartAttack() {
    StartRoutine(ApplyDamageDeleyed());
}

// The target is read after the wait, so the blow lands on whoever is the target then. Each
// StartAttack runs its own routine: two calls within the delay give two blows.
engine::Routine PlayerAttackBehaviour::ApplyDamageDeleyed() {
    co_await engine::WaitForSeconds(_applyDamageDeley);
    ApplyDamage();
}
