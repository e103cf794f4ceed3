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

    float minValue() const { return _minValue; }
    float maxValue() const { return _maxValue; }
    /// The range; the value is clamped into it again.
    void SetMinValue(float value);
    void SetMaxValue(float value);
    /// Values snap to whole numbers.
    bool wholeNumbers() const { return _wholeNumbers; }
    void SetWholeNumbers(bool whole);
    float value() const { return _value; }
    /// Clamps (and rounds with whole numbers); a change moves the fill and fires onValueChanged.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    /// Position of the value in the range, 0..1 (0 for an empty range).
    float normalizedValue() const;
    void SetNormalizedValue(float value);
    bool interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }
    SliderDirection direction() const { return _direction; }
    void SetDirection(SliderDirection direction);
    RectTransform* fillRect() const { return _fillRect.get(); }
    void SetFillRect(RectTransform* rect);
    RectTransform* handleRect() const { return _handleRect.get(); }
    void SetHandleRect(RectTransform* rect);
    CallbackList<float>& onValueChanged() { return _onValueChanged; }

    uint32_t pointerEvents() const override { return kDown | kDrag; }
    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;

    void OnEnable() override;

private:
    float Clamped(float value) const;
    void Set(float value, bool notify);
    void UpdateVisuals();
    void SetFromPointer(const PointerEventData& data);

    Ref<RectTransform> _fillRect;
    Ref<RectTransform> _handleRect;
    SliderDirection _direction = SliderDirection::LeftToRight;
    float _minValue = 0.0f;
    float _maxValue = 1.0f;
    bool _wholeNumbers = false;
    float _value = 0.0f;
    bool _interactable = true;
    CallbackList<float> _onValueChanged;
};

}  // namespace engine
