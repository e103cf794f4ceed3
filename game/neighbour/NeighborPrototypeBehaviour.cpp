/*
 * Runs the neighbour as a state machine. Each frame the current state's update may name a next
 * state; EMPTY means stay, and a change runs the old state's exit before the new one's entry. A
 * sighting by the sensor leads from patrol or search to follow, losing sight leads to search, and
 * a search that runs out leads back to patrol. Timed pauses are routines that stop the agent or
 * set flags the updates read, so the exits cancel them and undo what they set. The level's end
 * leads to WIN or LOSE, which no update leaves.
 */
#include "game/neighbour/NeighborPrototypeBehaviour.h"

#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/navigation/NavMeshPathStatus.h"
#include "game/level/GameEvent.h"
#include "game/level/Level.h"
#include "game/neighbour/AISensor.h"
#include "game/neighbour/WaypointContainer.h"

namespace New_Logic::Entity::AI {

HS_DEFINE(NeighborPrototypeBehaviour, "NeighborPrototypeBehaviour") {
    c.Field("_waypointContainer", &NeighborPrototypeBehaviour::_waypointContainer)
        .Field("_patrolDelay", &NeighborPrototypeBehaviour::_patrolDelay)
        .Field("_attackRange", &NeighborPrototypeBehaviour::_attackRange)
        .Field("_followDelay", &NeighborPrototypeBehaviour::_followDelay)
        .Field("_searchDelay", &NeighborPrototypeBehaviour::_searchDelay)
        .Field("_wanderingDistance", &NeighborPrototypeBehaviour::_wanderingDistance)
        .Field("_wanderingDelay", &NeighborPrototypeBehaviour::_wanderingDelay)
        .Field("_animator", &NeighborPrototypeBehaviour::_animator)
        .Field("_onHitPlayer", &NeighborPrototypeBehaviour::_onHitPlayer)
        .Field("_onPlayerDetected", &NeighborPrototypeBehaviour::_onPlayerDetected)
        .Field("_onPlayerLost", &NeighborPrototypeBehaviour::_onPlayerLost)
        .Field("_onReturnPatrol", &NeighborPrototypeBehaviour::_onReturnPatrol)
        .Method("LockAllStates", &NeighborPrototypeBehaviour::LockAllStates)
        .Method("UnlockAllStates", &NeighborPrototypeBehaviour::UnlockAllStates)
        .Method("OnHitPlayer", &NeighborPrototypeBehaviour::OnHitPlayer);
}

using Quillfence::GameMeta::Level;

// The neighbour has no health wiring: the entity's own creation call does not run.
void NeighborPrototypeBehaviour::Awake() {
    // Both must sit on this object, as the state updates rely on them.
    _sensor = GetComponent<AISensor>();
    _agent = GetComponent<engine::NavMeshAgent>();
}

void NeighborPrototypeBehaviour::Start() {
    // Set directly, since there is no earlier state to exit. The container fills its list in its
    // own Awake, so this entry has to come after that to find a first waypoint.
    _currentState = AIState::PATROL;
    EnterState(AIState::PATROL);
    if (!_waypointContainer) {
        engine::Log::Error("Assign WaypointContainer to Neighbor!");
    }
}

void NeighborPrototypeBehaviour::Update() {
    const AIState next = UpdateState(_currentState);
    if (next != AIState::EMPTY) {
        // The exit must run first: leaving FOLLOW releases the agent and entering WIN stops it, so
        // the other order would leave him free to move after the catch.
        ExitState(_currentState);
        _currentState = next;
        EnterState(next);
    }
}

void NeighborPrototypeBehaviour::OnDestroy() {
    // Cleans up after the current state, for example by cancelling its pause routine.
    ExitState(_currentState);
}

void NeighborPrototypeBehaviour::LockAllStates() {
    // The flag only halts the decisions; the agent needs its own stop, or it would walk on to the
    // destination it already has.
    _isAILocked = true;
    StopAgent();
}

void NeighborPrototypeBehaviour::UnlockAllStates() {
    _isAILocked = false;
    ReleaseAgent();
}

void NeighborPrototypeBehaviour::OnHitPlayer() {
    Raise(_onHitPlayer);
}

AIState NeighborPrototypeBehaviour::UpdateState(AIState state) {
    // The lock is checked first, so while it holds neither the level's end nor the walking
    // animation is handled.
    if (_isAILocked) {
        return AIState::EMPTY;
    }
    // The end states are left out, or the level's result would enter them again every frame. They
    // are named from the neighbour's side: the hero's win is his LOSE.
    if (state != AIState::WIN && state != AIState::LOSE) {
        const Level& level = *Level::CurrentLevel;
        if (level.HeroIsWin()) {
            return AIState::LOSE;
        }
        if (level.HeroIsLose()) {
            return AIState::WIN;
        }
    }
    if (_animator) {
        // Walking needs real movement as well as a released agent, so he also stands still in the
        // animation while waiting at a waypoint.
        const bool walking = !_agent->isStopped() && _agent->velocity().magnitude() > 0.0f;
        _animator->SetInteger(_baseParamName, walking ? 1 : 0);
    }
    switch (state) {
        case AIState::PATROL:
            return UpdatePatrol();
        case AIState::FOLLOW:
            return UpdateFollow();
        case AIState::SEARCH:
            return UpdateSearch();
        case AIState::WIN:
        case AIState::LOSE:
        case AIState::EMPTY:
            break;
    }
    return AIState::EMPTY;
}

AIState NeighborPrototypeBehaviour::UpdatePatrol() {
    if (engine::GameObject* seen = _sensor->GetObjectInSight()) {
        // Set before the state changes, because the exit from PATROL reads the target's position.
        SetTarget(seen);
        return AIState::FOLLOW;
    }
    // One pause at a time: a second routine would take another waypoint from the route and skip
    // one.
    if (_isWaitingForWaypoint) {
        return AIState::EMPTY;
    }
    if (_agent->remainingDistance() <= _agent->stoppingDistance() && HasWaypoints()) {
        StartRoutine(GetNewWaypoint());
    }
    return AIState::EMPTY;
}

AIState NeighborPrototypeBehaviour::UpdateFollow() {
    // Sight is not checked during the freeze, so a player who hides again at once is only counted
    // as lost after the lock ends.
    if (_isFollowingLocked) {
        return AIState::EMPTY;
    }
    // Something seen that is no entity (or one that is gone) cannot be followed: it counts as
    // lost from sight.
    if (_sensor->GetObjectInSight() == nullptr || !_target) {
        ResetTarget();
        return AIState::SEARCH;
    }
    const engine::Vector3 targetPos = _target->transform()->position();
    // Refreshed on each followed frame, so that SEARCH starts from the latest known place.
    _lastTargetPos = targetPos;
    const engine::Vector3 position = transform()->position();
    // The limit itself counts: with a range of 1.5, a distance of 1.5 catches him and 1.6 sets a
    // new destination.
    if (engine::Vector3::Distance(position, targetPos) <= _attackRange) {
        Level& level = *Level::CurrentLevel;
        level.SetVictimPos(position);
        level.Loose();
        return AIState::WIN;
    }
    SetDestination(targetPos);
    return AIState::EMPTY;
}

AIState NeighborPrototypeBehaviour::UpdateSearch() {
    if (engine::GameObject* seen = _sensor->GetObjectInSight()) {
        SetTarget(seen);
        return AIState::FOLLOW;
    }
    // Checked before the frame's time is added. With a delay of 4 and frames of 0.5 s, eight
    // updates search and the ninth finds 4.0 and returns to PATROL.
    if (_currentSearchTimer >= _searchDelay) {
        ResetTarget();
        return AIState::PATROL;
    }
    SearchStep();
    _currentSearchTimer += engine::Time::deltaTime();
    return AIState::EMPTY;
}

// Walks to the last seen place first, then between random points near himself. A leg goes on while
// its path is complete and has distance left; otherwise a new point is picked.
void NeighborPrototypeBehaviour::SearchStep() {
    const engine::NavMeshAgent& agent = *_agent;
    const bool completePath =
        agent.hasPath() && agent.pathStatus() == engine::NavMeshPathStatus::PathComplete;
    bool newLeg = false;
    if (!_isWandering && completePath) {
        if (agent.remainingDistance() > agent.stoppingDistance()) {
            SetDestination(_lastTargetPos);
            return;
        }
        // The last seen place is reached.
        _isWandering = true;
        // Skips the arrival check and the pause below, so the first wander leg starts as soon as
        // the last seen place is reached.
        newLeg = true;
    }
    if (!newLeg) {
        // Without a complete path the last seen place cannot be reached: wander at once.
        _isWandering = true;
        if (agent.remainingDistance() > agent.stoppingDistance() && completePath) {
            return;
        }
        // Only a completed path earns a pause. After a partial or invalid one he picks another
        // point without waiting.
        if (agent.pathStatus() == engine::NavMeshPathStatus::PathComplete) {
            _wanderPause = StartRoutine(LockWandering());
        }
    }
    // The random offset has a length of at most 1 before scaling, so the point lies within
    // _wanderingDistance of where he stands now. With a distance of 3, (0.5, 0, -0.5) becomes
    // (1.5, 0, -1.5).
    _currentWaypoint =
        transform()->position() + engine::Random::insideUnitSphere() * _wanderingDistance;
    SetDestination(_currentWaypoint);
}

void NeighborPrototypeBehaviour::EnterState(AIState state) {
    switch (state) {
        case AIState::PATROL:
            Raise(_onReturnPatrol);
            if (HasWaypoints()) {
                // Choosing the closest waypoint also moves the route, so the next pause leads to
                // the one after it.
                if (engine::Transform* closest =
                        _waypointContainer->GetClosestWaypoint(*transform())) {
                    _currentWaypoint = closest->position();
                    SetDestination(_currentWaypoint);
                }
            }
            break;
        case AIState::FOLLOW:
            Raise(_onPlayerDetected);
            _followLock = StartRoutine(LockFollowing());
            break;
        case AIState::SEARCH:
            Raise(_onPlayerLost);
            _currentWaypoint = _lastTargetPos;
            _currentSearchTimer = 0.0f;
            break;
        case AIState::WIN:
            if (_animator) {
                _animator->SetTrigger("Attack");
                _animator->SetInteger(_handsParamName, 2);
                _animator->SetBool("Win", true);
            }
            StopAgent();
            break;
        case AIState::LOSE:
            StopAgent();
            break;
        case AIState::EMPTY:
            break;
    }
}

void NeighborPrototypeBehaviour::ExitState(AIState state) {
    switch (state) {
        case AIState::PATROL:
            // Cancels a pending GetNewWaypoint, which would otherwise finish during FOLLOW and
            // send him to a waypoint. Its last line then never runs, so the waiting flag is
            // cleared below; left set, it would keep the next patrol from moving on.
            StopAllRoutines();
            // Gives SEARCH a place to go even if the player is lost during the freeze, before
            // UpdateFollow has stored any position.
            if (_target) {
                _lastTargetPos = _target->transform()->position();
            }
            _isWaitingForWaypoint = false;
            break;
        case AIState::FOLLOW:
            // The level can end during the freeze. A stopped routine does not reach its own
            // release, so the agent and the flag are reset here.
            StopRoutine(_followLock);
            _followLock = 0;
            ReleaseAgent();
            _isFollowingLocked = false;
            break;
        case AIState::SEARCH:
            StopRoutine(_wanderPause);
            _wanderPause = 0;
            _currentSearchTimer = 0.0f;
            _isWandering = false;
            // A search can run out in the middle of a wander pause, and entering PATROL does not
            // release the agent, so without this he would stay stopped.
            ReleaseAgent();
            break;
        case AIState::WIN:
        case AIState::LOSE:
        case AIState::EMPTY:
            break;
    }
}

bool NeighborPrototypeBehaviour::HasWaypoints() const {
    return _waypointContainer && !_waypointContainer->Waypoints().empty();
}

// The agent may already be gone when the neighbour is torn down with his object.
void NeighborPrototypeBehaviour::StopAgent() {
    if (_agent) {
        _agent->SetStopped(true);
    }
}

void NeighborPrototypeBehaviour::ReleaseAgent() {
    if (_agent) {
        _agent->SetStopped(false);
    }
}

void NeighborPrototypeBehaviour::SetDestination(const engine::Vector3& destination) {
    _agent->SetDestination(destination);
}

void NeighborPrototypeBehaviour::Raise(const engine::Ref<Events::GameEvent>& channel) {
    if (channel) {
        channel->Raise();
    }
}

engine::Routine NeighborPrototypeBehaviour::GetNewWaypoint() {
    _isWaitingForWaypoint = true;
    co_await engine::WaitForSeconds(_patrolDelay);
    // Checked again because the container may have gone during the wait.
    if (HasWaypoints()) {
        if (engine::Transform* next = _waypointContainer->GetNextWaypoint()) {
            _currentWaypoint = next->position();
            SetDestination(_currentWaypoint);
        }
    }
    _isWaitingForWaypoint = false;
}

engine::Routine NeighborPrototypeBehaviour::LockFollowing() {
    _isFollowingLocked = true;
    StopAgent();
    co_await engine::WaitForSeconds(_followDelay);
    ReleaseAgent();
    _isFollowingLocked = false;
}

// Sets no flag, unlike LockFollowing: UpdateSearch keeps looking and counting time during the
// pause, so a sighting can cut it short.
engine::Routine NeighborPrototypeBehaviour::LockWandering() {
    StopAgent();
    co_await engine::WaitForSeconds(_wanderingDelay);
    ReleaseAgent();
}

}  // namespace New_Logic::Entity::AI
