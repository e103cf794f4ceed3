#pragma once

#include <string>

#include "engine/navigation/NavMeshAgent.h"
#include "game/destruction/EntityBehaviour.h"
#include "game/neighbour/AIState.h"

namespace New_Logic::Entity::AI {

class AISensor;

// An entity run by a state machine: it sees through a sensor and walks with a navigation agent.
// Subclasses say what each state does on entry, on every tick and on exit.
class AIBehaviour : public EntityBehaviour {
    HS_OBJECT(AIBehaviour, EntityBehaviour)

    ~AIBehaviour() override = 0;

    AIState CurrentState() const { return _currentState; }

protected:
    virtual void EnterState(AIState state) = 0;
    // The state to switch to, or EMPTY to stay.
    virtual AIState UpdateState(AIState state) = 0;
    virtual void ExitState(AIState state) = 0;

    // Animator integer of the upper-body layer.
    std::string _handsParamName;
    // Animator integer of the locomotion layer.
    std::string _baseParamName;
    // Not read by the neighbour; kept for scene data.
    float _pushStrength = 0.0f;
    AIState _currentState = AIState::EMPTY;
    engine::Ref<AISensor> _sensor;
    engine::Ref<engine::NavMeshAgent> _agent;
};

}  // namespace New_Logic::Entity::AI
