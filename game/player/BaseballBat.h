#pragma once

#include "game/player/Weapon.h"

// The bat: on means its scene object (with the "Weapon" collider) is shown.
class BaseballBat : public Weapon {
    HS_OBJECT(BaseballBat, Weapon)

    void SetActiveWait(bool input) override;
    // The bat cannot tell: fails with "Non Activable".
    bool IsActive() override;
};
