#pragma once

#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Vector2.h"
#include "game/player/CharacterMoverLogic.h"

namespace Quillfence::PlayerBehaviour {

class PlayerCamera;

// The input side of a player character: a one-finger drag anywhere on the screen, measured
// from where the finger went down, turned by the camera's heading. The first touch starts the
// level clock and the analytics report, the first decisive drag starts play, and every start
// of a player character counts one try. A touch that goes down on a HUD control is the
// control's: it neither steers nor counts as the first touch.
class PlayerMoverInput : public CharacterBehaviour::CharacterMoverLogic {
    HS_OBJECT(PlayerMoverInput, CharacterBehaviour::CharacterMoverLogic)

    // Drag length in screen pixels that counts as decisive (compared strictly).
    static constexpr float kDragThreshold = 50.0f;

    // The tutorial hint, the touch blocker "Shooter" and "UI Canvas" (with the final screen).
    engine::Ref<engine::GameObject> Tutor;
    engine::Ref<engine::GameObject> Shooter;
    engine::Ref<engine::GameObject> _Level;
    // The first-touch bookkeeping has been done.
    bool startmove = false;
    // Copies of the stored keys of the same names.
    int32_t levelTry = 0;
    int32_t LevelCount = 0;
    int32_t LevelLoop = 0;
    // The level's name for analytics.
    std::string LevelName;

    void Start() override;
    void FixedUpdate() override;
    void Update() override;

    // A unit planar direction (x = world x, y = world z) once play has started and the drag is
    // longer than 50 pixels, else zero; the camera's Euler angles once the level is won. The
    // first such drag starts play. Reading it moves the anchor, so it is read once per step.
    engine::Vector3 MoveDirection() override;
    void SetCamera(PlayerCamera* camera);

private:
    // The pointer is held, its touch went down off the HUD's controls and no active "Shooter"
    // blocks touches.
    bool TouchActive() const;
    // Anchors a touch on the frame it goes down. That frame may run no physics step (most
    // frames at high frame rates): the frame's tick catches it then, or the anchor would stay
    // where the last touch let go.
    void CatchPress();

    engine::Ref<PlayerCamera> _camera;
    // Screen pixels where the current touch went down.
    engine::Vector2 _startPosition;
    bool _isStarted = false;
    // The frame whose press was caught last.
    int64_t _pressFrame = -1;
    // The current touch went down on a control (a button, a slider, a joystick).
    bool _touchOnControl = false;
};

}  // namespace Quillfence::PlayerBehaviour
