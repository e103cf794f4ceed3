#pragma once

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace engine {

class Animator;
struct AnimatorStateInfo;

/// Game logic attached to an animator state. Each animator playing the controller gets its own
/// instance, created from the registered class with its designer fields set. Enter is called
/// when a transition into the state begins, exit when the transition out of it ends.
class StateHook : public Object {
    HS_OBJECT(StateHook, Object)

    virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layerIndex) {
        (void)animator, (void)state, (void)layerIndex;
    }
    virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layerIndex) {
        (void)animator, (void)state, (void)layerIndex;
    }
};

}  // namespace engine
