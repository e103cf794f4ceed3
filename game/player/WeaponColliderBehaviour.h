#pragma once

#include "engine/animation/StateHook.h"

namespace New_Logic::Events {
class GameEvent;
}

// On an attack state: raises `_disableColliderEvent` when the state is left.
class WeaponColliderBehaviour : public engine::StateHook {
    HS_OBJECT(WeaponColliderBehaviour, engine::StateHook)

    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state,
                     int layerIndex) override;

private:
    engine::Ref<New_Logic::Events::GameEvent> _disableColliderEvent;
};
