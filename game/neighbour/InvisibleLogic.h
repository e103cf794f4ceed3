#pragma once

#include "engine/core/Behaviour.h"
#include "game/level/GameLayers.h"

// On the player: while he stands in a trigger volume tagged "InvisibleZone" he carries that tag
// himself, which hides him from the neighbour's eye.
class InvisibleLogic : public engine::Behaviour {
    HS_OBJECT(InvisibleLogic, engine::Behaviour)

    static constexpr const char* kZoneTag = GameTags::InvisibleZone;
    static constexpr const char* kPlayerTag = GameTags::Player;

    void OnTriggerEnter(engine::Collider& other) override;
    // Leaving any zone shows him again, even inside another one.
    void OnTriggerExit(engine::Collider& other) override;
};
