#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "game/player/FootstepAudio.h"

namespace engine {
class AudioClip;
class AudioSource;
class Rigidbody;
}  // namespace engine
namespace Quillfence::CharacterBehaviour {
class CharacterMoverLogic;
}
class ManagerAnimation;

// Moves a player character's rigid body from its mover logic's direction: a speed factor that
// ramps up while a drag is held and down after it ends, a smoothed planar velocity, a short
// turn toward the direction, stairs and floor rules, footsteps, and the run/stand requests.
// Stops when the player is noticed or lost, and turns to face the camera after the win.
class ShootCharacterMover : public engine::Behaviour {
    HS_OBJECT(ShootCharacterMover, engine::Behaviour)

    // Plays the walking or the stairs footsteps on one source, each started once.
    class AudioController : public FootstepAudio {
    public:
        // Takes the clips "Steps" and "StepsOnStairs" from the current level's sound list.
        explicit AudioController(engine::AudioSource* audio);
    };

    ShootCharacterMover();
    ~ShootCharacterMover() override;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // Top speed, metres per second; read-only.
    float speed() const { return _speed; }

private:
    // One physics step of walking toward the planar direction `worldDirection`.
    void Move(engine::Vector2 worldDirection);
    // Lays `direction` onto the last contact surface; downward at 80 % of the vertical speed.
    void MoveOnStair(engine::Vector3 direction);
    engine::Routine LerpToMaxSpeed();
    engine::Routine LerpToMinSpeed();
    void Die(engine::Collider& weapon);
    AudioController& Footsteps() const;

    engine::Ref<Quillfence::CharacterBehaviour::CharacterMoverLogic> _moverLogic;
    // Top speed, metres per second.
    float _speed = 10.0f;
    // Smoothing time of the planar velocity, seconds.
    float _smoothTime = 3.0f;
    engine::Ref<engine::AudioSource> _audioSource;
    engine::Ref<ManagerAnimation> _managerAnimation;
    engine::Ref<engine::Rigidbody> _rigidbody;
    // The smoothing's rate of change of the planar velocity.
    engine::Vector2 _acceleration;
    // A speed-up pass may start.
    bool _lerpToMax = false;
    // The speed factor, 0..1.
    float _lerpSpeed = 0.0f;
    // A slow-down pass may start.
    bool _lerpToMin = false;
    // The last wished direction of length 0.8 or more.
    engine::Vector2 lastDirection;
    // Normal of the first contact of the latest collision.
    engine::Vector3 _normal;
    bool _onStairMoveMode = false;
    bool _onFloorMoveMode = false;
    std::unique_ptr<AudioController> _audioController;
};
