#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiImage.h"

namespace New_Logic::Events {
class GameEvent;
}

// The entity player's joystick: it shows up where the finger goes down, follows it, and gives
// a movement axis turned by the camera's heading. A touch that goes down on another control
// (pause, hide, skip) is that control's to its end: no joystick, no movement, no input channel.
class PlayerInput : public engine::Behaviour {
    HS_OBJECT(PlayerInput, engine::Behaviour)

    bool CanProcessInput() const { return true; }

    void Awake() override;

    // Once per frame: while the pointer is held, places the joystick under a new touch, feeds
    // it the pointer and raises the input channel; otherwise hides it. True while held, unless
    // the touch went down on another control.
    bool GetTouchInput();
    // GetAxis on the ground, turned by the main camera's yaw: up walks away from the camera.
    engine::Vector3 GetMovementAxis() const;
    // The joystick's deflection (x, y, 0): zero inside the dead zone or without a touch, else
    // at least _minSpeed long and at most 1.
    engine::Vector3 GetAxis() const;
    // Where the pointer's ray meets the plane _distanceFromCamera in front of the main camera,
    // in the camera's upright frame (z = 0); zero when it misses.
    engine::Vector3 GetTouchPosition() const;
    void EnableJoystick();
    void DisableJoystick();

private:
    void SetJoystickAlpha(float alpha);
    // The event system's press of the current touch went to a control other than the joystick.
    bool PressedOnControl() const;

    // Distance of the touch plane in front of the camera, metres.
    float _distanceFromCamera = 1.0f;
    float _sensitivity = 1.0f;
    // Deflections shorter than this give no movement (0..1).
    float _deadZone = 0.1f;
    // The shortest axis outside the dead zone.
    float _minSpeed = 1.0f;
    engine::Ref<engine::Joystick> _joystick;
    engine::Ref<engine::UiImage> _joystickBorderImg;
    engine::Ref<engine::UiImage> _joystickHandleImg;
    engine::Ref<engine::EventSystem> _eventSystem;
    engine::Ref<New_Logic::Events::GameEvent> _getInputEvent;
    engine::Vector3 _startTouchPoint;
    bool _inputStarted = false;
    engine::PointerEventData _eventData;
    // Frame of the last GetTouchInput.
    int64_t _lastReadFrame = -1;
    // The current touch has been looked at, and it went down on another control.
    bool _touchSeen = false;
    bool _touchOnControl = false;
};
