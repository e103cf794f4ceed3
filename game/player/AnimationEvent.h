#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

// Receives the events of a character model's clips and passes them on: to code through two
// callback lists, or by name to a behaviour elsewhere (`_invokable`).
class AnimationEvent : public engine::Behaviour {
    HS_OBJECT(AnimationEvent, engine::Behaviour)

    engine::Event<> Action;
    engine::Event<> StartAttack;

    // Between a clip's StartComplexAttack and FinishComplexAttack events.
    bool Attack() const { return attack; }

    void Event();
    void Event_2();
    void StartAnimationAttack();
    void StartComplexAttack();
    void FinishComplexAttack();
    // Runs `_invokable`'s method `name` by name; nothing when `_invokable` is unset.
    void InvokeMethod(const std::string& name);

private:
    engine::Ref<engine::Behaviour> _invokable;
    bool attack = false;
};
