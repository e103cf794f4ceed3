#pragma once

#include "engine/core/Object.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

// A character's footsteps on one source: a looping clip for floors and another for stairs,
// each started only when it is not already the one playing.
class FootstepAudio {
public:
    explicit FootstepAudio(engine::AudioSource* audio);

    // The clips to loop; none plays silence.
    void SetClips(engine::Ref<engine::AudioClip> steps, engine::Ref<engine::AudioClip> stairSteps);
    void PlaySteps();
    void PlayStairSteps();
    void Stop();

    bool isSteps = false;
    bool isStairSteps = false;

private:
    void PlayLoop(engine::AudioClip* clip);

    engine::Ref<engine::AudioSource> _audio;
    engine::Ref<engine::AudioClip> _clipSteps;
    engine::Ref<engine::AudioClip> _clipStairSteps;
};
