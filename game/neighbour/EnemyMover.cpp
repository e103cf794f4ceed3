/*
 * Moves the neighbour's rigidbody in each physics step, from the direction its mover logic gives
 * and the state of the level. A lost level is handled first, then a won one, then walking, then
 * standing; each outcome sets velocity, turn, animation and footsteps together, so none is left
 * over from the step before. Trigger callbacks switch between floor and stair movement, and
 * collision callbacks supply the surface normal that stair movement needs.
 */
#include "game/neighbour/EnemyMover.h"

#include <cmath>

#include "engine/core/Registration.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/tween/Tweens.h"
#include "game/level/BehaviourExtensions.h"
#include "game/level/GameLayers.h"
#include "game/level/Level.h"
#include "game/level/MathExtensions.h"
#include "game/level/SoundList.h"

HS_DEFINE(EnemyMover, "EnemyMover") {
    c.Field("_moverLogic", &EnemyMover::_moverLogic)
        .Field("_speed", &EnemyMover::_speed)
        .Field("_smoothTime", &EnemyMover::_smoothTime)
        .Field("_redZone", &EnemyMover::_redZone)
        .Field("_moveAudio", &EnemyMover::_moveAudio);
}

namespace {

using Quillfence::GameMeta::Level;

// Local rotation of the red zone on a floor: laid flat.
constexpr float kRedZoneFlatPitch = 90.0f;
constexpr float kRedZoneRoll = -90.0f;

}  // namespace

// ---- footsteps ----

EnemyMover::AudioController::AudioController(engine::AudioSource* audio) : FootstepAudio(audio) {
    // Without a sound list the controller is still created, but no clips are set here.
    if (const SoundList* sounds = Level::CurrentLevel->GetSoundList()) {
        SetClips(sounds->Neighbor_Steps, sounds->NeighborStepsStairs);
    }
}

// ---- mover ----

void EnemyMover::Awake() {
    Quillfence::Common::BehaviourExtensions::SetComponents(this, _rigidbody);
}

void EnemyMover::Start() {
    _managerAnimation = GetComponent<EnemyAnimation>();
    _moveAudio->SetLoop(true);
    // The constructor reads the current level, so the level must exist before this runs.
    _audioController = std::make_unique<AudioController>(_moveAudio.get());
    Level::CurrentLevel->GameOverEvent.Add(this, [this](engine::Transform*) { StopSteps(); });
}

void EnemyMover::FixedUpdate() {
    const Level& level = *Level::CurrentLevel;
    engine::Rigidbody& body = *_rigidbody;
    const engine::Vector3 d = _moverLogic->MoveDirection();
    // The direction is planar, with y standing for world z, so the arguments are swapped to
    // measure from world forward: (0, 1) gives 0 degrees and (1, 0) gives 90.
    const float yaw = std::atan2(d.x, d.y) * engine::Mathf::Rad2Deg;

    if (level.HeroIsLose()) {
        // The direction holds the camera's angles now: he turns to face it and cheers.
        body.SetVelocity(engine::Vector3::zero);
        RequestAnimation(AnimationType::Win);
        // Here d.y is an angle, not a direction, so yaw is not used: a camera angle of 30 turns
        // him to -150, the opposite heading.
        TurnTo(d.y - 180.0f);
        StopSteps();
        return;
    }
    if (level.HeroIsNoised()) {
        RequestAnimation(AnimationType::Attack);
    }
    if (level.HeroIsWin()) {
        RequestAnimation(AnimationType::Stay);
        TurnTo(yaw);
        body.SetVelocity(engine::Vector3::zero);
        StopSteps();
        return;
    }
    // Noise leads into this branch even when the direction is shorter than the walking threshold.
    if (level.HeroIsNoised() || d.magnitude() >= kWalkThreshold) {
        const engine::Vector3 v = body.velocity();
        // The length of the direction decides whether he walks, not how fast: with a speed of 2,
        // (3, 4) becomes (1.2, 1.6).
        const engine::Vector2 target = engine::Vector2(d.x, d.y).normalized() * _speed;
        // Smoothing starts from the body's real planar velocity, so a collision that slowed him is
        // taken into account. _acceleration carries the smoothing state from one step to the next
        // and should not be reset between them.
        const engine::Vector2 c = engine::Vector2::SmoothDamp(
            Quillfence::Common::MathExtensions::Project(v), target, _acceleration, _smoothTime,
            engine::Mathf::Infinity, engine::Time::deltaTime());
        TurnTo(yaw);
        // The body keeps its own vertical speed.
        const engine::Vector3 velocity = Quillfence::Common::MathExtensions::Reproject(c, v.y);
        if (_onStairMoveMode) {
            MoveOnStair(velocity);
            _audioController->PlayStairSteps();
        } else {
            _audioController->PlaySteps();
            SetRedZone(kRedZoneFlatPitch);
            body.SetVelocity(velocity);
        }
        RequestAnimation(AnimationType::Run);
        return;
    }
    TurnTo(yaw);
    body.SetVelocity(engine::Vector3::zero);
    RequestAnimation(AnimationType::Stay);
    StopSteps();
}

// Removes the part of the velocity that points along the surface normal, so he moves along the
// slope; this relies on a normal of length 1. For (2, 0, 0) and normal (-0.6, 0.8, 0) the dot
// product is -1.2 and the result is (1.28, 0.96, 0), which climbs.
void EnemyMover::MoveOnStair(const engine::Vector3& direction) {
    const float a = engine::Vector3::Dot(direction, _normal);
    engine::Vector3 p = direction - _normal * a;
    // Only descent is scaled, and before the angle below is taken, so the red zone's tilt follows
    // the scaled velocity.
    if (p.y < 0.0f) {
        p.y *= kStairsDownFactor;
    }
    engine::Rigidbody& body = *_rigidbody;
    body.SetVelocity(p);
    // Standing still on the stairs leaves the red zone level rather than undefined.
    float theta = p.x == 0.0f && p.y == 0.0f ? 0.0f : std::atan(p.y / p.x) * engine::Mathf::Rad2Deg;
    // The sign flips while the body rises: the climb of (1.28, 0.96, 0) gives about 36.9 degrees,
    // then -36.9, and a pitch of about 53.1 after the flat 90 is added.
    if (body.velocity().y > 0.0f) {
        theta = -theta;
    }
    SetRedZone(theta + kRedZoneFlatPitch);
}

void EnemyMover::TurnTo(float yaw) {
    // Each physics step asks for a new turn of the same duration toward the latest yaw; pitch and
    // roll are aimed at 0, so he stays upright.
    engine::DORotate(*transform(), {0.0f, yaw, 0.0f}, kTurnSeconds);
}

void EnemyMover::RequestAnimation(AnimationType type) {
    if (_managerAnimation) {
        _managerAnimation->SetAnimation(type);
    }
}

void EnemyMover::SetRedZone(float pitch) {
    if (_redZone) {
        _redZone->SetLocalEulerAngles({pitch, 0.0f, kRedZoneRoll});
    }
}

void EnemyMover::StopSteps() {
    // The controller is null until Start has created it.
    if (_audioController) {
        _audioController->Stop();
    }
}

void EnemyMover::OnTriggerEnter(engine::Collider& other) {
    if (other.CompareTag(GameTags::Stairs)) {
        _onStairMoveMode = true;
    }
}

void EnemyMover::OnTriggerExit(engine::Collider& other) {
    if (other.CompareTag(GameTags::Stairs)) {
        _onStairMoveMode = false;
    }
}

void EnemyMover::OnCollisionStay(const engine::Collision& collision) {
    // With no contact the last normal is kept, and MoveOnStair goes on using it.
    if (collision.contactCount() > 0) {
        _normal = collision.GetContact(0).normal;
    }
}
