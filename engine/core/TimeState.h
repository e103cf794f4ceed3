#pragma once
#include <cstdint>

namespace engine {

/// The clock of a Runtime, stepped by its frame loop and read through Time. Seconds throughout.
struct TimeState {
    double time = 0, unscaledTime = 0, fixedTime = 0;
    float deltaTime = 0, unscaledDeltaTime = 0, fixedDeltaTime = 0.02f, timeScale = 1;
    float maximumDeltaTime = 1.0f / 3.0f;
    double realtime = 0;
    int64_t frameCount = 0;
    bool inFixedStep = false;
    float fixedAccumulator = 0;
};

}  // namespace engine
