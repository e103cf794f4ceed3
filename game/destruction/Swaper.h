#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

// Swaps an object's model for its after-kick model, once.
class Swaper : public engine::Behaviour {
    HS_OBJECT(Swaper, engine::Behaviour)

    bool IsSwap() const { return _isSwap; }

    void Start() override;

    void Swap();

private:
    engine::Ref<engine::GameObject> _start;
    engine::Ref<engine::GameObject> _afterKick;
    bool _isSwap = false;
};
