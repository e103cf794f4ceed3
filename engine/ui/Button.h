#pragma once
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Graphic;

/// How a button shows its state (scene files store the integer value).
enum class ButtonTransition {
    None = 0,
    ColorTint = 1,  ///< tints the target graphic with the colour of the state
};

/// A clickable control: a click (press and release over it) fires its click list while it is
/// interactable. Its target graphic (the graphic on its own object unless set) is tinted by
/// state: normal, highlighted (pointer over it), pressed, disabled.
class Button : public Component, public PointerHandler {
    HS_OBJECT(Button, Component)

    Button();
    ~Button() override;

    /// Designer calls and code listeners fired on click. Assign a new list to replace them all.
    CallbackList<>& onClick() { return _onClick; }
    bool interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    /// Interactable itself, active and enabled, and not switched off by a canvas group.
    bool IsInteractable() const;
    Graphic* targetGraphic() const;
    void SetTargetGraphic(Graphic* graphic);

    /// Fires the click list as if clicked (when interactable).
    void Press();

    uint32_t pointerEvents() const override { return kDown | kUp | kClick | kHover; }
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerClick(PointerEventData& data) override;
    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;

    void OnEnable() override;
    void OnDisable() override;

private:
    void UpdateTint();

    bool _interactable = true;
    Ref<Graphic> _targetGraphic;
    ButtonTransition _transition = ButtonTransition::ColorTint;
    Color _normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color _highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color _pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color _disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    CallbackList<> _onClick;

    bool pressed_ = false;
    bool hovered_ = false;
};

}  // namespace engine
