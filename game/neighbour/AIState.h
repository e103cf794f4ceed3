#pragma once

#include <cstdint>

namespace New_Logic::Entity::AI {

// States of the state-machine neighbour. EMPTY is also the answer of an update that changes
// nothing. WIN: the neighbour won (the player lost); LOSE: the player won.
enum class AIState : int32_t {
    EMPTY = 0,
    PATROL = 1,
    FOLLOW = 2,
    SEARCH = 3,
    WIN = 4,
    LOSE = 5,
};

}  // namespace New_Logic::Entity::AI
