#pragma once

#include <cstdint>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// Deterministic pseudo-random generator (xoshiro128**): the same seed gives the same sequence on
// every platform. Owners that need their own stream (independent of the shared one behind
// `Random`) keep one of these.
class RandomGenerator {
public:
    // Seeds with kDefaultSeed.
    RandomGenerator();
    explicit RandomGenerator(uint32_t seed);

    static constexpr uint32_t kDefaultSeed = 0x5EED1234u;

    void Seed(uint32_t seed);

    // Next raw 32-bit draw.
    uint32_t NextUInt();
    // Uniform in [0, 1], both ends included.
    float value();
    // Uniform in [min, max] (either order).
    float Range(float min, float max);
    // Uniform integer in [min, max); min when min == max. With max < min the draw lies in
    // (max, min].
    int Range(int min, int max);
    // Uniform point inside (or on) the unit sphere / circle; uniform direction on the sphere.
    Vector3 insideUnitSphere();
    Vector2 insideUnitCircle();
    Vector3 onUnitSphere();

private:
    // Uniform in [0, bound) without modulo bias; bound > 0.
    uint32_t Below(uint32_t bound);
    // Uniform in [-1, 1).
    float Signed();

    uint32_t s_[4];
};

}  // namespace engine
