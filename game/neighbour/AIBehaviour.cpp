/*
 * Registers the designer fields of the abstract state-machine entity and defines its destructor.
 */
#include "game/neighbour/AIBehaviour.h"

#include "engine/core/Registration.h"
#include "game/neighbour/AISensor.h"

namespace New_Logic::Entity::AI {

HS_DEFINE(AIBehaviour, "AIBehaviour") {
    c.Field("_handsParamName", &AIBehaviour::_handsParamName)
        .Field("_baseParamName", &AIBehaviour::_baseParamName)
        .Field("_pushStrength", &AIBehaviour::_pushStrength);
}

// Although pure virtual, the destructor needs a body, because the destructors of derived classes
// call it.
AIBehaviour::~AIBehaviour() = default;

}  // namespace New_Logic::Entity::AI
