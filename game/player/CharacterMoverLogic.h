#pragma once

#include "engine/math/Vector3.h"
#include "game/neighbour/IGameOver.h"

namespace Quillfence::CharacterBehaviour {

// Where a character wants to go: the direction source of the player's and the neighbour's
// body movers.
class CharacterMoverLogic : public IGameOver {
    HS_OBJECT(CharacterMoverLogic, IGameOver)

    // A planar direction (x = world x, y = world z, z = 0). Reading it may change state, so a
    // mover reads it once per physics step.
    virtual engine::Vector3 MoveDirection() = 0;
};

}  // namespace Quillfence::CharacterBehaviour
