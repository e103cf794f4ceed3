/*
 * Gives the audio source the level's kick clip at start, then plays it when the player first
 * enters the trigger.
 */
#include "game/neighbour/Enter.h"

#include "engine/core/Registration.h"
#include "engine/physics/Collider.h"
#include "game/level/GameLayers.h"
#include "game/level/Level.h"
#include "game/level/SoundList.h"

HS_DEFINE(Enter, "Enter") {
    c.Field("_audioSource", &Enter::_audioSource);
}

void Enter::Start() {
    const SoundList& sounds = *Quillfence::GameMeta::Level::CurrentLevel->GetSoundList();
    _audioSource->SetClip(sounds.NeighborKick.get());
    _audioSource->SetLoop(false);
}

void Enter::OnTriggerEnter(engine::Collider& other) {
    // Since isEnter is never cleared, leaving and coming back stays silent.
    if (!other.CompareTag(GameTags::Player) || isEnter) {
        return;
    }
    _audioSource->Play();
    isEnter = true;
}
