/*
 * Passes the start and end of an animator state on to two events, which are raised without a null
 * check, so both references must be assigned wherever the hook is used.
 */
#include "game/player/TrailBehaviour.h"

#include "engine/core/Registration.h"
#include "game/level/GameEvent.h"

HS_DEFINE(TrailBehaviour, "TrailBehaviour") {
    c.Field("_onEndAttack", &TrailBehaviour::_onEndAttack)
        .Field("_onBeginAttack", &TrailBehaviour::_onBeginAttack);
}

void TrailBehaviour::OnStateEnter(engine::Animator& animator,
                                  const engine::AnimatorStateInfo& state, int layerIndex) {
    (void)animator, (void)state, (void)layerIndex;
    // Entering raises the "end" event and leaving the "begin" one; listeners must be wired to that
    // order.
    _onEndAttack->Raise();
}

void TrailBehaviour::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state,
                                 int layerIndex) {
    (void)animator, (void)state, (void)layerIndex;
    _onBeginAttack->Raise();
}
