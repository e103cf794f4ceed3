#pragma once

#include "engine/core/Object.h"
#include "game/effects/TweenFX.h"

namespace New_Logic::Tweens {

// Fades a picture in.
class AlphaEmersionFX : public TweenFX {
    HS_OBJECT(AlphaEmersionFX, TweenFX)

    void Play() override;
    void Restore() override;

private:
    float _emersionSpeed = 0.0f;  // seconds
    // A UI graphic or a sprite renderer.
    engine::Ref<engine::Component> _graphic;
};

}  // namespace New_Logic::Tweens
