#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "game/neighbour/AIBehaviour.h"

class WaypointContainer;
namespace New_Logic::Events {
class GameEvent;
}

namespace New_Logic::Entity::AI {

// The state-machine neighbour: patrols the waypoints with a pause at each, freezes when he
// spots the player, follows him, searches where he last saw him, and catches him within attack
// range (the level is lost). The level's end puts him in a final state. He starts locked: the
// level content unlocks him.
class NeighborPrototypeBehaviour : public AIBehaviour {
    HS_OBJECT(NeighborPrototypeBehaviour, AIBehaviour)

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Pauses the whole machine and stops the agent.
    void LockAllStates();
    // Lets the machine run and releases the agent.
    void UnlockAllStates();
    void OnHitPlayer();

    bool IsAILocked() const { return _isAILocked; }
    const engine::Vector3& CurrentWaypoint() const { return _currentWaypoint; }
    const engine::Vector3& LastTargetPos() const { return _lastTargetPos; }

protected:
    void EnterState(AIState state) override;
    AIState UpdateState(AIState state) override;
    void ExitState(AIState state) override;

private:
    AIState UpdatePatrol();
    AIState UpdateFollow();
    AIState UpdateSearch();
    void SearchStep();
    // The container and at least one waypoint.
    bool HasWaypoints() const;
    void StopAgent();
    void ReleaseAgent();
    void SetDestination(const engine::Vector3& destination);
    static void Raise(const engine::Ref<Events::GameEvent>& channel);

    engine::Routine GetNewWaypoint();
    engine::Routine LockFollowing();
    engine::Routine LockWandering();

    engine::Ref<WaypointContainer> _waypointContainer;
    // Pause at each reached waypoint, seconds.
    float _patrolDelay = 1.0f;
    // Distance to the target at or below which the player is caught, metres.
    float _attackRange = 1.5f;
    // Freeze when the player is first spotted, seconds.
    float _followDelay = 0.5f;
    // Length of a search, seconds.
    float _searchDelay = 4.0f;
    // Radius of the random wander points, metres.
    float _wanderingDistance = 3.0f;
    // Pause before each new wander leg, seconds.
    float _wanderingDelay = 2.0f;
    engine::Ref<engine::Animator> _animator;
    engine::Ref<Events::GameEvent> _onHitPlayer;
    engine::Ref<Events::GameEvent> _onPlayerDetected;
    engine::Ref<Events::GameEvent> _onPlayerLost;
    engine::Ref<Events::GameEvent> _onReturnPatrol;

    engine::Vector3 _lastTargetPos;
    engine::Vector3 _currentWaypoint;
    bool _isWaitingForWaypoint = false;
    float _currentSearchTimer = 0.0f;
    bool _isWandering = false;
    bool _isFollowingLocked = false;
    bool _isAILocked = true;
    engine::RoutineHandle _followLock = 0;
    engine::RoutineHandle _wanderPause = 0;
};

}  // namespace New_Logic::Entity::AI
