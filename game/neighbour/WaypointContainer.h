#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

// The patrol route of the state-machine neighbour: the children of its object, in child order.
class WaypointContainer : public engine::Behaviour {
    HS_OBJECT(WaypointContainer, engine::Behaviour)

    void Awake() override;

    // The waypoint after the last one handed out, wrapping after the last; null without any.
    engine::Transform* GetNextWaypoint();
    // The waypoint nearest to `target` (3D; the first of equals wins); the route goes on with
    // the one after it. Null without any.
    engine::Transform* GetClosestWaypoint(const engine::Transform& target);

    const std::vector<engine::Ref<engine::Transform>>& Waypoints() const { return _waypoints; }

private:
    std::vector<engine::Ref<engine::Transform>> _waypoints;
    // Index of the waypoint GetNextWaypoint hands out next.
    int32_t _currentWaypoint = 0;
};
