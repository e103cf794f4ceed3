/*
 * Registers the abstract weapon's two calls by name and defines its destructor.
 */
#include "game/player/Weapon.h"

#include "engine/core/Registration.h"

HS_DEFINE(Weapon, "Weapon") {
    c.Method("SetActiveWait", &Weapon::SetActiveWait).Method("IsActive", &Weapon::IsActive);
}

// Even a pure virtual destructor needs a body, because derived destructors call it.
Weapon::~Weapon() = default;
