/*
 * Turns pointer events into a click callback and a tint on a target graphic. Pointer handlers keep
 * the pressed and hovered flags, and they and the setters end in UpdateTint, which picks the
 * colour. A click goes through Press, which checks interactability before firing the list.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

HS_DEFINE(Button, "Button") {
    c.Field("_interactable", &Button::interactable_)
        .Field("_targetGraphic", &Button::targetGraphic_)
        .Field("_transition", &Button::transition_)
        .Field("_normalColor", &Button::normalColor_)
        .Field("_highlightedColor", &Button::highlightedColor_)
        .Field("_pressedColor", &Button::pressedColor_)
        .Field("_disabledColor", &Button::disabledColor_)
        .Field("_onClick", &Button::onClick_)
        .Method("Press", &Button::Press)
        .Method("SetInteractable", &Button::SetInteractable);
}

Button::Button() = default;
Button::~Button() = default;

Graphic* Button::targetGraphic() const {
    // An unset or dead reference falls back to a lookup on each call, so the result may be null.
    if (Graphic* g = targetGraphic_.get())
        return g;
    return gameObject()->GetComponent<Graphic>();
}

void Button::SetTargetGraphic(Graphic* graphic) {
    // The old graphic is whitened before the switch, since UpdateTint reaches only the new target
    // and would leave the old one tinted.
    if (Graphic* old = targetGraphic())
        old->SetTint(Color::white);
    targetGraphic_.Reset(graphic);
    UpdateTint();
}

void Button::SetInteractable(bool interactable) {
    interactable_ = interactable;
    UpdateTint();
}

bool Button::IsInteractable() const {
    return interactable_ && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

void Button::Press() {
    if (IsInteractable())
        onClick_.Invoke();
}

void Button::UpdateTint() {
    Graphic* g = targetGraphic();
    if (g == nullptr)
        return;
    if (transition_ != ButtonTransition::ColorTint) {
        g->SetTint(Color::white);
        return;
    }
    // Order sets priority: disabled beats pressed, and pressed beats highlighted. A held button
    // whose pointer has left shows the normal colour until the pointer returns.
    if (!interactable_ || !CanvasGroup::AllowsInteraction(gameObject())) {
        g->SetTint(disabledColor_);
    } else if (pressed_ && hovered_) {
        g->SetTint(pressedColor_);
    } else if (hovered_) {
        g->SetTint(highlightedColor_);
    } else {
        g->SetTint(normalColor_);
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
    // Clearing both flags keeps a later enable from starting out pressed or highlighted.
    pressed_ = hovered_ = false;
    if (Graphic* g = targetGraphic())
        g->SetTint(Color::white);
}

}  // namespace engine
