/*
 * Turns a 32-bit seed into a repeatable stream and shapes it into floats, bounded integers and
 * points. The draws all come from NextUInt, which advances the four state words, so a result
 * depends on the calls made since the last Seed. Bounded integers and points may reject draws and
 * retry, so one call can advance the stream by a varying amount.
 */
#include "engine/math/RandomGenerator.h"

namespace engine {

namespace {

uint32_t Rotl(uint32_t v, int k) {
    return (v << k) | (v >> (32 - k));
}

// SplitMix32-style mixer: spreads one 32-bit seed over the four state words.
uint32_t NextSeedWord(uint32_t& s) {
    s += 0x9E3779B9u;
    uint32_t z = s;
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    return z ^ (z >> 16);
}

}  // namespace

RandomGenerator::RandomGenerator() : RandomGenerator(kDefaultSeed) {}

RandomGenerator::RandomGenerator(uint32_t seed) : s_{} {
    Seed(seed);
}

void RandomGenerator::Seed(uint32_t seed) {
    for (uint32_t& word : s_) {
        // NextSeedWord advances the local seed, so each word mixes a different input. The mixing
        // is one-to-one, so the words differ and cannot all be zero, a state NextUInt would never
        // leave.
        word = NextSeedWord(seed);
    }
}

uint32_t RandomGenerator::NextUInt() {
    const uint32_t result = Rotl(s_[1] * 5u, 7) * 9u;
    // Taken before s_[1] changes below; the order of these updates defines the sequence.
    const uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

float RandomGenerator::value() {
    // 24 bits fill the float mantissa; dividing by 2^24 - 1 reaches 1 exactly.
    return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float RandomGenerator::Range(float min, float max) {
    return min + (max - min) * value();
}

int RandomGenerator::Range(int min, int max) {
    if (min == max) {
        return min;
    }
    if (min < max) {
        // Widened because max - min can overflow int: the full int range spans 4294967295, which
        // still fits uint32_t.
        const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
        return static_cast<int>(static_cast<int64_t>(min) + Below(span));
    }
    // Counts down from min: Range(5, 2) has span 3 and gives 5, 4 or 3.
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(min) - max);
    return static_cast<int>(static_cast<int64_t>(min) - Below(span));
}

uint32_t RandomGenerator::Below(uint32_t bound) {
    // Lemire's multiply-and-reject: exact uniformity with one division at most.
    uint64_t product = uint64_t(NextUInt()) * bound;
    uint32_t low = static_cast<uint32_t>(product);
    if (low < bound) {
        // This is 2^32 mod bound, 4 for a bound of 6, so low halves 0 to 3 are redrawn. It is
        // below bound, so the outer test can skip the division.
        const uint32_t threshold = static_cast<uint32_t>(-bound) % bound;
        while (low < threshold) {
            product = uint64_t(NextUInt()) * bound;
            low = static_cast<uint32_t>(product);
        }
    }
    return static_cast<uint32_t>(product >> 32);
}

float RandomGenerator::Signed() {
    return static_cast<float>(NextUInt() >> 8) / 8388608.0f - 1.0f;
}

Vector3 RandomGenerator::insideUnitSphere() {
    // Rejection from the enclosing cube keeps the density uniform.
    for (;;) {
        const Vector3 p(Signed(), Signed(), Signed());
        if (p.sqrMagnitude() <= 1.0f) {
            return p;
        }
    }
}

Vector2 RandomGenerator::insideUnitCircle() {
    for (;;) {
        const Vector2 p(Signed(), Signed());
        if (p.sqrMagnitude() <= 1.0f) {
            return p;
        }
    }
}

Vector3 RandomGenerator::onUnitSphere() {
    for (;;) {
        const Vector3 p = insideUnitSphere();
        const float sqr = p.sqrMagnitude();
        // Points near the centre are redrawn, since dividing by a length close to zero gives no
        // dependable direction.
        if (sqr > 1e-6f) {
            return p / std::sqrt(sqr);
        }
    }
}

}  // namespace engine
