#pragma once

#include <memory>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ControllerColliderHit.h"
#include "game/destruction/EntityBehaviour.h"
#include "game/player/CharacterControllerMovement.h"

class ParticleInvoker;
class PlayerInput;
namespace New_Logic::Events {
class GameEvent;
}

// The joystick-driven player of the entity line: walks with a character controller, hides in
// hiding places and comes out, picks up a weapon and celebrates a won level.
class PlayerBehaviour : public EntityBehaviour {
    HS_OBJECT(PlayerBehaviour, EntityBehaviour)

    PlayerBehaviour();
    ~PlayerBehaviour() override;

    CharacterControllerMovement* Movement() const { return _movement.get(); }
    engine::Animator* Animator() const { return _animator.get(); }
    // The id of the animator's "Velocity" float.
    static int VelocityParam();

    // The level's name in the start reports; a designer setting per level.
    std::string LevelName;

    bool IsHiding() const { return _isHiding; }
    bool IsInputBlocked() const { return _blockInput; }
    float CurrentSpeed() const { return _currentSpeed; }
    engine::Collider* LastHideable() const { return _lastHideable.get(); }

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnControllerColliderHit(const engine::ControllerColliderHit& hit) override;

    // Hides in the hiding place whose trigger the player is in; nothing outside one.
    void HideIn();
    // Starts the coming-out animation.
    void HideOut();
    // The end of the coming-out animation: the player stands where the animation left him.
    void FinishHideOut();
    void OnGetWeapon();
    // Swaps the animated body for the ragdoll.
    void OnHitPlayer();
    void BlockInput();
    void UnblockInput();
    // Speeds toward `speed` at _acceleration and moves in `direction`.
    void MoveInDirection(const engine::Vector3& direction, float speed);
    void ResetMovementParam();
    // Top speed at full deflection, metres per second; read-only.
    float movementSpeed() const { return _movementSpeed; }

private:
    // Stops and sets "Velocity" to 0 at once.
    void ResetMovement();
    void HandleGameEnded();
    void UpdateAnimation();
    // The first touch of an attempt counts the try and sends the start reports, once.
    void ReportLevelStart();

    // Top speed at full deflection, metres per second.
    float _movementSpeed = 4.5f;
    // How fast the speed follows the joystick, metres per second squared.
    float _acceleration = 7.0f;
    // Speed given to a shoved rigid body, metres per second.
    float _pushStrength = 2.0f;
    // Limits of the animation blend, metres per second.
    float _walkingSpeed = 1.0f;
    float _runningSpeed = 4.5f;
    // Damping time of "Velocity", seconds.
    float _smoothTransition = 0.15f;
    engine::Ref<engine::GameObject> _kinematicBody;
    engine::Ref<engine::GameObject> _physicsBody;
    std::string _hideInAnimParamName;
    std::string _hideOutAnimParamName;
    // Physics layer while hidden.
    std::string _hidedLayer;
    engine::Ref<New_Logic::Events::GameEvent> _triggerHideableEvent;
    engine::Ref<New_Logic::Events::GameEvent> _exitTriggerHideableEvent;
    engine::Ref<New_Logic::Events::GameEvent> _onPickupWeaponEvent;
    std::string _weaponEquippedAnimParamName;

    engine::Ref<PlayerInput> _input;
    engine::Ref<engine::Animator> _animator;
    std::unique_ptr<CharacterControllerMovement> _movement;
    float _currentSpeed = 0.0f;
    bool _isGameEnded = false;
    bool _isHiding = false;
    int _playerLayer = 0;
    engine::Vector3 _posePosition;
    engine::Ref<engine::Collider> _lastHideable;
    engine::Ref<ParticleInvoker> _confetti;
    bool _blockInput = false;
    bool _startReported = false;
};
