/*
 * Turns a stream of animation requests into two integer animator parameters, one for the base
 * layer and one for the hands. Requests pass through a short window that smooths out flicker and
 * merges running with attacking, and `currentAnimation` remembers the last choice for the cases
 * that depend on it. `Start` parks the ragdoll as kinematic triggers; `Die` releases it, reports
 * the game over and switches the animator off. A win or a death closes `SetAnimation`.
 */
#include "game/player/ManagerAnimation.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Registration.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/Level.h"
#include "game/player/AnimationEvent.h"

HS_DEFINE(ManagerAnimation, "ManagerAnimation") {
    c.Field("_event", &ManagerAnimation::_event)
        .Field("_animator", &ManagerAnimation::_animator)
        .Field("isShooter", &ManagerAnimation::isShooter)
        .Field("movementSmooth", &ManagerAnimation::movementSmooth)
        .Field("_regdollRigidBodies", &ManagerAnimation::_regdollRigidBodies)
        .Field("_regdollColliders", &ManagerAnimation::_regdollColliders)
        .Method("Die", &ManagerAnimation::Die)
        .Method("SetAnimation", &ManagerAnimation::SetAnimation)
        .Method("SetVelocity", &ManagerAnimation::SetVelocity);
}

namespace {

using Level = Quillfence::GameMeta::Level;

// Number of recent requests judged together; a plain switch such as Run to Stay needs this many in
// a row.
constexpr size_t kWindow = 5;
// The ragdoll body that takes the blow.
constexpr size_t kBlowBody = 5;

int BaseLayerId() {
    // Hashed once on first use, so later writes pass an integer instead of looking up a string.
    static const int id = engine::Animator::StringToHash(ManagerAnimation::BaseLayerName);
    return id;
}
int HandsLayerId() {
    static const int id = engine::Animator::StringToHash(ManagerAnimation::HandsLayerName);
    return id;
}
int VelocityId() {
    static const int id = engine::Animator::StringToHash("Velocity");
    return id;
}

bool OnlyOf(const std::vector<AnimationType>& types, AnimationType a, AnimationType b) {
    return std::all_of(types.begin(), types.end(),
                       [&](AnimationType t) { return t == a || t == b; });
}

}  // namespace

// ---- request window ----

void ManagerAnimation::AnimationStack::AddType(AnimationType inputType) {
    // A single entry means the window is not filled yet. Filling it with the first request makes
    // that request win at once instead of after five calls.
    if (types.size() == 1) {
        types.assign(kWindow, inputType);
    }
    // Drops the oldest entry and frees the last slot. The list must not be empty, since `begin() +
    // 1` would then be invalid.
    std::move(types.begin() + 1, types.end(), types.begin());
    types.back() = inputType;
}

AnimationType ManagerAnimation::AnimationStack::GetAnimationType() const {
    const AnimationType first = types.front();
    if (std::all_of(types.begin(), types.end(), [&](AnimationType t) { return t == first; })) {
        return first;
    }
    // Uniform windows have already returned, so this is a true mix: Run four times and then Attack
    // gives AttackRun on that very request.
    if (OnlyOf(types, AnimationType::Run, AnimationType::Attack)) {
        return AnimationType::AttackRun;
    }
    // A single Attack among Stay requests is enough, so a standing strike starts without delay and
    // lasts until five Stay requests have pushed it out.
    if (OnlyOf(types, AnimationType::Stay, AnimationType::Attack)) {
        return AnimationType::Attack;
    }
    // Reached by Run mixed with Stay, among others; the callers' switches then leave the animator
    // as it is.
    return AnimationType::Nothing;
}

// ---- controller ----

void ManagerAnimation::Start() {
    for (const auto& collider : _regdollColliders) {
        collider->SetTrigger(true);
    }
    // The ragdoll rests inside the animated model until the death.
    for (const auto& body : _regdollRigidBodies) {
        body->SetKinematic(true);
    }
    // Forgets earlier requests, so the next one decides alone.
    _animationStack = AnimationStack();
    for (const auto& body : _regdollRigidBodies) {
        // With unit mass the blow in `Die` does not depend on the masses set in the scene.
        body->SetMass(1.0f);
    }
}

void ManagerAnimation::FixedUpdate() {
    // Written on every physics step after the win, so the win values replace whatever was set
    // before.
    if (Level::CurrentLevel->HeroIsWin()) {
        SetBaseLayer(5);
        SetHandsLayer(1);
    }
}

void ManagerAnimation::Die(engine::Vector3 positionWeapon) {
    if (_isDie) {
        return;
    }
    // Checked before anything is changed, so a ragdoll that is too small throws with the model
    // still animated. Index 5 needs six bodies.
    if (_regdollRigidBodies.size() <= kBlowBody) {
        throw std::runtime_error("ManagerAnimation on '" + gameObject()->name() +
                                 "': the ragdoll needs at least six bodies, has " +
                                 std::to_string(_regdollRigidBodies.size()));
    }
    for (const auto& collider : _regdollColliders) {
        collider->SetTrigger(false);
    }
    for (const auto& body : _regdollRigidBodies) {
        // Must precede the blow, because a kinematic body ignores forces.
        body->SetKinematic(false);
    }
    engine::Rigidbody& blown = *_regdollRigidBodies[kBlowBody];
    // Only the direction counts, not the distance: a weapon at the origin and a character at (0,
    // 0, 2) give (0, 0, 1).
    const engine::Vector3 away = (transform()->position() - positionWeapon).normalized();
    blown.AddForce(away * static_cast<float>(FAIL_FORCE), engine::ForceMode::Force);
    Level::CurrentLevel->GameOver(blown.transform());
    // A running animator would keep writing the bones' pose over the ragdoll's motion.
    _animator->SetEnabled(false);
    _isDie = true;
}

void ManagerAnimation::SetAnimation(AnimationType animationType) {
    // Returns before `AddType`, so refused requests do not enter the window either.
    if (_isDie || Level::CurrentLevel->HeroIsWin()) {
        return;
    }
    _animationStack.AddType(animationType);
    switch (_animationStack.GetAnimationType()) {
        case AnimationType::Stay:
            SetBaseLayer(1);
            SetHandsLayer(1);
            currentAnimation = AnimationType::Stay;
            break;
        case AnimationType::Run:
            SetHandsLayer(1);
            SetBaseLayer(1);
            currentAnimation = AnimationType::Run;
            break;
        case AnimationType::Attack:
            // The window can turn from AttackRun to Attack when the character stops in mid-strike,
            // and that transition is treated apart from a fresh strike.
            if (currentAnimation != AnimationType::AttackRun) {
                SetBaseLayer(0);
                SetHandsLayer(2);
                currentAnimation = AnimationType::Attack;
            } else if (isShooter) {
                // The rifle keeps aiming with the hands: the running strike stays current.
                SetBaseLayer(0);
                // `currentAnimation` is left at AttackRun, so repeated Attack results come back to
                // this branch.
                SetHandsLayer(0);
            } else {
                // The hands keep the 2 set by AttackRun; only the base layer changes, and the next
                // Attack result takes the first branch.
                SetBaseLayer(0);
                currentAnimation = AnimationType::Attack;
            }
            break;
        case AnimationType::AttackRun:
            SetBaseLayer(1);
            SetHandsLayer(2);
            currentAnimation = AnimationType::AttackRun;
            break;
        case AnimationType::Nothing:
        // The win is driven by `FixedUpdate` from the level's state, so a request for it does
        // nothing here.
        case AnimationType::Win:
            break;
    }
}

void ManagerAnimation::SetVelocity(float velocity) {
    // Damped: each call moves the parameter part of the way toward `velocity`, so it has to be
    // called repeatedly to get there.
    _animator->SetFloat(VelocityId(), velocity, movementSmooth, engine::Time::deltaTime());
}

bool ManagerAnimation::Attack() const {
    const engine::Animator& animator = *_animator;
    // Asks the animator which states are playing on layers 1 and 0, so the answer can lag behind
    // `currentAnimation`. Renaming either state in the animator would make this false.
    return animator.GetCurrentAnimatorStateInfo(1).name == NAME_ATTACK_ANIM ||
           animator.GetCurrentAnimatorStateInfo(0).name == "Idle Strike";
}

void ManagerAnimation::SetBaseLayer(int value) const {
    _animator->SetInteger(BaseLayerId(), value);
}

void ManagerAnimation::SetHandsLayer(int value) const {
    _animator->SetInteger(HandsLayerId(), value);
}
