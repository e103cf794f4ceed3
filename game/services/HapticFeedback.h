#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"

// Vibrates on what the player should feel: a short pulse for each hit that scores on the
// furniture, a long one when the neighbour catches or sees the player. The vibration switch
// of the pause panel turns it off (the engine drops the pulses then).
class HapticFeedback : public engine::Behaviour {
    HS_OBJECT(HapticFeedback, engine::Behaviour)

    void Start() override;
    void Update() override;

private:
    // Motor force 0..1 and length in seconds of each pulse.
    float _hitStrength = 0.45f;
    float _hitSeconds = 0.04f;
    float _caughtStrength = 1.0f;
    float _caughtSeconds = 0.35f;

    int32_t _damage = 0;
    bool _caught = false;
};
