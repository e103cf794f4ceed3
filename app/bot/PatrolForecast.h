#pragma once

#include <vector>

#include "app/bot/NeighbourForecast.h"
#include "engine/core/Object.h"

namespace engine {
class Rigidbody;
}
namespace Quillfence::Enemies {
class EnemyMoverLogic;
}

namespace bot {

/// The patrolling neighbour foreseen from his designer settings: his waypoints, stops and
/// speed, at the pace he is seen to walk; his sight is his eye's trigger volumes.
class PatrolForecast final : public NeighbourForecast {
public:
    explicit PatrolForecast(Quillfence::Enemies::EnemyMoverLogic& logic);

    void Update(float time) override;

private:
    /// Follows his patrol: which waypoint he walks to and when his stop ends.
    void TrackPatrol(float time);
    void Foresee(float time);
    bool IsStop(int index) const;

    engine::Ref<engine::Rigidbody> body_;
    std::vector<engine::Ref<engine::Transform>> path_;
    std::vector<int> stops_;
    float stopTime_ = 0.0f;
    float reachWaypoint_ = 0.5f;
    int pathIndex_ = 0;
    float stopUntil_ = -1.0f;
};

}  // namespace bot
