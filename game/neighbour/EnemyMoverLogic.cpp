#include "game/neighbour/EnemyMoverLogic.h"

#include "engine/core/Registration.h"
#include "game/camera/PlayerCamera.h"

namespace Quillfence::Enemies {

HS_DEFINE(EnemyMoverLogic, "EnemyMoverLogic") {
    c.Field("_path", &EnemyMoverLogic::_path)
        .Field("_indexesOfStops", &EnemyMoverLogic::_indexesOfStops)
        .Field("_timeOfStop", &EnemyMoverLogic::_timeOfStop)
        .Field("_minDistance", &EnemyMoverLogic::_minDistance)
        .Field("_aim", &EnemyMoverLogic::_aim)
        .Field("_weapon", &EnemyMoverLogic::_weapon)
        .Field("_audio", &EnemyMoverLogic::_audio)
        .Method("SetAim", &EnemyMoverLogic::SetAim)
        .Method("SetCamera", &EnemyMoverLogic::SetCamera);
}

engine::Vector3 EnemyMoverLogic::MoveDirection() {
    if (!_isStop) {
        return {_moveDirection.x, _moveDirection.y, 0.0f};
    }
    const engine::Vector2 standing = _moveDirection.normalized() * 0.4f;
    return {standing.x, standing.y, 0.0f};
}

void EnemyMoverLogic::SetAim(engine::Transform* aim) {
    _aim = aim;
}

void EnemyMoverLogic::SetCamera(PlayerBehaviour::PlayerCamera* camera) {
    _camera = camera;
}

}  // namespace Quillfence::Enemies
