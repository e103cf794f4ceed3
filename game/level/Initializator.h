#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "game/level/Serializator.h"

// Boot scene: seeds the progress keys and opens the level where the player left off.
class Initializator : public engine::Behaviour {
    HS_OBJECT(Initializator, engine::Behaviour)

    // True from boot until the first win of this app run (the HUD hides the rifle offer).
    static bool noKalash;

    void Awake() override;
    void Start() override;

private:
    std::unique_ptr<Serializator> _serializator;
};
