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
// player once the level says he has been noticed.
class EnemyMoverLogic final : public CharacterBehaviour::CharacterMoverLogic {
    HS_OBJECT(EnemyMoverLogic, CharacterBehaviour::CharacterMoverLogic)

    // The wished direction; during a stop scaled to length 0.4, below the walking threshold,
    // so he stands while still facing it.
    engine::Vector3 MoveDirection() override;
    void SetAim(engine::Transform* aim);
    void SetCamera(PlayerBehaviour::PlayerCamera* camera);

private:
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
