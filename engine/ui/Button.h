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
    CallbackList<>& onClick() { return onClick_; }
    bool interactable() const { return interactable_; }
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

    bool interactable_ = true;
    Ref<Graphic> targetGraphic_;
    ButtonTransition transition_ = ButtonTransition::ColorTint;
    Color normalColor_{1.0f, 1.0f, 1.0f, 1.0f};
    Color highlightedColor_{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor_{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor_{0.78f, 0.78f, 0.78f, 0.5f};
    CallbackList<> onClick_;

    bool pressed_ = false;
    bool hovered_ = false;
};

}  // namespace engine
