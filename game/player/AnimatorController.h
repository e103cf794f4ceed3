#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
class Animator;
}

// Mirrors the primary pointer into the animator's "Hit" bool: set on touch-down, cleared on
// release.
class AnimatorController : public engine::Behaviour {
    HS_OBJECT(AnimatorController, engine::Behaviour)

    void Update() override;

private:
    engine::Ref<engine::Animator> animator;
};
