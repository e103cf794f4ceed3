#pragma once

#include "engine/core/Object.h"
#include "game/effects/TweenFX.h"

namespace New_Logic::Tweens {

// Fades a picture out.
class AlphaDisolutionFX : public TweenFX {
    HS_OBJECT(AlphaDisolutionFX, TweenFX)

    void Awake() override;
    void Play() override;
    void Restore() override;

private:
    float _disolutionSpeed = 0.0f;  // seconds
    // A UI graphic or a sprite renderer.
    engine::Ref<engine::Component> _graphic;
};

}  // namespace New_Logic::Tweens
