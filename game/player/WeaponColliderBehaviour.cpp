/*
 * Raises one event when the animator leaves the state, whatever state follows; the event reference
 * must be assigned, as it is used without a null check.
 */
#include "game/player/WeaponColliderBehaviour.h"

#include "engine/core/Registration.h"
#include "game/level/GameEvent.h"

HS_DEFINE(WeaponColliderBehaviour, "WeaponColliderBehaviour") {
    c.Field("_disableColliderEvent", &WeaponColliderBehaviour::_disableColliderEvent);
}

void WeaponColliderBehaviour::OnStateExit(engine::Animator& animator,
                                          const engine::AnimatorStateInfo& state, int layerIndex) {
    (void)animator, (void)state, (void)layerIndex;
    _disableColliderEvent->Raise();
}
