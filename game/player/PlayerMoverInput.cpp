#include "game/player/PlayerMoverInput.h"

#include "engine/core/Registration.h"
#include "engine/input/Pointer.h"
#include "game/camera/PlayerCamera.h"
#include "game/level/Level.h"

namespace Quillfence::PlayerBehaviour {

HS_DEFINE(PlayerMoverInput, "PlayerMoverInput") {
    c.Field("LevelName", &PlayerMoverInput::LevelName)
        .Method("SetCamera", &PlayerMoverInput::SetCamera);
}

namespace {
// Drag length in screen pixels that counts as a decisive drag (compared strictly).
constexpr float kDragThreshold = 50.0f;
}  // namespace

bool PlayerMoverInput::TouchActive() const {
    const engine::GameObject* shooter = Shooter.get();
    return engine::Pointer::held() && (shooter == nullptr || !shooter->activeInHierarchy());
}

engine::Vector3 PlayerMoverInput::MoveDirection() {
    const engine::Vector2 pointer = engine::Pointer::position();
    engine::Vector2 delta;
    if (TouchActive()) {
        if (_startPosition == engine::Vector2()) {
            _startPosition = pointer;
        }
        delta = pointer - _startPosition;
    } else {
        // The anchor follows the pointer until a touch begins.
        _startPosition = pointer;
    }
    const engine::Vector2 clamped = engine::Vector2::ClampMagnitude(delta, 1.0f);
    GameMeta::Level& level = *GameMeta::Level::CurrentLevel;
    const bool decisive = delta.magnitude() > kDragThreshold;
    if (!_isStarted && decisive) {
        level.StartGame();
        _isStarted = true;
    }
    if (level.HeroIsWin()) {
        return _camera->transform()->eulerAngles();
    }
    if (_isStarted && decisive) {
        const engine::Vector2 world = _camera->ToWorldDirection(clamped);
        return {world.x, world.y, 0.0f};
    }
    return engine::Vector3::zero;
}

void PlayerMoverInput::SetCamera(PlayerCamera* camera) {
    _camera = camera;
}

}  // namespace Quillfence::PlayerBehaviour
