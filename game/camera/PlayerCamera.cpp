#include "game/camera/PlayerCamera.h"

#include "engine/core/Registration.h"
#include "engine/math/Quaternion.h"

namespace Quillfence::PlayerBehaviour {

HS_DEFINE(PlayerCamera, "PlayerCamera") {
    c.Field("_animationCurve", &PlayerCamera::_animationCurve)
        .Field("_finishAnimPositionY", &PlayerCamera::_finishAnimPositionY)
        .Field("_waitTime", &PlayerCamera::_waitTime)
        .Field("_deltaCurvePosition", &PlayerCamera::_deltaCurvePosition)
        .Field("_camera", &PlayerCamera::_camera)
        .Field("_player", &PlayerCamera::_player)
        .Field("_confetiParticles", &PlayerCamera::_confetiParticles)
        .Field("_audioSource", &PlayerCamera::_audioSource)
        .Field("_revardKalash", &PlayerCamera::_revardKalash)
        .Method("SetAim", &PlayerCamera::SetAim)
        .Method("PlayFinishAnimation", &PlayerCamera::PlayFinishAnimation);
}

void PlayerCamera::SetAim(engine::Transform* aim) {
    _aim = aim;
}

engine::Vector2 PlayerCamera::ToWorldDirection(const engine::Vector2& localDirection) const {
    const float yaw = transform()->eulerAngles().y;
    const engine::Vector3 turned = engine::Quaternion::Euler(0.0f, 0.0f, -yaw) *
                                   engine::Vector3(localDirection.x, localDirection.y, 0.0f);
    return {turned.x, turned.y};
}

void PlayerCamera::PlayFinishAnimation() {
    _camera->SetOrthographic(false);
    isPlayAnimation = true;
}

}  // namespace Quillfence::PlayerBehaviour
