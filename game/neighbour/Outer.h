#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "game/level/GameLayers.h"

// Pushes breakables lying in its volume sideways (toward -x) until they leave it.
class Outer : public engine::Behaviour {
    HS_OBJECT(Outer, engine::Behaviour)

    // The physics layer of breakables.
    static constexpr int32_t BREAkABLE_LAYER = GameLayers::Breakable;

    void OnTriggerStay(engine::Collider& other) override;
};
