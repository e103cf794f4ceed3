/*
 * Turns a held pointer into a heading on the ground by way of an on-screen joystick. GetTouchInput
 * has to run before the axis is read in a frame: it feeds the pointer to the joystick and sets
 * _inputStarted, without which GetAxis gives zero. GetMovementAxis then lays that axis flat and
 * turns it by the camera's yaw. Whether a touch belongs to another control is decided when it is
 * first seen, and the answer is kept until the release or a gap in the reads.
 */
#include "game/player/PlayerInput.h"

#include "engine/core/Registration.h"
#include "engine/core/Time.h"
#include "engine/input/Pointer.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/level/GameEvent.h"

HS_DEFINE(PlayerInput, "PlayerInput") {
    c.Field("_distanceFromCamera", &PlayerInput::_distanceFromCamera)
        .Field("_sensitivity", &PlayerInput::_sensitivity)
        .Field("_deadZone", &PlayerInput::_deadZone)
        .Field("_minSpeed", &PlayerInput::_minSpeed)
        .Field("_joystick", &PlayerInput::_joystick)
        .Field("_joystickBorderImg", &PlayerInput::_joystickBorderImg)
        .Field("_joystickHandleImg", &PlayerInput::_joystickHandleImg)
        .Field("_eventSystem", &PlayerInput::_eventSystem)
        .Field("_getInputEvent", &PlayerInput::_getInputEvent)
        .Method("GetTouchInput", &PlayerInput::GetTouchInput)
        .Method("EnableJoystick", &PlayerInput::EnableJoystick)
        .Method("DisableJoystick", &PlayerInput::DisableJoystick);
}

void PlayerInput::Awake() {
    // One event object serves every touch; GetTouchInput rewrites its position on each held frame.
    _eventData = engine::PointerEventData(_eventSystem.get());
}

bool PlayerInput::GetTouchInput() {
    // Unread frames (hidden, input blocked) may have hidden a release: a touch seen after a gap
    // starts afresh under the finger instead of steering from where the last one began.
    const int64_t frame = engine::Time::frameCount();
    // Reads in frames 10 and 11 are continuous; reads in 10 and 14 are not, as 14 differs from 10
    // + 1.
    const bool afterGap = frame != _lastReadFrame + 1;
    _lastReadFrame = frame;
    if (!engine::Pointer::held()) {
        _inputStarted = false;
        // Zero doubles as "not placed yet", so the next press puts the joystick under the finger
        // again.
        _startTouchPoint = engine::Vector3::zero;
        _touchSeen = false;
        DisableJoystick();
        return false;
    }
    if (!_touchSeen || afterGap) {
        _touchSeen = true;
        _touchOnControl = PressedOnControl();
    }
    if (_touchOnControl) {
        return false;
    }
    const engine::Vector2 pointer = engine::Pointer::position();
    engine::Joystick& joystick = *_joystick;
    // When GetTouchPosition gives zero, as it does without a camera, the start point still reads
    // as unplaced and the placement repeats on the next held frame.
    if (_startTouchPoint == engine::Vector3::zero || afterGap) {
        _startTouchPoint = GetTouchPosition();
        engine::Vector3 world;
        const engine::Canvas* canvas = engine::Canvas::RootOf(joystick.gameObject());
        // If the conversion fails, the joystick is still shown and fed, but where it stood before.
        if (canvas != nullptr && canvas->ScreenToWorldPoint(pointer, world)) {
            joystick.transform()->SetPosition(world);
        }
        EnableJoystick();
    }
    _eventData.position = pointer;
    _eventData.dragging = true;
    joystick.OnPointerDown(_eventData);
    _inputStarted = true;
    if (_getInputEvent) {
        _getInputEvent->Raise();
    }
    return true;
}

bool PlayerInput::PressedOnControl() const {
    // Without an event system there is no press to find, so the touch counts as free for steering.
    const engine::EventSystem* events =
        _eventSystem ? _eventSystem.get() : engine::EventSystem::current();
    const engine::PointerHandler* press =
        events != nullptr ? events->pointerData().pointerPress.get() : nullptr;
    return press != nullptr && press != _joystick.get();
}

engine::Vector3 PlayerInput::GetAxis() const {
    const engine::Vector2 deflection(_joystick->Horizontal(), _joystick->Vertical());
    const float length = deflection.magnitude();
    if (length < _deadZone || !_inputStarted) {
        return engine::Vector3::zero;
    }
    // With both settings at 1, a deflection of 0.3 gives max(0.3, 1) = 1, full speed. With
    // _minSpeed at 0.2 it would give 0.3. The clamp below matters for a sensitivity above 1: 0.8 *
    // 2 = 1.6 is cut to 1.
    const float scale = engine::Mathf::Max(length * _sensitivity, _minSpeed);
    const engine::Vector3 axis =
        engine::Vector3(deflection.x, deflection.y, 0.0f).normalized() * scale;
    return engine::Vector3::ClampMagnitude(axis, 1.0f);
}

engine::Vector3 PlayerInput::GetMovementAxis() const {
    const engine::Vector3 axis = GetAxis();
    // Stick up becomes +z. At a camera yaw of 90 degrees, (0, 0, 1) is turned to (1, 0, 0).
    const engine::Vector3 ground(axis.x, 0.0f, axis.y);
    const engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) {
        return ground;
    }
    return engine::Quaternion::Euler(0.0f, camera->transform()->eulerAngles().y, 0.0f) * ground;
}

engine::Vector3 PlayerInput::GetTouchPosition() const {
    const engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) {
        return engine::Vector3::zero;
    }
    const engine::Transform& view = *camera->transform();
    const engine::Vector3 normal = view.forward();
    const engine::Vector3 centre = view.position() + normal * _distanceFromCamera;
    const engine::Ray ray = camera->ScreenPointToRay(engine::Pointer::position());
    const float along = engine::Vector3::Dot(ray.direction, normal);
    // A ray almost parallel to the plane would make the division below blow up.
    if (engine::Mathf::Abs(along) < 1e-6f) {
        return engine::Vector3::zero;
    }
    const float distance = engine::Vector3::Dot(centre - ray.origin, normal) / along;
    // A negative distance puts the plane behind the ray's origin, which counts as a miss.
    if (distance < 0.0f) {
        return engine::Vector3::zero;
    }
    const engine::Vector3 offset = ray.GetPoint(distance) - centre;
    const engine::Vector3 angles = view.eulerAngles();
    // Yaw is undone before pitch, the reverse of the order in which they build the view. The
    // offset lies in the touch plane, so for a camera without roll its z ends near zero and can be
    // dropped.
    const engine::Vector3 upright =
        engine::Quaternion::AngleAxis(-angles.x, engine::Vector3::right) *
        (engine::Quaternion::AngleAxis(-angles.y, engine::Vector3::up) * offset);
    return {upright.x, upright.y, 0.0f};
}

void PlayerInput::EnableJoystick() {
    SetJoystickAlpha(1.0f);
}

void PlayerInput::DisableJoystick() {
    SetJoystickAlpha(0.0f);
}

void PlayerInput::SetJoystickAlpha(float alpha) {
    // The handle takes the border's whole colour, not just its alpha. Hiding changes alpha alone;
    // the objects stay active.
    engine::Color color = _joystickBorderImg->color();
    color.a = alpha;
    _joystickBorderImg->SetColor(color);
    _joystickHandleImg->SetColor(color);
}
