/*
 * Play starts a coroutine that waits, then walks the particle list with a pause after each entry.
 * Running routines are stopped first, so two sequences do not overlap.
 */
#include "game/effects/ParticleInvoker.h"

#include "engine/core/Registration.h"

HS_DEFINE(ParticleInvoker, "ParticleInvoker") {
    c.Field("_particles", &ParticleInvoker::_particles)
        .Field("_delay", &ParticleInvoker::_delay)
        .Field("_startDelay", &ParticleInvoker::_startDelay)
        .Field("_sound", &ParticleInvoker::_sound)
        .Field("_source", &ParticleInvoker::_source)
        .Method("Play", &ParticleInvoker::Play);
}

void ParticleInvoker::Play() {
    StopAllRoutines();
    StartRoutine(PlayParticles());
}

engine::Routine ParticleInvoker::PlayParticles() {
    co_await engine::WaitForSeconds(_startDelay);
    // Indexed: the list may be edited while the sequence waits.
    for (size_t i = 0; i < _particles.size(); ++i) {
        // An empty entry still plays the sound and takes its pause. With a start delay of 2 and a
        // delay of 0.5, entries come at about 2.0, 2.5 and 3.0 seconds.
        if (engine::ParticleSystem* particles = _particles[i].get())
            particles->Play();
        if (_sound && _source)
            _source->PlayOneShot(_sound.get());
        co_await engine::WaitForSeconds(_delay);
    }
    co_await engine::NextFrame();
}
