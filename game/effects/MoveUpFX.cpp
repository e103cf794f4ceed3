/*
 * Tweens the object along y by _moveAmount over _speed seconds.
 */
#include "game/effects/MoveUpFX.h"

#include "engine/core/Registration.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Tweens.h"

namespace New_Logic::Tweens {

HS_DEFINE(MoveUpFX, "MoveUpFX") {
    c.Field("_speed", &MoveUpFX::_speed).Field("_moveAmount", &MoveUpFX::_moveAmount);
}

void MoveUpFX::Play() {
    engine::Transform* t = transform();
    // The target is taken from the position at the call, so playing again after a finished move
    // climbs further: 0 to 1, then 1 to 2.
    engine::DOMove(*t, t->position() + engine::Vector3(0.0f, _moveAmount, 0.0f), _speed);
}

void MoveUpFX::Restore() {}

}  // namespace New_Logic::Tweens
