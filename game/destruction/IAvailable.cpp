/*
 * Gives On and Off empty bodies, so a subclass overrides only what it needs.
 */
#include "game/destruction/IAvailable.h"

#include "engine/core/Registration.h"

HS_DEFINE(IAvailable, "IAvailable") {
    c.Method("On", &IAvailable::On).Method("Off", &IAvailable::Off);
}

IAvailable::~IAvailable() = default;

void IAvailable::On() {}

void IAvailable::Off() {}
