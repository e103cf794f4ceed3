#pragma once

#include <vector>

#include "engine/math/Vector3.h"

namespace bot {

/// What a player has watched the neighbour do in a house: where he stood and which way he
/// faced, every few tenths of a second since he showed up, one track per try. It outlives a
/// try, so that a retry of the same house remembers the last.
struct NeighbourMemory {
    struct Seen {
        /// Seconds since he showed up in that try.
        float time;
        engine::Vector3 at;
        engine::Vector3 forward;
    };
    std::vector<std::vector<Seen>> tries;
};

}  // namespace bot
