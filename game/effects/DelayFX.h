#pragma once

#include "game/effects/TweenFX.h"

namespace New_Logic::Tweens {

// A pause in a chain of effects, counted in frame time.
class DelayFX : public TweenFX {
    HS_OBJECT(DelayFX, TweenFX)

    void Update() override;
    // Playing again while launched keeps the time already run.
    void Play() override;
    // Cancels a running delay: OnComplete does not fire.
    void Restore() override;

    bool isLaunched() const { return _isLaunched; }

private:
    float _delay = 2.0f;  // seconds
    float _timer = 0.0f;
    bool _isLaunched = false;
};

}  // namespace New_Logic::Tweens
