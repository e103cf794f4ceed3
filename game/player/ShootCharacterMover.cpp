/*
 * Drives a rigid body once per physics step from a single read of the mover logic, with the
 * level's state choosing between facing the camera, standing still and walking. Walking multiplies
 * the top speed by _lerpSpeed, which two routines raise or lower in small passes, and then smooths
 * the planar velocity toward that target. Collision and trigger callbacks only record the floor
 * mode, the stair mode and the contact normal for Move to use, except that a finish trigger kills
 * the player at once. Awake and Start have to fill in the body, animation manager and footsteps
 * before the first step.
 */
#include "game/player/ShootCharacterMover.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Registration.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "game/level/BehaviourExtensions.h"
#include "game/level/GameLayers.h"
#include "game/level/Level.h"
#include "game/level/MissingReference.h"
#include "game/level/SoundList.h"
#include "game/level/StringExtensions.h"
#include "game/player/CharacterMoverLogic.h"
#include "game/player/ManagerAnimation.h"
#include "game/player/MoverDeath.h"

HS_DEFINE(ShootCharacterMover, "ShootCharacterMover") {
    c.Field("_moverLogic", &ShootCharacterMover::_moverLogic)
        .Field("_speed", &ShootCharacterMover::_speed)
        .Field("_smoothTime", &ShootCharacterMover::_smoothTime)
        .Field("_audioSource", &ShootCharacterMover::_audioSource);
}

namespace {

using Level = Quillfence::GameMeta::Level;
using engine::RigidbodyConstraints;

// Seconds a turn toward a new heading takes.
constexpr float kTurnTime = 0.4f;
// Seconds between two passes of the speed factor.
constexpr float kLerpPassWait = 0.05f;
// From 0 the factor passes 1 on the seventh pass (7 * 0.15 = 1.05) and is then set to 1, so a full
// ramp takes at least 0.35 seconds. Slowing from 1 to 0 by 0.1 takes about ten passes, at least
// half a second.
constexpr float kLerpUpStep = 0.15f;
constexpr float kLerpDownStep = 0.1f;
// Planar speeds above this, metres per second, count as moving.
constexpr float kMovingSpeed = 0.3f;
// Body speed that shows as a full walking blend, metres per second.
constexpr float kFullBlendSpeed = 3.5f;
// Downhill on stairs the vertical speed is scaled by this.
constexpr float kStairsDownFactor = 0.8f;

// A missing list is reported and returned as null, which leaves the footsteps without clips. The
// current level itself has to exist.
const SoundList* LevelSounds() {
    Level& level = *Level::CurrentLevel;
    const SoundList* sounds = level.GetSoundList();
    if (sounds == nullptr)
        MissingReference::Field(level, "_levelSoundList", "the rifle player walks silently");
    return sounds;
}

}  // namespace

// ---- footsteps ----

ShootCharacterMover::AudioController::AudioController(engine::AudioSource* audio)
    : FootstepAudio(audio) {
    if (const SoundList* sounds = LevelSounds())
        SetClips(sounds->Steps, sounds->StepsOnStairs);
}

// ---- mover ----

ShootCharacterMover::ShootCharacterMover() = default;
ShootCharacterMover::~ShootCharacterMover() = default;

void ShootCharacterMover::Awake() {
    Quillfence::Common::BehaviourExtensions::SetComponents(this, _rigidbody);
}

void ShootCharacterMover::Start() {
    _managerAnimation = GetComponent<ManagerAnimation>();
    _audioController = std::make_unique<AudioController>(_audioSource.get());
}

ShootCharacterMover::AudioController& ShootCharacterMover::Footsteps() const {
    // Missing when the first-frame call failed.
    if (!_audioController) {
        throw engine::NullReferenceError("'" + gameObject()->name() + "' has no footsteps");
    }
    return *_audioController;
}

void ShootCharacterMover::FixedUpdate() {
    // Read before the state checks and only once, because the call can also move the drag's anchor
    // and start play.
    const engine::Vector3 d = _moverLogic->MoveDirection();
    const Level& level = *Level::CurrentLevel;
    if (level.HeroIsWin()) {
        // After the win the direction carries the camera's angles: face the camera.
        _rigidbody->SetVelocity(engine::Vector3::zero);
        // A camera yaw of 30 degrees gives a target of -150, so the player looks back along the
        // camera's view.
        engine::DORotate(*transform(), {0.0f, d.y - 180.0f, 0.0f}, kTurnTime);
        Footsteps().Stop();
    } else if (level.HeroIsLose() || level.HeroIsNoised()) {
        // This branch asks for the standing pose and a zero blend itself, because Move, which
        // normally sets both, is skipped.
        _managerAnimation->SetAnimation(AnimationType::Stay);
        _managerAnimation->SetVelocity(0.0f);
        _rigidbody->SetVelocity(engine::Vector3::zero);
        Footsteps().Stop();
    } else {
        // x and y carry world x and world z.
        Move({d.x, d.y});
    }
}

void ShootCharacterMover::Move(engine::Vector2 worldDirection) {
    const engine::Vector2 w = worldDirection;
    const float m = w.magnitude();
    engine::Rigidbody& body = *_rigidbody;

    // No drag arms the speed-up, and a held drag starts one pass whenever it is armed. Each pass
    // disarms the flag while it waits, so passes do not pile up on successive physics steps.
    if (m == 0.0f) {
        _lerpToMax = true;
    } else if (_lerpToMax) {
        StartRoutine(LerpToMaxSpeed());
    }
    // A strong drag arms the slow-down and records the heading; the slow-down starts only once the
    // direction is exactly zero.
    if (m >= 0.8f) {
        _lerpToMin = true;
        lastDirection = w;
    } else if (m == 0.0f && _lerpToMin) {
        StartRoutine(LerpToMinSpeed());
    }

    const engine::Vector3 v = body.velocity();
    // After release the last strong heading stays in use, so the player coasts on along it while
    // the factor falls instead of losing the target at once.
    const engine::Vector2 dir = m > 0.5f ? w : lastDirection;
    // With a factor of 0.45 and a top speed of 10, the target is 4.5 metres per second.
    const float a = _lerpSpeed * _speed;
    const engine::Vector2 target{dir.x * a, dir.y * a};
    // World z travels in the vector's y here and is put back when the velocity is set.
    // _acceleration must survive between steps, since SmoothDamp reads and updates it; infinity
    // means no speed cap.
    const engine::Vector2 p = engine::Vector2::SmoothDamp(
        {v.x, v.z}, target, _acceleration, _smoothTime, std::numeric_limits<float>::infinity(),
        engine::Time::deltaTime());

    // Without this check a zero direction would give a yaw of 0 and turn a resting player to world
    // north. Otherwise (1, 0) gives 90 degrees and (0, 1) gives 0.
    if (m > 0.0f) {
        const float yaw = std::atan2(w.x, w.y) * engine::Mathf::Rad2Deg;
        engine::DORotate(*transform(), {0.0f, yaw, 0.0f}, kTurnTime);
    }

    // Stairs win over the floor when both modes are on.
    if (_onStairMoveMode) {
        if (m <= 0.8f) {
            // Without a decisive drag the player stands on the step instead of sliding down.
            body.SetConstraints(RigidbodyConstraints::FreezeAll);
            body.SetVelocity({0.0f, body.velocity().y, 0.0f});
            Footsteps().Stop();
        } else {
            // Lifts the full freeze left by standing on the step, while still keeping physics from
            // tipping the body.
            body.SetConstraints(RigidbodyConstraints::FreezeRotation);
            MoveOnStair({p.x, v.y, p.y});
            Footsteps().PlayStairSteps();
        }
    } else {
        if (_onFloorMoveMode) {
            // Locks the height on the floor. Leaving the floor does not lift the lock by itself;
            // it lasts until a stair step sets other constraints.
            body.SetConstraints(RigidbodyConstraints::FreezeRotation |
                                RigidbodyConstraints::FreezePositionY);
        }
        // The vertical speed is passed through from before the smoothing, so gravity keeps its
        // effect off the floor.
        body.SetVelocity({p.x, v.y, p.y});
        if (body.velocity().magnitude() > kMovingSpeed) {
            Footsteps().PlaySteps();
        } else {
            Footsteps().Stop();
        }
    }

    const float speed = body.velocity().magnitude();
    const float r = speed / kFullBlendSpeed;
    Level::CurrentLevel->SetMessage("Value " + StringExtensions::GeneralNumber(r));
    // From a factor of 0.8 the full walking blend is shown whatever the body's real speed. Below
    // that the blend follows the speed, 1.75 giving 0.5, and any footsteps started above are
    // silenced.
    if (_lerpSpeed >= 0.8f) {
        _managerAnimation->SetVelocity(1.0f);
    } else {
        Footsteps().Stop();
        _managerAnimation->SetVelocity(r);
    }
    // Either condition is enough, so the run lasts while the body still slides after release and
    // begins before it has picked up speed.
    _managerAnimation->SetAnimation(speed > kMovingSpeed || m >= 0.1f ? AnimationType::Run
                                                                      : AnimationType::Stay);
}

void ShootCharacterMover::MoveOnStair(engine::Vector3 direction) {
    // Subtracting the part along the normal leaves motion parallel to the surface, which needs a
    // unit normal. For (0, 0, 1) on a normal of (0, 0.8, 0.6), the dot product is 0.6 and the
    // result (0, -0.48, 0.64); being downhill, its y is then scaled to -0.384.
    const float a = engine::Vector3::Dot(direction, _normal);
    engine::Vector3 q = direction - _normal * a;
    if (q.y < 0.0f) {
        q.y *= kStairsDownFactor;
    }
    _rigidbody->SetVelocity(q);
}

engine::Routine ShootCharacterMover::LerpToMaxSpeed() {
    _lerpToMax = false;
    _lerpSpeed += kLerpUpStep;
    co_await engine::WaitForSeconds(kLerpPassWait);
    // Re-arming lets Move start the next pass if the drag is still held. Once past 1 the flag
    // stays off until a step without a drag arms it again.
    if (_lerpSpeed <= 1.0f) {
        _lerpToMax = true;
    } else {
        _lerpToMax = false;
        _lerpSpeed = 1.0f;
    }
}

engine::Routine ShootCharacterMover::LerpToMinSpeed() {
    _lerpToMin = false;
    _lerpSpeed -= kLerpDownStep;
    co_await engine::WaitForSeconds(kLerpPassWait);
    // Mirrors the speed-up: passes continue until the factor reaches zero or below, and then a new
    // strong drag is needed to arm the slow-down.
    if (_lerpSpeed > 0.0f) {
        _lerpToMin = true;
    } else {
        _lerpToMin = false;
        _lerpSpeed = 0.0f;
    }
}

void ShootCharacterMover::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.collider && collision.collider->CompareTag(GameTags::Floor)) {
        _onFloorMoveMode = true;
    }
}

void ShootCharacterMover::OnCollisionStay(const engine::Collision& collision) {
    // A report without contacts keeps the previous normal, so MoveOnStair goes on using the last
    // known surface.
    if (collision.contactCount() > 0) {
        _normal = collision.GetContact(0).normal;
    }
}

void ShootCharacterMover::OnCollisionExit(const engine::Collision& collision) {
    if (collision.collider && collision.collider->CompareTag(GameTags::Floor)) {
        _onFloorMoveMode = false;
    }
}

void ShootCharacterMover::OnTriggerEnter(engine::Collider& other) {
    // Stair mode follows the trigger volume, not contact with the steps, and lasts until
    // OnTriggerExit.
    if (other.CompareTag(GameTags::Stairs)) {
        _onStairMoveMode = true;
    } else if (other.CompareTag(GameTags::Finish)) {
        Die(other);
    }
}

void ShootCharacterMover::OnTriggerExit(engine::Collider& other) {
    if (other.CompareTag(GameTags::Stairs)) {
        _onStairMoveMode = false;
    }
}

void ShootCharacterMover::Die(engine::Collider& weapon) {
    // The touched trigger's position is passed on as the place the blow came from.
    MoverDeath::Die(*this, *_managerAnimation, weapon.transform()->position());
}
