/*
 * Turns a value in a range into the anchors of a fill and a handle, and a pointer position back
 * into a value. Value changes go through Set, which clamps, stores, moves the rectangles and then
 * notifies. Presses and drags end there too: SetFromPointer locates the track on screen, converts
 * the position to 0..1 and passes it to SetNormalizedValue. Changing the direction or a rectangle
 * refreshes the visuals without touching the value.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

namespace engine {

HS_DEFINE(Slider, "Slider") {
    c.Field("_fillRect", &Slider::_fillRect)
        .Field("_handleRect", &Slider::_handleRect)
        .Field("_direction", &Slider::_direction)
        .Field("_minValue", &Slider::_minValue)
        .Field("_maxValue", &Slider::_maxValue)
        .Field("_wholeNumbers", &Slider::_wholeNumbers)
        .Field("_value", &Slider::_value)
        .Field("_interactable", &Slider::_interactable)
        .Field("_onValueChanged", &Slider::_onValueChanged)
        .Method("SetValue", &Slider::SetValue);
}

Slider::Slider() = default;
Slider::~Slider() = default;

float Slider::Clamped(float value) const {
    // std::clamp needs ordered bounds, and the range may run backwards: minimum 10 and maximum 0
    // still clamp to 0..10.
    const float lo = std::min(_minValue, _maxValue), hi = std::max(_minValue, _maxValue);
    float v = std::clamp(value, lo, hi);
    return _wholeNumbers ? std::round(v) : v;
}

void Slider::Set(float value, bool notify) {
    const float v = Clamped(value);
    const bool changed = v != _value;
    _value = v;
    // Runs even when the value is unchanged, since the range may have moved around it: value 5
    // goes from the middle to a quarter when the maximum rises from 10 to 20.
    UpdateVisuals();
    // Listeners run last, so they see the stored value and the moved rectangles.
    if (changed && notify)
        _onValueChanged.Invoke(v);
}

void Slider::SetValue(float value) {
    Set(value, true);
}
void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

void Slider::SetMinValue(float value) {
    _minValue = value;
    // Setting the current value again pulls it into the new range; listeners fire only if that
    // changes it.
    Set(_value, true);
}

void Slider::SetMaxValue(float value) {
    _maxValue = value;
    Set(_value, true);
}

void Slider::SetWholeNumbers(bool whole) {
    _wholeNumbers = whole;
    Set(_value, true);
}

float Slider::normalizedValue() const {
    // Equal bounds would divide by zero below.
    if (_maxValue == _minValue)
        return 0.0f;
    // Also holds for a backwards range: from 10 to 0, value 3 gives -7 / -10 = 0.7.
    return std::clamp((_value - _minValue) / (_maxValue - _minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float value) {
    // Whole numbers snap afterwards in Set: 0.5 in the range 0..5 becomes 2.5, then 3.
    SetValue(_minValue + (_maxValue - _minValue) * std::clamp(value, 0.0f, 1.0f));
}

void Slider::SetDirection(SliderDirection direction) {
    _direction = direction;
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* rect) {
    _fillRect.Reset(rect);
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect) {
    _handleRect.Reset(rect);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const bool vertical =
        _direction == SliderDirection::BottomToTop || _direction == SliderDirection::TopToBottom;
    const bool reversed =
        _direction == SliderDirection::RightToLeft || _direction == SliderDirection::TopToBottom;
    const int axis = vertical ? 1 : 0;
    if (RectTransform* fill = _fillRect.get()) {
        // The other axis keeps 0..1, so the fill spans the full thickness of its parent. With n =
        // 0.25, LeftToRight covers 0..0.25 and RightToLeft 0.75..1.
        Vector2 lo = Vector2::zero, hi = Vector2::one;
        if (reversed) {
            lo[axis] = 1.0f - n;
        } else {
            hi[axis] = n;
        }
        fill->SetAnchorMin(lo);
        fill->SetAnchorMax(hi);
    }
    if (RectTransform* handle = _handleRect.get()) {
        Vector2 lo = Vector2::zero, hi = Vector2::one;
        // Both anchors meet at one point along the axis, so the handle's length there is its own
        // sizeDelta and only its position follows the value.
        lo[axis] = hi[axis] = reversed ? 1.0f - n : n;
        handle->SetAnchorMin(lo);
        handle->SetAnchorMax(hi);
    }
}

void Slider::SetFromPointer(const PointerEventData& data) {
    if (!_interactable || !CanvasGroup::AllowsInteraction(gameObject()))
        return;
    // The track is the parent of the fill (or of the handle), else the slider itself.
    RectTransform* track = nullptr;
    for (RectTransform* part : {_fillRect.get(), _handleRect.get()}) {
        if (track == nullptr && part != nullptr)
            track = part->parentRectTransform();
    }
    if (track == nullptr)
        track = gameObject()->GetComponent<RectTransform>();
    Canvas* canvas = Canvas::RootOf(gameObject());
    if (track == nullptr || canvas == nullptr)
        return;
    // Screen pixels, the same space as the pointer position, so the two can be subtracted
    // directly.
    const Rect r = canvas->ScreenRect(*track);
    const bool vertical =
        _direction == SliderDirection::BottomToTop || _direction == SliderDirection::TopToBottom;
    const bool reversed =
        _direction == SliderDirection::RightToLeft || _direction == SliderDirection::TopToBottom;
    const float length = vertical ? r.height : r.width;
    // A collapsed track has no positions to tell apart and would divide by zero.
    if (length <= 0.0f)
        return;
    float t = vertical ? (data.position.y - r.y) / length : (data.position.x - r.x) / length;
    t = std::clamp(t, 0.0f, 1.0f);
    // Undoes the mirroring of UpdateVisuals: with RightToLeft, a pointer a quarter from the left
    // edge means 0.75.
    SetNormalizedValue(reversed ? 1.0f - t : t);
}

void Slider::OnPointerDown(PointerEventData& data) {
    SetFromPointer(data);
}
void Slider::OnDrag(PointerEventData& data) {
    SetFromPointer(data);
}

void Slider::OnEnable() {
    // Brings a loaded value into its range and places the rectangles without firing listeners.
    Set(_value, false);
}

}  // namespace engine
