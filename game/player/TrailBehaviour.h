#pragma once

#include "engine/animation/StateHook.h"

namespace New_Logic::Events {
class GameEvent;
}

// On an attack state: raises `_onEndAttack` when the state is entered and `_onBeginAttack`
// when it is left (listeners switch the weapon trail).
class TrailBehaviour : public engine::StateHook {
    HS_OBJECT(TrailBehaviour, engine::StateHook)

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state,
                      int layerIndex) override;
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state,
                     int layerIndex) override;

private:
    engine::Ref<New_Logic::Events::GameEvent> _onEndAttack;
    engine::Ref<New_Logic::Events::GameEvent> _onBeginAttack;
};
