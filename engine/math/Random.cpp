/*
 * Creates the one shared generator on first use, default-seeded.
 */
#include "engine/math/Random.h"

namespace engine {

RandomGenerator& Random::shared() {
    static RandomGenerator generator;
    return generator;
}

}  // namespace engine
