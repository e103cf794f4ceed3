#include "game/neighbour/EnemyEye.h"

#include "engine/core/Registration.h"

namespace Quillfence::Enemies {

HS_DEFINE(EnemyEye, "EnemyEye") {
    c.Field("_trigger", &EnemyEye::_trigger)
        .Field("_maxDistance", &EnemyEye::_maxDistance)
        .Field("_viewWidth", &EnemyEye::_viewWidth)
        .Field("_forward", &EnemyEye::_forward)
        .Field("audioSource", &EnemyEye::audioSource)
        .Method("SetTrigger", &EnemyEye::SetTrigger);
}

void EnemyEye::SetTrigger(engine::Transform* trigger) {
    _trigger = trigger;
}

}  // namespace Quillfence::Enemies
