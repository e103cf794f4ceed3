/*
 * Switches the bat's own scene object directly, so the change applies without any wait.
 */
#include "game/player/BaseballBat.h"

#include <stdexcept>

#include "engine/core/Registration.h"

HS_DEFINE(BaseballBat, "BaseballBat") {}

void BaseballBat::SetActiveWait(bool input) {
    gameObject()->SetActive(input);
}

bool BaseballBat::IsActive() {
    throw std::logic_error("Non Activable");
}
