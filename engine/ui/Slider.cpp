/*
 * Keeps a value within its range, shows it through the anchors of a fill and a handle, and derives
 * it from pointer positions. Value changes funnel through Set, which clamps, stores, updates the
 * visuals and only then notifies, so a listener sees the finished state. Presses and drags convert
 * a position along the track into a fraction and take the same path.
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
    c.Field("_fillRect", &Slider::fillRect_)
        .Field("_handleRect", &Slider::handleRect_)
        .Field("_direction", &Slider::direction_)
        .Field("_minValue", &Slider::minValue_)
        .Field("_maxValue", &Slider::maxValue_)
        .Field("_wholeNumbers", &Slider::wholeNumbers_)
        .Field("_value", &Slider::value_)
        .Field("_interactable", &Slider::interactable_)
        .Field("_onValueChanged", &Slider::onValueChanged_)
        .Method("SetValue", &Slider::SetValue);
}

Slider::Slider() = default;
Slider::~Slider() = default;

float Slider::Clamped(float value) const {
    // The bounds may be given in reverse, and std::clamp requires the lower one first.
    const float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    float v = std::clamp(value, lo, hi);
    return wholeNumbers_ ? std::round(v) : v;
}

void Slider::Set(float value, bool notify) {
    const float v = Clamped(value);
    const bool changed = v != value_;
    value_ = v;
    // Done even when the value stays the same, because the range may have changed: value 5 in
    // 0..10 fills half, but in 0..20 only a quarter.
    UpdateVisuals();
    if (changed && notify)
        onValueChanged_.Invoke(v);
}

void Slider::SetValue(float value) {
    Set(value, true);
}
void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

void Slider::SetMinValue(float value) {
    minValue_ = value;
    // Runs the value through the new range and notifies only if that moves it: a minimum of 3
    // lifts a value of 1 to 3.
    Set(value_, true);
}

void Slider::SetMaxValue(float value) {
    maxValue_ = value;
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    Set(value_, true);
}

float Slider::normalizedValue() const {
    // Equal bounds would divide by zero. Reversed bounds work: from 10 to 0, a value of 2 gives -8
    // / -10 = 0.8.
    if (maxValue_ == minValue_)
        return 0.0f;
    return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float value) {
    // A fraction of 0.25 in the range 10..30 asks for 15; Set then applies whole-number rounding.
    SetValue(minValue_ + (maxValue_ - minValue_) * std::clamp(value, 0.0f, 1.0f));
}

void Slider::SetDirection(SliderDirection direction) {
    direction_ = direction;
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* rect) {
    fillRect_.Reset(rect);
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect) {
    handleRect_.Reset(rect);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const bool vertical =
        direction_ == SliderDirection::BottomToTop || direction_ == SliderDirection::TopToBottom;
    const bool reversed =
        direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom;
    const int axis = vertical ? 1 : 0;
    if (RectTransform* fill = fillRect_.get()) {
        // Across the slider the fill spans the whole track. Along it, 0.3 covers 0 to 0.3, or 0.7
        // to 1 when reversed.
        Vector2 lo = Vector2::zero, hi = Vector2::one;
        if (reversed) {
            lo[axis] = 1.0f - n;
        } else {
            hi[axis] = n;
        }
        fill->SetAnchorMin(lo);
        fill->SetAnchorMax(hi);
    }
    if (RectTransform* handle = handleRect_.get()) {
        Vector2 lo = Vector2::zero, hi = Vector2::one;
        // Both anchors meet at one point along the track, so the handle's length there comes from
        // its size delta alone.
        lo[axis] = hi[axis] = reversed ? 1.0f - n : n;
        handle->SetAnchorMin(lo);
        handle->SetAnchorMax(hi);
    }
}

void Slider::SetFromPointer(const PointerEventData& data) {
    // Blocks only the pointer; code can still set the value.
    if (!interactable_ || !CanvasGroup::AllowsInteraction(gameObject()))
        return;
    // The track is the parent of the fill (or of the handle), else the slider itself.
    RectTransform* track = nullptr;
    // The parent is measured because the fill's own rectangle changes with the value.
    for (RectTransform* part : {fillRect_.get(), handleRect_.get()}) {
        if (track == nullptr && part != nullptr)
            track = part->parentRectTransform();
    }
    if (track == nullptr)
        track = gameObject()->GetComponent<RectTransform>();
    Canvas* canvas = Canvas::RootOf(gameObject());
    if (track == nullptr || canvas == nullptr)
        return;
    const Rect r = canvas->ScreenRect(*track);
    const bool vertical =
        direction_ == SliderDirection::BottomToTop || direction_ == SliderDirection::TopToBottom;
    const bool reversed =
        direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom;
    const float length = vertical ? r.height : r.width;
    if (length <= 0.0f)
        return;
    // Measured from the left or bottom edge: a pointer at x 150 on a track starting at 100 and 200
    // wide gives 0.25.
    float t = vertical ? (data.position.y - r.y) / length : (data.position.x - r.x) / length;
    t = std::clamp(t, 0.0f, 1.0f);
    // Mirrored just as UpdateVisuals mirrors the anchors, so the handle moves towards the pointer;
    // 0.25 becomes 0.75.
    SetNormalizedValue(reversed ? 1.0f - t : t);
}

void Slider::OnPointerDown(PointerEventData& data) {
    SetFromPointer(data);
}
void Slider::OnDrag(PointerEventData& data) {
    SetFromPointer(data);
}

void Slider::OnEnable() {
    // Brings the stored value into range and the visuals up to date, without telling listeners.
    Set(value_, false);
}

}  // namespace engine
