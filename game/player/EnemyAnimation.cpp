/*
 * Feeds the neighbour's requests through the inherited request window and maps the result to its
 * own layer values. Death only sets the base layer and the flag, leaving the animator running.
 */
#include "game/player/EnemyAnimation.h"

#include "engine/core/Registration.h"

HS_DEFINE(EnemyAnimation, "EnemyAnimation") {}

void EnemyAnimation::Die(engine::Vector3 positionWeapon) {
    (void)positionWeapon;
    SetBaseLayer(0);
    _isDie = true;
}

void EnemyAnimation::SetAnimation(AnimationType animationType) {
    _animationStack.AddType(animationType);
    switch (_animationStack.GetAnimationType()) {
        case AnimationType::Stay:
            SetBaseLayer(0);
            SetHandsLayer(0);
            currentAnimation = AnimationType::Stay;
            break;
        case AnimationType::Run:
            SetHandsLayer(1);
            SetBaseLayer(1);
            currentAnimation = AnimationType::Run;
            break;
        case AnimationType::Attack:
            SetBaseLayer(0);
            // Straight after a running strike the hands stay at 2 for this one request; the next
            // Attack result finds `currentAnimation` at Attack and sets them to 1.
            if (currentAnimation != AnimationType::AttackRun) {
                SetHandsLayer(1);
            }
            currentAnimation = AnimationType::Attack;
            break;
        case AnimationType::AttackRun:
            SetBaseLayer(1);
            SetHandsLayer(2);
            currentAnimation = AnimationType::AttackRun;
            break;
        case AnimationType::Win:
            // `currentAnimation` keeps its earlier value here.
            SetBaseLayer(5);
            SetHandsLayer(0);
            break;
        case AnimationType::Nothing:
            break;
    }
}
