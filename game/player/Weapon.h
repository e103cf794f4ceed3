#pragma once

#include "engine/core/Behaviour.h"

// A weapon the furniture breakers switch on and off. Weapons do no damage themselves: they put
// a collider tagged "Weapon" into the world.
class Weapon : public engine::Behaviour {
    HS_OBJECT(Weapon, engine::Behaviour)

    ~Weapon() override = 0;

    virtual void SetActiveWait(bool input) = 0;
    virtual bool IsActive() = 0;
};
