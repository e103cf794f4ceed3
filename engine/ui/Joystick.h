#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class RectTransform;

/// Which axes a joystick reports (scene files store the integer value).
enum class JoystickAxes { Both = 0, Horizontal = 1, Vertical = 2 };

/// The on-screen joystick: a ring (background) and a knob (handle). While the pointer holds it,
/// the deflection from the ring's centre, in ring radii, gives two axes in -1..1 (the length is
/// at most 1) and the knob follows the pointer inside the ring. Releasing centres both.
/// Game code may move the joystick under the finger and feed it pointer records directly.
/// The knob is a child of the ring anchored at the ring's centre.
class Joystick : public Component, public PointerHandler {
    HS_OBJECT(Joystick, Component)

    Joystick();
    ~Joystick() override;

    /// -1 (left) .. 1 (right).
    float Horizontal() const { return input_.x; }
    /// -1 (down) .. 1 (up).
    float Vertical() const { return input_.y; }
    Vector2 Direction() const { return input_; }

    /// Deflections shorter than this (in radii, 0..1) read as zero.
    float deadZone() const { return deadZone_; }
    void SetDeadZone(float deadZone) { deadZone_ = deadZone; }
    /// How far the knob may travel, in ring radii (> 0).
    float handleRange() const { return handleRange_; }
    void SetHandleRange(float range) { handleRange_ = range; }
    JoystickAxes axes() const { return axes_; }
    void SetAxes(JoystickAxes axes) { axes_ = axes; }
    /// The ring; the joystick's own rectangle when unset.
    RectTransform* background() const;
    RectTransform* handle() const { return handle_.get(); }

    uint32_t pointerEvents() const override { return kDown | kDrag | kUp; }
    /// Starts steering and takes the axes from this pointer position at once.
    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;

    void OnDisable() override;

private:
    void Centre();

    Ref<RectTransform> background_;
    Ref<RectTransform> handle_;
    float handleRange_ = 1.0f;
    float deadZone_ = 0.0f;
    JoystickAxes axes_ = JoystickAxes::Both;

    Vector2 input_;
};

}  // namespace engine
