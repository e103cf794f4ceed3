/*
 * Registers the abstract direction source by name, with no fields exposed.
 */
#include "game/player/CharacterMoverLogic.h"

#include "engine/core/Registration.h"

namespace Quillfence::CharacterBehaviour {

HS_DEFINE(CharacterMoverLogic, "CharacterMoverLogic") {}

}  // namespace Quillfence::CharacterBehaviour
