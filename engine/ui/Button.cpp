/*
 * Turns pointer events into a tint and a click. The handlers for press and hover record pressed_
 * and hovered_ and call UpdateTint, which derives the colour afresh from those flags, the
 * transition mode and interactability. Clicks go through Press, which invokes the list only while
 * IsInteractable holds.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

HS_DEFINE(Button, "Button") {
    c.Field("_interactable", &Button::_interactable)
        .Field("_targetGraphic", &Button::_targetGraphic)
        .Field("_transition", &Button::_transition)
        .Field("_normalColor", &Button::_normalColor)
        .Field("_highlightedColor", &Button::_highlightedColor)
        .Field("_pressedColor", &Button::_pressedColor)
        .Field("_disabledColor", &Button::_disabledColor)
        .Field("_onClick", &Button::_onClick)
        .Method("Press", &Button::Press)
        .Method("SetInteractable", &Button::SetInteractable);
}

Button::Button() = default;
Button::~Button() = default;

Graphic* Button::targetGraphic() const {
    if (Graphic* g = _targetGraphic.get())
        return g;
    return gameObject()->GetComponent<Graphic>();
}

void Button::SetTargetGraphic(Graphic* graphic) {
    // The old graphic is whitened before the switch, or it would keep the tint of the last state.
    if (Graphic* old = targetGraphic())
        old->SetTint(Color::white);
    _targetGraphic.Reset(graphic);
    UpdateTint();
}

void Button::SetInteractable(bool interactable) {
    _interactable = interactable;
    UpdateTint();
}

bool Button::IsInteractable() const {
    return _interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

void Button::Press() {
    if (IsInteractable())
        _onClick.Invoke();
}

void Button::UpdateTint() {
    Graphic* g = targetGraphic();
    if (g == nullptr)
        return;
    if (_transition != ButtonTransition::ColorTint) {
        g->SetTint(Color::white);
        return;
    }
    // Disabled outranks pressed and hovered.
    if (!_interactable || !CanvasGroup::AllowsInteraction(gameObject())) {
        g->SetTint(_disabledColor);
    } else if (pressed_ && hovered_) {
        // Needs both flags: sliding off while pressed shows the normal colour and sliding back the
        // pressed one, as pressed_ lasts until pointer up.
        g->SetTint(_pressedColor);
    } else if (hovered_) {
        g->SetTint(_highlightedColor);
    } else {
        g->SetTint(_normalColor);
    }
}

void Button::OnPointerDown(PointerEventData&) {
    pressed_ = true;
    UpdateTint();
}

void Button::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    UpdateTint();
}

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

void Button::OnPointerEnter(PointerEventData&) {
    hovered_ = true;
    UpdateTint();
}

void Button::OnPointerExit(PointerEventData&) {
    hovered_ = false;
    UpdateTint();
}

void Button::OnEnable() {
    UpdateTint();
}

void Button::OnDisable() {
    // EventSystem::FindHandler passes over a disabled button, so its exit event would not arrive;
    // a stale hovered_ would show as a highlight once it is enabled again.
    pressed_ = hovered_ = false;
    if (Graphic* g = targetGraphic())
        g->SetTint(Color::white);
}

}  // namespace engine
