/*
 * Runs the player frame by frame: Update does nothing while he hides, plays the ending once the
 * game is over, and otherwise turns touch input into movement and then into the animator's
 * "Velocity". The requested speed is ramped in _currentSpeed and passed to _movement, whose own
 * CurrentSpeed feeds the animation. Trigger contacts remember the hideable that HideIn needs.
 * Hiding runs through HideIn, HideOut and FinishHideOut in that order, and the last step restores
 * the layer and model offset that Awake saved.
 */
#include "game/player/PlayerBehaviour.h"

#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/storage/PlayerStore.h"
#include "engine/tween/Tweens.h"
#include "game/effects/ParticleInvoker.h"
#include "game/level/GameEvent.h"
#include "game/level/GameLayers.h"
#include "game/level/Level.h"
#include "game/level/Vector3Extension.h"
#include "game/player/PlayerInput.h"
#include "game/services/AnalyticsEventsHandler.h"

HS_DEFINE(PlayerBehaviour, "PlayerBehaviour") {
    c.Field("_movementSpeed", &PlayerBehaviour::_movementSpeed)
        .Field("_acceleration", &PlayerBehaviour::_acceleration)
        .Field("_pushStrength", &PlayerBehaviour::_pushStrength)
        .Field("_walkingSpeed", &PlayerBehaviour::_walkingSpeed)
        .Field("_runningSpeed", &PlayerBehaviour::_runningSpeed)
        .Field("_smoothTransition", &PlayerBehaviour::_smoothTransition)
        .Field("_kinematicBody", &PlayerBehaviour::_kinematicBody)
        .Field("_physicsBody", &PlayerBehaviour::_physicsBody)
        .Field("_hideInAnimParamName", &PlayerBehaviour::_hideInAnimParamName)
        .Field("_hideOutAnimParamName", &PlayerBehaviour::_hideOutAnimParamName)
        .Field("_hidedLayer", &PlayerBehaviour::_hidedLayer)
        .Field("_triggerHideableEvent", &PlayerBehaviour::_triggerHideableEvent)
        .Field("_exitTriggerHideableEvent", &PlayerBehaviour::_exitTriggerHideableEvent)
        .Field("_onPickupWeaponEvent", &PlayerBehaviour::_onPickupWeaponEvent)
        .Field("_weaponEquippedAnimParamName", &PlayerBehaviour::_weaponEquippedAnimParamName)
        .Field("LevelName", &PlayerBehaviour::LevelName)
        .Method("HideIn", &PlayerBehaviour::HideIn)
        .Method("HideOut", &PlayerBehaviour::HideOut)
        .Method("FinishHideOut", &PlayerBehaviour::FinishHideOut)
        .Method("OnGetWeapon", &PlayerBehaviour::OnGetWeapon)
        .Method("OnHitPlayer", &PlayerBehaviour::OnHitPlayer)
        .Method("BlockInput", &PlayerBehaviour::BlockInput)
        .Method("UnblockInput", &PlayerBehaviour::UnblockInput)
        .Method("ResetMovementParam", &PlayerBehaviour::ResetMovementParam);
}

using Quillfence::GameMeta::Level;

PlayerBehaviour::PlayerBehaviour() = default;
PlayerBehaviour::~PlayerBehaviour() = default;

// The name is hashed on the first call and the id is reused afterwards.
int PlayerBehaviour::VelocityParam() {
    static const int id = engine::Animator::StringToHash("Velocity");
    return id;
}

void PlayerBehaviour::Awake() {
    EntityBehaviour::Awake();
    // Saved before HideIn can change the layer; FinishHideOut puts it back.
    _playerLayer = gameObject()->layer();
    _input = GetComponent<PlayerInput>();
    _animator = GetComponentInChildren<engine::Animator>();
    _movement = std::make_unique<CharacterControllerMovement>(
        transform(), GetComponent<engine::CharacterController>());
    _confetti = GetComponent<ParticleInvoker>();
    // The model's rest offset from the body. FinishHideOut measures from it how far the animation
    // carried the model.
    _posePosition = _animator->transform()->localPosition();
}

void PlayerBehaviour::Update() {
    // This test comes first, so even the end of the game is handled only after FinishHideOut
    // clears the flag.
    if (_isHiding) {
        return;
    }
    if (Level::CurrentLevel->IsGameEnded()) {
        HandleGameEnded();
        return;
    }
    // Blocked input is not even read, so the joystick stays hidden.
    if (_blockInput || !_input->GetTouchInput()) {
        // Both speeds are cleared, so the next touch accelerates from rest.
        _movement->ResetMovementParam();
        _currentSpeed = 0.0f;
    } else {
        ReportLevelStart();
        const engine::Vector3 axis = _input->GetMovementAxis();
        // The tilt of the stick scales the target speed: a magnitude of 0.5 with _movementSpeed 4
        // asks for 2.
        MoveInDirection(axis, _movementSpeed * axis.magnitude());
    }
    UpdateAnimation();
}

void PlayerBehaviour::ReportLevelStart() {
    if (_startReported) {
        return;
    }
    // Set before the handler is looked up: a missing handler is not tried again, and the attempt
    // below is counted and stored all the same.
    _startReported = true;
    const int32_t levelTry = engine::PlayerStore::GetInt("levelTry") + 1;
    engine::PlayerStore::SetInt("levelTry", levelTry);
    AnalyticsEventsHandler* analytics = AnalyticsEventsHandler::instance.get();
    if (analytics == nullptr) {
        engine::Log::Error(
            "PlayerBehaviour: no analytics handler; the level start goes unreported");
        return;
    }
    analytics->LevelStart(levelTry);
    analytics->SendEventStart(engine::PlayerStore::GetInt("LevelCount"), LevelName, levelTry,
                              engine::PlayerStore::GetInt("LevelLoop"));
}

void PlayerBehaviour::HandleGameEnded() {
    if (_isGameEnded) {
        return;
    }
    // Update comes here every frame after the end; the flag lets the ending run once.
    _isGameEnded = true;
    const bool won = Level::CurrentLevel->HeroIsWin();
    _animator->SetBool("Victory", won);
    if (won) {
        if (const engine::Camera* camera = engine::Camera::main()) {
            engine::Vector3 look = camera->transform()->position();
            // Looking at a point at the player's own height keeps him upright: with the camera at
            // (0, 10, 5) and the player at height 1, he faces (0, 1, 5).
            look.y = transform()->position().y;
            transform()->LookAt(look, transform()->up());
        }
        if (_confetti) {
            _confetti->Play();
        }
    }
    // Update no longer reaches UpdateAnimation after the end, so "Velocity" has to be cleared
    // here.
    ResetMovement();
}

void PlayerBehaviour::UpdateAnimation() {
    const float target =
        GetAnimatorMovementParam(_walkingSpeed, _runningSpeed, _movement->CurrentSpeed());
    engine::Animator& animator = *_animator;
    // Damping only creeps toward zero, so a small remainder is cut off: 0.008 becomes 0 at once,
    // while 0.02 is damped further.
    if (target == 0.0f && animator.GetFloat(VelocityParam()) <= 0.01f) {
        animator.SetFloat(VelocityParam(), 0.0f);
    } else {
        animator.SetFloat(VelocityParam(), target, _smoothTransition, engine::Time::deltaTime());
    }
}

void PlayerBehaviour::OnTriggerEnter(engine::Collider& other) {
    if (other.CompareTag(GameTags::Hideable) && !_isHiding) {
        engine::Log::Info("Hideable");
        _lastHideable = &other;
        _triggerHideableEvent->Raise();
    }
    if (other.CompareTag(GameTags::Reward)) {
        if (_onPickupWeaponEvent) {
            _onPickupWeaponEvent->Raise();
        }
        // The callback runs when the one-second shrink ends, long after this call has returned, so
        // it captures a Ref instead of the reference `other`.
        const engine::Ref<engine::GameObject> pickup(other.gameObject());
        engine::DOScale(*other.transform(), 0.0f, 1.0f).OnComplete([pickup] {
            engine::Object::Destroy(pickup.get());
        });
    }
}

void PlayerBehaviour::OnTriggerExit(engine::Collider& other) {
    engine::Log::Info("Exit from trigger");
    // Exits while hiding are ignored, so HideIn moving the player does not clear _lastHideable or
    // raise the exit event.
    if (other.CompareTag(GameTags::Hideable) && !_isHiding) {
        _lastHideable = nullptr;
        _exitTriggerHideableEvent->Raise();
    }
}

void PlayerBehaviour::OnControllerColliderHit(const engine::ControllerColliderHit& hit) {
    // Comes before the early return so that the movement also hears of contacts with static and
    // kinematic objects.
    _movement->NoteContact(hit);
    engine::Rigidbody* body = hit.rigidbody();
    if (body == nullptr || body->isKinematic()) {
        return;
    }
    engine::Log::Info("CC HIT!");
    const engine::Vector3& m = hit.moveDirection;
    // Overwrites the body's whole velocity; the zero also cancels a fall or a rise.
    body->SetVelocity({m.x * _pushStrength, 0.0f, m.z * _pushStrength});
}

// Does nothing unless a hideable was entered and not left since.
void PlayerBehaviour::HideIn() {
    const engine::Collider* hideable = _lastHideable.get();
    if (hideable == nullptr) {
        return;
    }
    _isHiding = true;
    ResetMovement();

    engine::Transform& self = *transform();
    const engine::Transform& place = *hideable->transform();
    const engine::Vector3 facing = Vector3Extension::ExcludeY(place.position() - self.position());
    // A player exactly above or below the hideable's centre has no horizontal direction to face
    // and keeps his rotation.
    if (facing != engine::Vector3::zero) {
        self.SetRotation(engine::Quaternion::LookRotation(facing));
    }

    engine::CharacterController& controller = *_movement->Controller();
    // The controller is off while the position is written directly, so it cannot hold the body to
    // its old place.
    controller.SetEnabled(false);
    // One unit against the hideable's right axis and half the capsule's height up: place (5, 0,
    // 2), right (1, 0, 0) and height 2 give (4, 1, 2).
    self.SetPosition(place.position() - place.right() +
                     engine::Vector3(0.0f, controller.height() * 0.5f, 0.0f));
    controller.SetEnabled(true);

    engine::Animator& animator = *_animator;
    // From here the animation moves the model; FinishHideOut turns this off again.
    animator.SetApplyRootMotion(true);
    animator.SetBool("Attacking", false);
    animator.SetTrigger(_hideInAnimParamName);

    const int hidden = GameLayers::NameToLayer(_hidedLayer);
    // The hiding is already under way at this point, so a bad name costs only the layer change:
    // the player hides on the layer he had.
    if (hidden < 0) {
        engine::Log::Error("PlayerBehaviour on '" + gameObject()->name() + "': _hidedLayer '" +
                           _hidedLayer + "' names no layer");
        return;
    }
    gameObject()->SetLayer(hidden);
}

// Only starts the animation. The player counts as hiding, and Update stays idle, until
// FinishHideOut.
void PlayerBehaviour::HideOut() {
    _animator->SetTrigger(_hideOutAnimParamName);
}

void PlayerBehaviour::FinishHideOut() {
    _isHiding = false;
    engine::Animator& animator = *_animator;
    animator.SetApplyRootMotion(false);

    engine::Transform& self = *transform();
    engine::Transform& pose = *animator.transform();
    // Where the animation walked the model, in the world: its offset lies in the player's own
    // frame, as he stood before the half turn below.
    const engine::Vector3 walked = self.TransformVector(pose.localPosition() - _posePosition);
    // Back in line with the body: a model left turned against its body would walk and strike
    // sideways from then on.
    pose.SetLocalRotation(engine::Quaternion::identity);
    // Looks at a point behind him, a half turn: facing +z becomes facing -z.
    self.LookAt(self.position() - self.forward());

    engine::CharacterController& controller = *_movement->Controller();
    controller.SetEnabled(false);
    self.SetPosition(self.position() + walked);
    // The body has just taken over the walked distance, so the model returns to its rest offset;
    // otherwise the distance would show twice.
    pose.SetLocalPosition(_posePosition);
    controller.SetEnabled(true);

    gameObject()->SetLayer(_playerLayer);
}

void PlayerBehaviour::OnGetWeapon() {
    _animator->SetBool(_weaponEquippedAnimParamName, true);
}

void PlayerBehaviour::OnHitPlayer() {
    // One goes off before the other comes on, so this switch never has both active together.
    _kinematicBody->SetActive(false);
    _physicsBody->SetActive(true);
}

// Takes effect in the next Update, which then clears the speeds instead of reading the input.
void PlayerBehaviour::BlockInput() {
    _blockInput = true;
}

void PlayerBehaviour::UnblockInput() {
    _blockInput = false;
}

void PlayerBehaviour::MoveInDirection(const engine::Vector3& direction, float speed) {
    // Limits the change per frame in both directions: at acceleration 10 and a 0.02 s frame, a
    // speed of 1 heading for 4 becomes 1.2.
    _currentSpeed =
        engine::Mathf::MoveTowards(_currentSpeed, speed, _acceleration * engine::Time::deltaTime());
    _movement->MoveInDirection(direction, _currentSpeed);
}

void PlayerBehaviour::ResetMovementParam() {
    _movement->ResetMovementParam();
    // Without this the ramp in MoveInDirection would resume from the old speed.
    _currentSpeed = 0.0f;
}

void PlayerBehaviour::ResetMovement() {
    ResetMovementParam();
    // Set without damping because both callers, HideIn and HandleGameEnded, leave Update returning
    // before UpdateAnimation could bring the value down.
    _animator->SetFloat(VelocityParam(), 0.0f);
}
