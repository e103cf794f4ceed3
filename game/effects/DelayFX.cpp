/*
 * Adds up frame time after Play and fires OnComplete once _delay is reached.
 */
#include "game/effects/DelayFX.h"

#include "engine/core/Registration.h"
#include "engine/core/Time.h"

namespace New_Logic::Tweens {

HS_DEFINE(DelayFX, "DelayFX") {
    c.Field("_delay", &DelayFX::_delay);
}

void DelayFX::Update() {
    if (!_isLaunched)
        return;
    // Tested before adding: with a delay of 2 and frames of 0.5 s, the fifth Update completes.
    if (_timer < _delay) {
        _timer += engine::Time::deltaTime();
        return;
    }
    // Reset before the callback, so a response may call Play again.
    _timer = 0.0f;
    _isLaunched = false;
    OnComplete.Invoke();
}

void DelayFX::Play() {
    OnBeginPlay.Invoke();
    _isLaunched = true;
}

void DelayFX::Restore() {
    _isLaunched = false;
    _timer = 0.0f;
}

}  // namespace New_Logic::Tweens
