/*
 * Chooses each frame which way the neighbour wants to go and keeps it in _moveDirection, which
 * MoveDirection turns into the vector a mover reads. Update aims at the player once the level
 * reports noise, otherwise at the current waypoint, then advances the patrol or starts a timed
 * stop. StartStop shares _isStop and _pathIndex with Update across frames, so the order in which
 * they change matters.
 */
#include "game/neighbour/EnemyMoverLogic.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "game/camera/PlayerCamera.h"
#include "game/level/Level.h"
#include "game/level/MathExtensions.h"
#include "game/level/SoundList.h"

namespace Quillfence::Enemies {

HS_DEFINE(EnemyMoverLogic, "EnemyMoverLogic") {
    c.Field("_path", &EnemyMoverLogic::_path)
        .Field("_indexesOfStops", &EnemyMoverLogic::_indexesOfStops)
        .Field("_timeOfStop", &EnemyMoverLogic::_timeOfStop)
        .Field("_minDistance", &EnemyMoverLogic::_minDistance)
        .Field("_aim", &EnemyMoverLogic::_aim)
        .Field("_weapon", &EnemyMoverLogic::_weapon)
        .Field("_audio", &EnemyMoverLogic::_audio)
        .Method("SetAim", &EnemyMoverLogic::SetAim)
        .Method("SetCamera", &EnemyMoverLogic::SetCamera);
}

using Common::MathExtensions;
using GameMeta::Level;

void EnemyMoverLogic::Start() {
    Level& level = *Level::CurrentLevel;
    if (const SoundList* sounds = level.GetSoundList()) {
        _audio->SetClip(sounds->NeighborBaseballBat.get());
    }
    _audio->SetLoop(false);
    if (_path.empty()) {
        // Without waypoints he stands until the chase.
        engine::Log::Error("'" + gameObject()->name() + "' has no waypoints to patrol");
    }
    gameObject()->SetActive(false);
    _weapon->SetActive(false);
    // The object was hidden a few lines up, so the level's start event is what shows it again; the
    // weapon stays hidden until the chase.
    level.StartGameEvent.Add(this, [this] { gameObject()->SetActive(true); });
}

void EnemyMoverLogic::Update() {
    const Level& level = *Level::CurrentLevel;
    if (level.HeroIsNoised()) {
        // Nothing sets this flag back to false, so the sound plays once however long the chase
        // lasts.
        if (!_isAudioIsPlayed) {
            _audio->Play();
            _isAudioIsPlayed = true;
        }
        _moveDirection = DirectionTo(*_aim);
        _weapon->SetActive(true);
    } else if (!_path.empty()) {
        _moveDirection = DirectionTo(*_path[static_cast<size_t>(_pathIndex)]);
    }

    if (!_path.empty() && HasReachedPoint()) {
        if (std::find(_indexesOfStops.begin(), _indexesOfStops.end(), _pathIndex) !=
            _indexesOfStops.end()) {
            // One stop at a time: a stop already holding him here is not started again.
            if (!_isStop) {
                StartRoutine(StartStop());
            }
            // Leaving here keeps _pathIndex on the stop; StartStop moves it on when the wait ends.
            return;
        }
        _pathIndex = CyclePathLength(_pathIndex + 1);
    }

    if (level.HeroIsLose()) {
        // The camera's pitch and yaw in degrees replace the planar direction, so from here on the
        // result is a heading and not a unit vector.
        const engine::Vector3 angles = _camera->transform()->eulerAngles();
        _moveDirection = {angles.x, angles.y};
    }
}

engine::Vector3 EnemyMoverLogic::MoveDirection() {
    if (!_isStop) {
        return {_moveDirection.x, _moveDirection.y, 0.0f};
    }
    // Scaling keeps the facing but shortens the step: (0.6, 0.8) becomes (0.24, 0.32), length 0.4,
    // under the mover's 0.5 walking threshold.
    const engine::Vector2 standing = _moveDirection.normalized() * kStopLength;
    return {standing.x, standing.y, 0.0f};
}

engine::Routine EnemyMoverLogic::StartStop() {
    _isStop = true;
    co_await engine::WaitForSeconds(_timeOfStop);
    // After a stop the patrol starts over from the first waypoint.
    _pathIndex = 0;
    // Cleared only after the index is back at 0; the other way round, Update could see the old
    // stop as reached and free to start again.
    _isStop = false;
}

// Needs a non-empty path, which Update checks first. Height is ignored, and a distance of exactly
// _minDistance counts as reached.
bool EnemyMoverLogic::HasReachedPoint() const {
    const engine::Transform& point = *_path[static_cast<size_t>(_pathIndex)];
    const engine::Vector2 own = MathExtensions::Project(transform()->position());
    return engine::Vector2::Distance(own, MathExtensions::Project(point.position())) <=
           _minDistance;
}

// Wraps past the end: with four waypoints, 3 + 1 gives 4 % 4 = 0. An empty path would divide by
// zero.
int32_t EnemyMoverLogic::CyclePathLength(int32_t pathIndex) const {
    return pathIndex % static_cast<int32_t>(_path.size());
}

engine::Vector2 EnemyMoverLogic::DirectionTo(const engine::Transform& target) const {
    return (MathExtensions::Project(target.position()) -
            MathExtensions::Project(transform()->position()))
        .normalized();
}

void EnemyMoverLogic::SetAim(engine::Transform* aim) {
    _aim = aim;
}

void EnemyMoverLogic::SetCamera(PlayerBehaviour::PlayerCamera* camera) {
    _camera = camera;
}

}  // namespace Quillfence::Enemies
