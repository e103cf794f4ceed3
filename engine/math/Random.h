#pragma once

#include <cstdint>

#include "engine/math/RandomGenerator.h"

namespace engine {

// The shared random stream for game code (main thread only). It starts from
// RandomGenerator::kDefaultSeed so headless runs and replays repeat exactly; the app seeds it
// when it wants variety.
struct Random {
    Random() = delete;

    static void Seed(uint32_t seed) { shared().Seed(seed); }
    // Uniform in [0, 1], both ends included.
    static float value() { return shared().value(); }
    // Uniform in [min, max].
    static float Range(float min, float max) { return shared().Range(min, max); }
    // Uniform integer in [min, max); min when min == max.
    static int Range(int min, int max) { return shared().Range(min, max); }
    static Vector3 insideUnitSphere() { return shared().insideUnitSphere(); }
    static Vector2 insideUnitCircle() { return shared().insideUnitCircle(); }
    static Vector3 onUnitSphere() { return shared().onUnitSphere(); }

    // The generator behind the static calls.
    static RandomGenerator& shared();
};

}  // namespace engine
