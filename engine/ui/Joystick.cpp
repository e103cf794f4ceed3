/*
 * Turns pointer positions over a ring into a two-axis deflection and moves a knob to match.
 * Pressing and dragging share one computation, which asks the canvas for the ring's screen
 * rectangle on each event. Releasing or disabling zeroes the reported axes and the knob together.
 */
#include "engine/ui/Joystick.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

namespace engine {

HS_DEFINE(Joystick, "Joystick") {
    c.Field("_background", &Joystick::background_)
        .Field("_handle", &Joystick::handle_)
        .Field("_handleRange", &Joystick::handleRange_)
        .Field("_deadZone", &Joystick::deadZone_)
        .Field("_axes", &Joystick::axes_);
}

Joystick::Joystick() = default;
Joystick::~Joystick() = default;

RectTransform* Joystick::background() const {
    if (RectTransform* r = background_.get())
        return r;
    return gameObject()->GetComponent<RectTransform>();
}

void Joystick::OnPointerDown(PointerEventData& data) {
    OnDrag(data);
}

void Joystick::OnDrag(PointerEventData& data) {
    RectTransform* ring = background();
    Canvas* canvas = Canvas::RootOf(gameObject());
    if (ring == nullptr || canvas == nullptr)
        return;
    const Rect screen = canvas->ScreenRect(*ring);
    const Vector2 radius = screen.size() * 0.5f;
    if (radius.x <= 0.0f || radius.y <= 0.0f)
        return;
    // Divided per axis by the half size: 30 pixels right of the centre of a ring 120 pixels wide
    // gives 0.5.
    Vector2 v = (data.position - screen.center()) / radius;
    if (axes_ == JoystickAxes::Horizontal)
        v.y = 0.0f;
    if (axes_ == JoystickAxes::Vertical)
        v.x = 0.0f;
    // Measured after the unused axis is dropped, so sideways drift doesn't shorten the kept axis.
    const float length = v.magnitude();
    if (length > 1.0f)
        v = v / length;
    // Tests the length before clamping and silences only the reported axes; the knob still follows
    // small deflections.
    input_ = length < deadZone_ ? Vector2::zero : v;
    if (RectTransform* knob = handle_.get()) {
        // Knob offset in the ring's canvas units: the pointer's offset clamped to the ring.
        knob->SetAnchoredPosition(v * (ring->rect().size() * 0.5f) * handleRange_);
    }
}

void Joystick::OnPointerUp(PointerEventData&) {
    Centre();
}

void Joystick::OnDisable() {
    Centre();
}

void Joystick::Centre() {
    input_ = Vector2::zero;
    if (RectTransform* knob = handle_.get())
        knob->SetAnchoredPosition(Vector2::zero);
}

}  // namespace engine
