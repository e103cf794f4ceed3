#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "game/player/CharacterMoverLogic.h"

namespace Quillfence::PlayerBehaviour {
class PlayerCamera;
}

namespace Quillfence::Enemies {

// Where the neighbour wants to go: around his patrol path with timed stops, or straight at the
// player once the level says he has been noticed. Hidden until play starts.
class EnemyMoverLogic final : public CharacterBehaviour::CharacterMoverLogic {
    HS_OBJECT(EnemyMoverLogic, CharacterBehaviour::CharacterMoverLogic)

    // Length of the direction during a stop: below the walking threshold, so he stands while
    // still facing it.
    static constexpr float kStopLength = 0.4f;

    void Start() override;
    void Update() override;

    // A unit planar direction (x = world x, y = world z); kStopLength long during a stop; the
    // camera's (pitch, yaw) once the player is lost.
    engine::Vector3 MoveDirection() override;
    void SetAim(engine::Transform* aim);
    // The camera he turns to face once the player is lost. Level content hands it over.
    void SetCamera(PlayerBehaviour::PlayerCamera* camera);

    // The patrol as the designer set it, read-only (the autoplay bot plans with it).
    const std::vector<engine::Ref<engine::Transform>>& path() const { return _path; }
    const std::vector<int32_t>& indexesOfStops() const { return _indexesOfStops; }
    float timeOfStop() const { return _timeOfStop; }
    float minDistance() const { return _minDistance; }

private:
    engine::Routine StartStop();
    bool HasReachedPoint() const;
    int32_t CyclePathLength(int32_t pathIndex) const;
    // The unit planar vector from the neighbour to `target`.
    engine::Vector2 DirectionTo(const engine::Transform& target) const;

    std::vector<engine::Ref<engine::Transform>> _path;
    std::vector<int32_t> _indexesOfStops;
    float _timeOfStop = 0.0f;
    float _minDistance = 0.0f;
    engine::Ref<engine::Transform> _aim;
    engine::Ref<engine::GameObject> _weapon;
    engine::Ref<engine::AudioSource> _audio;
    engine::Ref<PlayerBehaviour::PlayerCamera> _camera;
    bool _isAudioIsPlayed = false;
    engine::Vector2 _moveDirection;
    int32_t _pathIndex = 0;
    bool _isStop = false;
};

}  // namespace Quillfence::Enemies
