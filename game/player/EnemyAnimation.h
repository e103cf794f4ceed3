#pragma once

#include "game/player/ManagerAnimation.h"

// The neighbour's animation controller: its own parameter values, no ragdoll, and no guard
// against requests after the win.
class EnemyAnimation : public ManagerAnimation {
    HS_OBJECT(EnemyAnimation, ManagerAnimation)

    void Die(engine::Vector3 positionWeapon) override;
    void SetAnimation(AnimationType animationType) override;
};
