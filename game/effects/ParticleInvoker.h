#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/render/ParticleSystem.h"

// Fires its particle systems one after another, each with the sound, after a start delay
// (the victory confetti).
class ParticleInvoker : public engine::Behaviour {
    HS_OBJECT(ParticleInvoker, engine::Behaviour)

    // Starts the sequence anew from the start delay.
    void Play();

private:
    engine::Routine PlayParticles();

    std::vector<engine::Ref<engine::ParticleSystem>> _particles;
    float _delay = 0.0f;  // seconds after each system
    float _startDelay = 2.0f;
    engine::Ref<engine::AudioClip> _sound;
    engine::Ref<engine::AudioSource> _source;
};
