#pragma once

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Sprite.h"
#include "game/level/SoundClips.h"

namespace New_Logic::Events {
class GameEvent;
}

// The game-wide sound data asset, reached through ResourceManager::Instance.
class ResourceData : public engine::Object, public SoundClips {
    HS_OBJECT(ResourceData, engine::Object)

    // Shown on the HUD's booster button while the booster is free.
    engine::Ref<engine::Sprite> freeRewardedGetBtn;
    // Raised by scene wiring only.
    engine::Ref<New_Logic::Events::GameEvent> ResetDamageEvent;
};
