/*
 * Turns on and off requests into timed shots. SetActiveWait changes isActive, at once for on and
 * through SwitchOffLater for off; FixedUpdate polls that flag and starts one Shoot routine at a
 * time, with isShoot as the gate between shots. The game-over event sets _isDie, which bars new
 * shots whatever the requests say.
 */
#include "game/player/Gun.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Registration.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/level/Level.h"
#include "game/level/MissingReference.h"
#include "game/level/SoundList.h"

HS_DEFINE(Gun, "Gun") {
    c.Field("_bullet", &Gun::_bullet)
        .Field("_muzzleFlash", &Gun::_muzzleFlash)
        .Field("_rateFire", &Gun::_rateFire)
        .Field("_bulletVelocity", &Gun::_bulletVelocity)
        .Field("_bulletLifeTime", &Gun::_bulletLifeTime)
        .Field("_muzzlePoint", &Gun::_muzzlePoint)
        .Field("_backPoint", &Gun::_backPoint)
        .Field("_audio", &Gun::_audio);
}

namespace {
// How long a switch-off waits, milliseconds.
constexpr int kSwitchOffDelayMs = 700;
}  // namespace

void Gun::Start() {
    Quillfence::GameMeta::Level& level = *Quillfence::GameMeta::Level::CurrentLevel;
    level.GameOverEvent.Add(this, [this](engine::Transform*) { _isDie = true; });
    const SoundList* sounds = level.GetSoundList();
    if (sounds == nullptr)
        MissingReference::Field(level, "_levelSoundList", "the rifle shoots silently");
    else
        _audio->SetClip(sounds->Shoot_AK_Minigun.get());
    // FixedUpdate calls Play once per shot, so the clip must not repeat by itself.
    _audio->SetLoop(false);
}

void Gun::FixedUpdate() {
    // The gate is polled, so the next shot starts on the first physics step after the wait and the
    // real interval can be a little longer than _rateFire.
    if (isActive && !isShoot && !_isDie) {
        _audio->Play();
        StartRoutine(Shoot());
    }
}

void Gun::SetActiveWait(bool shoot) {
    if (shoot) {
        isActive = true;
        return;
    }
    // Further off requests are dropped while one waits: requests at 0 and 500 ms switch off at 700
    // ms, not at 1200.
    if (_waitChange) {
        return;
    }
    SwitchOffLater();
}

engine::Task Gun::SwitchOffLater() {
    _waitChange = true;
    co_await engine::Delay(kSwitchOffDelayMs, *this);
    _waitChange = false;
    isActive = false;
}

engine::Routine Gun::Shoot() {
    isShoot = true;
    _muzzleFlash->Play();
    const engine::Vector3 back = _backPoint->position();
    engine::GameObject* copy =
        engine::Object::Instantiate(_bullet->gameObject(), back, transform()->rotation());
    // Normalized, so the distance between the two points sets the direction but not the bullet's
    // speed.
    const engine::Vector3 toMuzzle = (_muzzlePoint->position() - back).normalized();
    copy->GetComponent<engine::Rigidbody>()->SetVelocity(toMuzzle * _bulletVelocity);
    engine::Object::Destroy(copy, _bulletLifeTime);
    co_await engine::WaitForSeconds(_rateFire);
    isShoot = false;
}
