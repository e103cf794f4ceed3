#pragma once

#include <string>
#include <vector>

#include "engine/animation/AnimatorCondition.h"

namespace engine {

/// A move to another state of the same layer when every condition holds (and, with an exit
/// time, once the source state has played that far).
struct AnimatorStateTransition {
    /// Index of the destination state in its layer.
    int destinationState = -1;
    std::vector<AnimatorCondition> conditions;
    /// Blend time in seconds, >= 0; 0 switches at once.
    float duration = 0.0f;
    bool hasExitTime = false;
    /// Normalised time of the source state (1 = one play through) at which the transition may
    /// go. Below 1 on a looping state it may go once per loop.
    float exitTime = 1.0f;
    /// Any-state transitions only: whether it may restart the state it leads to.
    bool canTransitionToSelf = false;
};

}  // namespace engine
