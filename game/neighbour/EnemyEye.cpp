/*
 * Raises a single notice when the player's collider enters the trigger volume, and plays a sound
 * through the same event that other listeners use. Start needs the current level to exist, since
 * it takes the clip from it and subscribes to its game over event to silence the sound.
 */
#include "game/neighbour/EnemyEye.h"

#include "engine/core/Registration.h"
#include "engine/physics/Collider.h"
#include "game/level/GameLayers.h"
#include "game/level/Level.h"
#include "game/level/SoundList.h"

namespace Quillfence::Enemies {

HS_DEFINE(EnemyEye, "EnemyEye") {
    c.Field("_trigger", &EnemyEye::_trigger)
        .Field("_maxDistance", &EnemyEye::_maxDistance)
        .Field("_viewWidth", &EnemyEye::_viewWidth)
        .Field("_forward", &EnemyEye::_forward)
        .Field("audioSource", &EnemyEye::audioSource)
        .Field("OnNoticed", &EnemyEye::OnNoticed)
        .Method("SetTrigger", &EnemyEye::SetTrigger);
}

using GameMeta::Level;

void EnemyEye::Start() {
    Level& level = *Level::CurrentLevel;
    if (const SoundList* sounds = level.GetSoundList()) {
        audioSource->SetClip(sounds->TriggerSound.get());
    }
    OnNoticed.AddListener(this, [this] { audioSource->Play(); });
    level.GameOverEvent.Add(this, [this](engine::Transform*) {
        // The source may be gone by the time the level ends, so it is tested here.
        if (audioSource) {
            audioSource->Stop();
        }
    });
}

void EnemyEye::OnTriggerEnter(engine::Collider& other) {
    // A player standing in an invisible zone carries its tag.
    if (_trigger && _trigger->CompareTag(GameTags::InvisibleZone)) {
        return;
    }
    if (Level::CurrentLevel->HeroIsWin()) {
        return;
    }
    if (_hasNoticed) {
        return;
    }
    if (!other.CompareTag(GameTags::Player)) {
        return;
    }
    OnNoticed.Invoke();
    _hasNoticed = true;
}

void EnemyEye::SetTrigger(engine::Transform* trigger) {
    _trigger = trigger;
}

}  // namespace Quillfence::Enemies
