#pragma once
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class RectTransform;

/// Which way a slider grows (scene files store the integer value).
enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

/// A value between a minimum and a maximum shown by a fill rectangle (anchored over the part
/// of its parent up to the value) and an optional handle; dragging on it sets the value while
/// it is interactable.
class Slider : public Component, public PointerHandler {
    HS_OBJECT(Slider, Component)

    Slider();
    ~Slider() override;

    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    /// The range; the value is clamped into it again.
    void SetMinValue(float value);
    void SetMaxValue(float value);
    /// Values snap to whole numbers.
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool whole);
    float value() const { return value_; }
    /// Clamps (and rounds with whole numbers); a change moves the fill and fires onValueChanged.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    /// Position of the value in the range, 0..1 (0 for an empty range).
    float normalizedValue() const;
    void SetNormalizedValue(float value);
    bool interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    SliderDirection direction() const { return direction_; }
    void SetDirection(SliderDirection direction);
    RectTransform* fillRect() const { return fillRect_.get(); }
    void SetFillRect(RectTransform* rect);
    RectTransform* handleRect() const { return handleRect_.get(); }
    void SetHandleRect(RectTransform* rect);
    CallbackList<float>& onValueChanged() { return onValueChanged_; }

    uint32_t pointerEvents() const override { return kDown | kDrag; }
    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;

    void OnEnable() override;

private:
    float Clamped(float value) const;
    void Set(float value, bool notify);
    void UpdateVisuals();
    void SetFromPointer(const PointerEventData& data);

    Ref<RectTransform> fillRect_;
    Ref<RectTransform> handleRect_;
    SliderDirection direction_ = SliderDirection::LeftToRight;
    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
    bool interactable_ = true;
    CallbackList<float> onValueChanged_;
};

}  // namespace engine
