/*
 * Relays clip events to game code. `Action` and `StartAttack` call their listeners at once, while
 * the complex attack pair only flips the flag that `Attack()` reports, so its readers have to
 * poll. The handlers are registered by name next to the `_invokable` field.
 */
#include "game/player/AnimationEvent.h"

#include "engine/core/Registration.h"

HS_DEFINE(AnimationEvent, "AnimationEvent") {
    c.Field("_invokable", &AnimationEvent::_invokable)
        .Method("Event", &AnimationEvent::Event)
        .Method("Event_2", &AnimationEvent::Event_2)
        .Method("StartAnimationAttack", &AnimationEvent::StartAnimationAttack)
        .Method("StartComplexAttack", &AnimationEvent::StartComplexAttack)
        .Method("FinishComplexAttack", &AnimationEvent::FinishComplexAttack)
        .Method("InvokeMethod", &AnimationEvent::InvokeMethod);
}

void AnimationEvent::Event() {
    Action.Invoke();
}

// `Action`'s listeners finish before any of `StartAttack`'s run.
void AnimationEvent::Event_2() {
    Action.Invoke();
    StartAttack.Invoke();
}

void AnimationEvent::StartAnimationAttack() {
    StartAttack.Invoke();
}

void AnimationEvent::StartComplexAttack() {
    // Stays true until the finish event arrives; nothing here times it out.
    attack = true;
}

void AnimationEvent::FinishComplexAttack() {
    attack = false;
}

void AnimationEvent::InvokeMethod(const std::string& name) {
    if (engine::Behaviour* target = _invokable.get()) {
        target->Invoke(name, 0.0f);
    }
}
