#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"

// Sets the application's frame-rate target once the boot scene runs.
class FPSLimiter : public engine::Behaviour {
    HS_OBJECT(FPSLimiter, engine::Behaviour)

    void Start() override;

private:
    // Frames per second; -1 lets the display decide.
    int32_t _targetFPS = 60;
};
