#pragma once

#include "game/effects/TweenFX.h"

namespace New_Logic::Tweens {

// Floats its object up; it announces neither its start nor its end.
class MoveUpFX : public TweenFX {
    HS_OBJECT(MoveUpFX, TweenFX)

    void Play() override;
    void Restore() override;

private:
    float _speed = 0.0f;  // seconds the move takes
    float _moveAmount = 1.0f;
};

}  // namespace New_Logic::Tweens
