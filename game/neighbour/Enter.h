#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"

// Plays the neighbour's kick once, the first time the player enters its volume.
class Enter : public engine::Behaviour {
    HS_OBJECT(Enter, engine::Behaviour)

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    bool IsEnter() const { return isEnter; }

private:
    engine::Ref<engine::AudioSource> _audioSource;
    bool isEnter = false;
};
