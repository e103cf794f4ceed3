/*
 * Registers Break by name; subclasses supply the actual breaking.
 */
#include "game/destruction/IBreakable.h"

#include "engine/core/Registration.h"

HS_DEFINE(IBreakable, "IBreakable") {
    c.Method("Break", &IBreakable::Break);
}
