#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Behaviour.h"
#include "game/level/Serializator.h"

// Boot scene: seeds the progress keys and opens the level where the player left off.
class Initializator : public engine::Behaviour {
    HS_OBJECT(Initializator, engine::Behaviour)

    // True from boot until the first win of this app run (the HUD hides the rifle offer).
    static bool noKalash;

    // What the boot does before it opens a level: seeds "levelTry" and "LevelLoop" with 1 and
    // "LevelCount" with `levelCount` where they are 0, and hides the rifle offer until a win.
    // A level opened without the boot (a developer's start at house N) seeds its ordinal on
    // the first pass, N, so that the HUD and the reports number it as the boot's would.
    static void SeedProgress(int32_t levelCount);

    void Awake() override;
    void Start() override;

private:
    std::unique_ptr<Serializator> _serializator;
};
