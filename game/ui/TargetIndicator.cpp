/*
 * Projects the target to screen coordinates every frame and, when the point falls outside the
 * canvas, moves the arrow to the inset border and turns it toward the target. Start has to find
 * the camera and the rect first. _enabledIndicator remembers whether the graphics are on, so they
 * are flipped only when the target crosses the edge.
 */
#include "game/ui/TargetIndicator.h"

#include <cmath>

#include "engine/core/Registration.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

namespace UIHandling {

using engine::Vector3;

namespace {}

HS_DEFINE(TargetIndicator, "TargetIndicator") {
    c.Field("_target", &TargetIndicator::_target)
        .Field("_outOfSightOffset", &TargetIndicator::_outOfSightOffset)
        .Field("_avatar", &TargetIndicator::_avatar)
        .Field("_pivot", &TargetIndicator::_pivot)
        .Field("_canvasRect", &TargetIndicator::_canvasRect)
        .Method("SetTarget", &TargetIndicator::SetTarget);
}

void TargetIndicator::Start() {
    _mainCamera.Reset(engine::Camera::main());
    _rectTransform.Reset(GetComponent<engine::RectTransform>());
}

void TargetIndicator::Update() {
    engine::Transform* target = _target.get();
    if (target == nullptr || !target->gameObject()->activeSelf())
        return;
    if (engine::Transform* parent = target->parent();
        parent != nullptr && !parent->gameObject()->activeSelf()) {
        return;
    }
    const Vector3 p = _mainCamera->WorldToScreenPoint(target->position());
    const engine::Rect rect = _canvasRect->rect();
    const Vector3 scale = _canvasRect->transform()->localScale();
    // Canvas units times scale give pixels: a width of 800 at scale 1.5 puts the right edge at
    // 1200.
    const bool onScreen =
        p.x <= rect.width * scale.x && p.y >= 0.0f && p.x >= 0.0f && p.y <= rect.height * scale.y;
    if (onScreen) {
        if (_enabledIndicator) {
            ToggleGraphic();
            _enabledIndicator = false;
        }
        return;
    }
    const Vector3 q = OutOfRangeindicatorPosition(p);
    _rectTransform->transform()->SetPosition(q);
    if (_pivot) {
        _pivot->transform()->SetRotation(
            engine::Quaternion::Euler(RotationOutOfSightTargetindicator(q)));
    }
    if (!_enabledIndicator) {
        ToggleGraphic();
        _enabledIndicator = true;
    }
}

void TargetIndicator::ToggleGraphic() {
    if (_avatar)
        _avatar->SetActive(!_avatar->activeSelf());
    if (_pivot)
        _pivot->SetActive(!_pivot->activeSelf());
}

// Finds where the line from the centre to the point meets the inset border: one coordinate is
// fixed on the border, the other follows from the angle. On an 800 by 600 canvas at scale 1 with
// inset 45, the point (1400, 500) gives d = (1000, 200), so x is 355, y is 0.2 * 355 = 71, and the
// result is (755, 371).
Vector3 TargetIndicator::OutOfRangeindicatorPosition(const Vector3& indicatorPosition) const {
    const engine::Rect rect = _canvasRect->rect();
    const Vector3 scale = _canvasRect->transform()->localScale();
    const float halfW = rect.width / 2.0f;
    const float halfH = rect.height / 2.0f;
    const float m = _outOfSightOffset;
    // The vertical centre uses the horizontal scale, as the canvas is scaled uniformly.
    const Vector3 c(halfW * scale.x, halfH * scale.x, 0.0f);
    const Vector3 d(indicatorPosition.x - c.x, indicatorPosition.y - c.y, 0.0f);
    // The factors that shrink d to the side border and to the top or bottom one; the smaller is
    // met first. A d.x of 0 makes kx infinite, so the top or bottom is chosen.
    const float kx = (halfW - m) / std::fabs(d.x);
    const float ky = (halfH - m) / std::fabs(d.y);
    float x = 0.0f;
    float y = 0.0f;
    if (kx < ky) {
        const float a = Vector3::SignedAngle(Vector3::right, d, Vector3::forward);
        x = engine::Mathf::Sign(d.x) * (halfW - m) * scale.x;
        y = std::tan(a * engine::Mathf::Deg2Rad) * x;
    } else {
        const float a = Vector3::SignedAngle(Vector3::up, d, Vector3::forward);
        y = engine::Mathf::Sign(d.y) * (halfH - m) * scale.y;
        // Angles from up grow counterclockwise, so a point to the upper right has a negative one,
        // and the minus puts x back on the right.
        x = -std::tan(a * engine::Mathf::Deg2Rad) * y;
    }
    return {c.x + x, c.y + y, 0.0f};
}

Vector3 TargetIndicator::RotationOutOfSightTargetindicator(const Vector3& indicatorPosition) const {
    const engine::Rect rect = _canvasRect->rect();
    const float sx = _canvasRect->transform()->localScale().x;
    const Vector3 fromCentre(indicatorPosition.x - rect.width / 2.0f * sx,
                             indicatorPosition.y - rect.height / 2.0f * sx, 0.0f);
    // Zero points up, and a place straight to the right of the centre gives -90.
    return {0.0f, 0.0f, Vector3::SignedAngle(Vector3::up, fromCentre, Vector3::forward)};
}

}  // namespace UIHandling
