/*
 * Slides a UI element between its place in the scene and the same place mirrored across x = 0.
 * Start takes both positions and parks the element at the mirrored one; the show and hide calls
 * then set a starting point and run Slide, which eases to the other.
 */
#include "game/ui/UICounterHandler.h"

#include "engine/core/Registration.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

HS_DEFINE(UICounterHandler, "UICounterHandler") {
    c.Field("_switchTime", &UICounterHandler::_switchTime)
        .Field("_duration", &UICounterHandler::_duration)
        .Method("OnCollectableInteract", &UICounterHandler::OnCollectableInteract)
        .Method("OnCollectableHide", &UICounterHandler::OnCollectableHide);
}

void UICounterHandler::Start() {
    _rect.Reset(GetComponent<engine::RectTransform>());
    if (!_rect)
        return;
    _onPosition = _rect->anchoredPosition();
    // For example, (-90, 40) in the scene gives (90, 40) as the place out of sight.
    _offPosition = engine::Vector2(-_onPosition.x, _onPosition.y);
    _rect->SetAnchoredPosition(_offPosition);
}

void UICounterHandler::OnCollectableInteract() {
    // A hidden element cannot run its slide; it stays out of sight.
    if (!_rect || !isActiveAndEnabled())
        return;
    _rect->SetAnchoredPosition(_offPosition);
    _timer = _duration;
    StartRoutine(Slide(true));
}

void UICounterHandler::OnCollectableHide() {
    if (!_rect)
        return;
    if (!isActiveAndEnabled()) {
        _rect->SetAnchoredPosition(_offPosition);
        return;
    }
    _rect->SetAnchoredPosition(_onPosition);
    _timer = _duration;
    // A show slide or its hold may still be running, and two slides at once would both write the
    // position.
    StopAllRoutines();
    StartRoutine(Slide(false));
}

engine::Routine UICounterHandler::Slide(bool show) {
    // t runs from d down to 0, so s falls from 1 to 0 and weighs the starting point: halfway it is
    // 0.5. With a d of 0 the loop is skipped and the element lands at once.
    const float d = _switchTime;
    float t = d;
    while (t > 0.0f) {
        const float s = engine::Mathf::SmoothStep(0.0f, 1.0f, engine::Mathf::Clamp01(t / d));
        const engine::Vector2 position = show ? _onPosition + (_offPosition - _onPosition) * s
                                              : _offPosition + (_onPosition - _offPosition) * s;
        if (_rect)
            _rect->SetAnchoredPosition(position);
        // Unscaled time keeps the slide going while the time scale is 0.
        t -= engine::Time::unscaledDeltaTime();
        co_await engine::NextFrame();
    }
    if (!show) {
        if (_rect)
            _rect->SetAnchoredPosition(_offPosition);
        _isShowed = !_isShowed;
        co_return;
    }
    if (_rect)
        _rect->SetAnchoredPosition(_onPosition);
    while (_timer > 0.0f) {
        _timer -= engine::Time::unscaledDeltaTime();
        co_await engine::NextFrame();
    }
    _isShowed = !_isShowed;
}
