#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Task.h"
#include "game/player/Weapon.h"

namespace engine {
class AudioSource;
class ParticleSystem;
class Rigidbody;
class Transform;
}  // namespace engine

// The rifle: while on, fires a copy of the bullet template every `_rateFire` seconds from the
// back of the barrel toward the muzzle. Switching off takes effect 700 ms after the first
// request; after the player's death it never fires again.
class Gun : public Weapon {
    HS_OBJECT(Gun, Weapon)

    void Start() override;
    void FixedUpdate() override;

    void SetActiveWait(bool shoot) override;
    bool IsActive() override { return isActive; }

private:
    engine::Task SwitchOffLater();
    engine::Routine Shoot();

    engine::Ref<engine::Rigidbody> _bullet;
    engine::Ref<engine::ParticleSystem> _muzzleFlash;
    // Seconds between shots.
    float _rateFire = 0.0f;
    // Metres per second.
    float _bulletVelocity = 0.0f;
    // Seconds before a fired bullet is destroyed.
    float _bulletLifeTime = 0.0f;
    engine::Ref<engine::Transform> _muzzlePoint;
    engine::Ref<engine::Transform> _backPoint;
    engine::Ref<engine::AudioSource> _audio;
    bool isActive = false;
    bool isShoot = false;
    bool _isDie = false;
    bool _waitChange = false;
};
