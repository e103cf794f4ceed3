#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/AnimationType.h"
#include "game/player/CharacterMoverLogic.h"
#include "game/player/EnemyAnimation.h"
#include "game/player/FootstepAudio.h"

// Moves the neighbour's rigid body where his mover logic wants to go: walks, runs the chase,
// turns, climbs stairs along their surface, plays his footsteps and asks for his animations.
class EnemyMover : public engine::Behaviour {
    HS_OBJECT(EnemyMover, engine::Behaviour)

    // The footsteps: the level's neighbour step clips, one for floors, another for stairs.
    class AudioController : public FootstepAudio {
    public:
        explicit AudioController(engine::AudioSource* audio);
    };

    // Shorter wished directions than this leave him standing.
    static constexpr float kWalkThreshold = 0.5f;
    // Downhill on stairs he keeps this share of the surface's vertical speed.
    static constexpr float kStairsDownFactor = 0.8f;
    // Seconds of each turn toward the wished heading.
    static constexpr float kTurnSeconds = 1.0f;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnCollisionStay(const engine::Collision& collision) override;

    // Walking speed, metres per second, and the drawn sight zone (may be null); read-only.
    float speed() const { return _speed; }
    engine::Transform* redZone() const { return _redZone.get(); }

private:
    // The velocity along the surface last touched; tilts the red zone to match.
    void MoveOnStair(const engine::Vector3& direction);
    void TurnTo(float yaw);
    void RequestAnimation(AnimationType type);
    void SetRedZone(float pitch);
    void StopSteps();

    engine::Ref<Quillfence::CharacterBehaviour::CharacterMoverLogic> _moverLogic;
    // Metres per second.
    float _speed = 10.0f;
    // Seconds the velocity takes to follow the wished one.
    float _smoothTime = 3.0f;
    engine::Ref<engine::Transform> _redZone;
    engine::Ref<engine::AudioSource> _moveAudio;
    engine::Ref<EnemyAnimation> _managerAnimation;
    engine::Ref<engine::Rigidbody> _rigidbody;
    engine::Vector2 _acceleration;
    std::unique_ptr<AudioController> _audioController;
    engine::Vector3 _normal;
    bool _onStairMoveMode = false;
};
