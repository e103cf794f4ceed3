#pragma once

#include <cstdint>

namespace bot {

/// The bot's own xorshift: the same seed plays the same game.
class Random {
public:
    explicit Random(uint32_t seed) : state_(seed != 0 ? seed : 0x2545F491u) {}
    /// A number in [0, 1).
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
    }

private:
    uint32_t state_;
};

}  // namespace bot
