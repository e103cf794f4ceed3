/*
 * Splits the automatic swing between two loops that meet in the animator. FixedUpdate searches for
 * breakables and requests the attack; Update reads back whether an attack state plays and switches
 * the weapon and the looping source to match. The attack clips reach the same source through
 * PlaySoundBat and StopSoundBat. The game-over event raises _abort, which silences both sound
 * paths but leaves search and requests running.
 */
#include "game/player/FurnitureBreaker.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Registration.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/level/Level.h"
#include "game/level/MissingReference.h"
#include "game/level/SoundList.h"
#include "game/player/ManagerAnimation.h"
#include "game/player/Weapon.h"

namespace Quillfence::PlayerBehaviour {

HS_DEFINE(FurnitureBreaker, "FurnitureBreaker") {
    c.Field("_viewRadius", &FurnitureBreaker::_viewRadius)
        .Field("_attackRadius", &FurnitureBreaker::_attackRadius)
        .Field("_breakableMask", &FurnitureBreaker::_breakableMask)
        .Field("_pointAttack", &FurnitureBreaker::_pointAttack)
        .Field("_weapon", &FurnitureBreaker::_weapon)
        .Field("_audioSource", &FurnitureBreaker::_audioSource)
        .Method("PlaySoundBat", &FurnitureBreaker::PlaySoundBat)
        .Method("StopSoundBat", &FurnitureBreaker::StopSoundBat);
}

namespace {

// Milliseconds during which further one-shot bat sounds are dropped.
constexpr int kBatSoundWindowMs = 360;

// Height is ignored: (3, 9, 4) lies 5 from the origin.
float PlanarDistance(const engine::Vector3& a, const engine::Vector3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// The bat's swing sound, or null when the level has no sound list.
engine::AudioClip* BatSound() {
    GameMeta::Level& level = *GameMeta::Level::CurrentLevel;
    const SoundList* sounds = level.GetSoundList();
    if (sounds == nullptr) {
        MissingReference::Field(level, "_levelSoundList", "the bat swings silently");
        return nullptr;
    }
    return sounds->BaseballBat.get();
}

}  // namespace

// A target that is still referenced but inactive in the hierarchy counts as none.
bool FurnitureBreaker::TargetExist() const {
    const engine::GameObject* target = _target.get();
    return target != nullptr && target->activeInHierarchy();
}

void FurnitureBreaker::Start() {
    _animator = GetComponent<ManagerAnimation>();
    GameMeta::Level::CurrentLevel->GameOverEvent.Add(this, [this](engine::Transform*) {
        _abort = true;
        StopSoundBat();
    });
    // The source keeps this clip for Update's Play, while PlaySoundBat fetches the sound again for
    // its one-shot; without a sound list the clip is null.
    _audioSource->SetClip(BatSound());
}

void FurnitureBreaker::FixedUpdate() {
    colliders =
        engine::Physics::OverlapSphere(transform()->position(), _viewRadius, _breakableMask);
    _target = GetNearestTarget(colliders);
    if (!TargetExist()) {
        return;
    }
    // The target was chosen by its distance from the player, but reach is measured from the strike
    // point.
    const float reach = PlanarDistance(_target->transform()->position(), _pointAttack->position());
    // A distance equal to _attackRadius is still out of reach.
    if (!(reach < _attackRadius)) {
        return;
    }
    // Only a solid collider in view starts a swing: triggers are pieces already broken off.
    for (const engine::Collider* collider : colliders) {
        // The solid collider need not belong to the target; one anywhere in the view sphere is
        // enough.
        if (!collider->isTrigger()) {
            _animator->SetAnimation(AnimationType::Attack);
            return;
        }
    }
}

void FurnitureBreaker::Update() {
    Weapon* weapon = _weapon.get();
    if (weapon == nullptr) {
        return;
    }
    // Runs on the state, not on its change, so the weapon gets the same request every frame. The
    // isPlaying test below keeps the clip from restarting each frame.
    if (_animator->Attack()) {
        weapon->SetActiveWait(true);
        // After the death the swing may still show, but the bat stays silent.
        if (!_abort && !_audioSource->isPlaying()) {
            _audioSource->Play();
        }
    } else {
        weapon->SetActiveWait(false);
        _audioSource->Stop();
    }
}

engine::GameObject* FurnitureBreaker::GetNearestTarget(
    const std::vector<engine::Collider*>& found) const {
    if (found.empty()) {
        return nullptr;
    }
    const engine::Vector3 own = transform()->position();
    const engine::Collider* best = found.front();
    float bestDistance = PlanarDistance(best->transform()->position(), own);
    // Starts at 1 because the first collider is already the best so far; the empty case has
    // returned above.
    for (size_t i = 1; i < found.size(); ++i) {
        const float distance = PlanarDistance(found[i]->transform()->position(), own);
        if (distance < bestDistance) {
            best = found[i];
            bestDistance = distance;
        }
    }
    return best->gameObject();
}

// Calls at 0, 200 and 400 ms play the first and the third, provided StopSoundBat does not come
// between them.
engine::Task FurnitureBreaker::PlaySoundBat() {
    if (_abort || isPlayingSound) {
        co_return;
    }
    isPlayingSound = true;
    if (engine::AudioClip* swing = BatSound())
        _audioSource->PlayOneShot(swing);
    co_await engine::Delay(kBatSoundWindowMs, *this);
    isPlayingSound = false;
}

// Clears the flag as well, so the next PlaySoundBat need not wait out the rest of the window.
void FurnitureBreaker::StopSoundBat() {
    isPlayingSound = false;
    _audioSource->Stop();
}

}  // namespace Quillfence::PlayerBehaviour
