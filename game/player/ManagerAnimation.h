#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"
#include "game/player/AnimationType.h"

namespace engine {
class Animator;
class Collider;
class Rigidbody;
}  // namespace engine

class AnimationEvent;

// A character's animation controller: merges the run/stand/attack requests of the movers and
// the breakers into the animator's integer parameters, drives "Velocity", tells whether an
// attack state plays, and plays the ragdoll death.
class ManagerAnimation : public engine::Behaviour {
    HS_OBJECT(ManagerAnimation, engine::Behaviour)

    // The last five requests, oldest first; the first request fills the whole window.
    class AnimationStack {
    public:
        std::vector<AnimationType> types{AnimationType::Stay};

        void AddType(AnimationType inputType);
        // All five equal: that type; only Run and Attack: AttackRun; only Stay and Attack:
        // Attack; anything else: Nothing.
        AnimationType GetAnimationType() const;
    };

    static constexpr const char* BaseLayerName = "BaseLayer";
    static constexpr const char* HandsLayerName = "HandsLayer";
    static constexpr const char* NAME_ATTACK_ANIM = "Attack During Run";
    // Force of the blow that throws the ragdoll, newtons.
    static constexpr int FAIL_FORCE = 700;

    AnimationType currentAnimation = AnimationType::Stay;

    void Start() override;
    void FixedUpdate() override;

    // The blow came from `positionWeapon`: the ragdoll takes over and flies away from it.
    virtual void Die(engine::Vector3 positionWeapon);
    // One request; called every physics step by the movers and the breakers.
    virtual void SetAnimation(AnimationType animationType);
    // Damps "Velocity" toward `velocity` over the current time step.
    void SetVelocity(float velocity);
    // The animator plays "Attack During Run" on layer 1 or "Idle Strike" on layer 0.
    bool Attack() const;
    // The death has run.
    bool IsDie() const { return _isDie; }

protected:
    // Writes the animator's "BaseLayer" / "HandsLayer" parameters.
    void SetBaseLayer(int value) const;
    void SetHandsLayer(int value) const;

    engine::Ref<AnimationEvent> _event;
    engine::Ref<engine::Animator> _animator;
    bool isShooter = false;
    // Damping time of "Velocity", seconds.
    float movementSmooth = 0.1f;
    // The sixth body (index 5) takes the blow of the death.
    std::vector<engine::Ref<engine::Rigidbody>> _regdollRigidBodies;
    std::vector<engine::Ref<engine::Collider>> _regdollColliders;
    AnimationStack _animationStack;
    bool _isDie = false;
};
