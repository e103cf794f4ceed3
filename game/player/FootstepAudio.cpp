/*
 * Switches one audio source between two step clips. Each play method sets its own flag and clears
 * the other's, so changing surface swaps the clip at once, and `Stop` clears both.
 */
#include "game/player/FootstepAudio.h"

#include <utility>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

FootstepAudio::FootstepAudio(engine::AudioSource* audio) : _audio(audio) {}

void FootstepAudio::SetClips(engine::Ref<engine::AudioClip> steps,
                             engine::Ref<engine::AudioClip> stairSteps) {
    _clipSteps = std::move(steps);
    _clipStairSteps = std::move(stairSteps);
}

void FootstepAudio::PlaySteps() {
    // Lets callers repeat the request without restarting the clip from its beginning.
    if (isSteps) {
        return;
    }
    PlayLoop(_clipSteps.get());
    isSteps = true;
    isStairSteps = false;
}

void FootstepAudio::PlayStairSteps() {
    if (isStairSteps) {
        return;
    }
    PlayLoop(_clipStairSteps.get());
    isStairSteps = true;
    isSteps = false;
}

void FootstepAudio::Stop() {
    _audio->Stop();
    // Without this reset the next `PlaySteps` would return early and stay silent.
    isSteps = false;
    isStairSteps = false;
}

void FootstepAudio::PlayLoop(engine::AudioClip* clip) {
    engine::AudioSource& audio = *_audio;
    audio.SetClip(clip);
    audio.SetPlayOnAwake(true);
    audio.Play();
}
