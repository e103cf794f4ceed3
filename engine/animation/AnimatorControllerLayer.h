#pragma once

#include <string>
#include <vector>

#include "engine/animation/AnimatorState.h"
#include "engine/animation/AnimatorStateTransition.h"

namespace engine {

/// A state machine whose pose is laid over the layers below it.
struct AnimatorControllerLayer {
    std::string name;
    /// Starting weight 0..1; the first layer always counts fully.
    float defaultWeight = 1.0f;
    /// Paths of the objects this layer may animate (each with everything below it); empty
    /// means all.
    std::vector<std::string> mask;
    std::vector<AnimatorState> states;
    int defaultState = 0;
    /// Tried before the current state's own transitions, from whichever state plays.
    std::vector<AnimatorStateTransition> anyStateTransitions;
};

}  // namespace engine
