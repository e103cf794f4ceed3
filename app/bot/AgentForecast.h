#pragma once

#include "app/bot/NeighbourForecast.h"
#include "engine/core/Object.h"

namespace engine {
class NavMeshAgent;
}
namespace New_Logic::Entity::AI {
class NeighborPrototypeBehaviour;
}

namespace bot {

class HouseRoutes;

/// The state-machine neighbour foreseen along his agent's path at its speed; his sight is his
/// sensor's cone, which walls block.
class AgentForecast final : public NeighbourForecast {
public:
    AgentForecast(New_Logic::Entity::AI::NeighborPrototypeBehaviour& neighbour,
                  const HouseRoutes& routes);

    void Update(float time) override;
    bool Sees(const Pose& pose, const engine::Vector3& p) const override;

private:
    const HouseRoutes& routes_;
    engine::Ref<engine::NavMeshAgent> agent_;
    /// His sensor's reach (metres) and half-angle (degrees).
    float sightDistance_ = 0.0f;
    float sightAngle_ = 0.0f;
};

}  // namespace bot
