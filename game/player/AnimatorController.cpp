/*
 * Polls the pointer every frame and changes the "Hit" bool only on a press or release.
 */
#include "game/player/AnimatorController.h"

#include "engine/animation/Animator.h"
#include "engine/core/Registration.h"
#include "engine/input/Pointer.h"

// The engine's controller asset already holds the plain name.
HS_DEFINE(AnimatorController, "Game.AnimatorController") {
    c.Field("animator", &AnimatorController::animator);
}

void AnimatorController::Update() {
    if (engine::Pointer::down()) {
        animator->SetBool("Hit", true);
    }
    // Not an else: if both hold in one frame, the release wins.
    if (engine::Pointer::up()) {
        animator->SetBool("Hit", false);
    }
}
