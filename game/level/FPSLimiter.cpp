/*
 * Passes _targetFPS to the application once, in Start; later changes to the field are not applied
 * here.
 */
#include "game/level/FPSLimiter.h"

#include "engine/core/Registration.h"
#include "engine/core/Time.h"

HS_DEFINE(FPSLimiter, "FPSLimiter") {
    c.Field("_targetFPS", &FPSLimiter::_targetFPS);
}

void FPSLimiter::Start() {
    engine::Application::SetTargetFrameRate(_targetFPS);
}
