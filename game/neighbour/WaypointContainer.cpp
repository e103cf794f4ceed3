/*
 * Hands out the children of its object as patrol points in turn. GetNextWaypoint and
 * GetClosestWaypoint share _currentWaypoint, so asking for the closest point also decides where
 * the round continues.
 */
#include "game/neighbour/WaypointContainer.h"

#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"

HS_DEFINE(WaypointContainer, "WaypointContainer") {
    c.Method("GetNextWaypoint", &WaypointContainer::GetNextWaypoint);
}

void WaypointContainer::Awake() {
    _currentWaypoint = 0;
    _waypoints.clear();
    const engine::Transform* self = transform();
    for (int i = 0; i < self->childCount(); ++i) {
        _waypoints.emplace_back(self->GetChild(i));
    }
    if (_waypoints.empty()) {
        engine::Log::Error("Add waypoints to WaypointContainer!");
    }
}

engine::Transform* WaypointContainer::GetNextWaypoint() {
    if (_waypoints.empty()) {
        return nullptr;
    }
    // The index equals the size once the last waypoint was handed out or chosen as closest: with
    // four waypoints, 4 wraps to 0.
    if (_currentWaypoint >= static_cast<int32_t>(_waypoints.size())) {
        _currentWaypoint = 0;
    }
    engine::Transform* waypoint = _waypoints[static_cast<size_t>(_currentWaypoint)].get();
    ++_currentWaypoint;
    return waypoint;
}

engine::Transform* WaypointContainer::GetClosestWaypoint(const engine::Transform& target) {
    const engine::Vector3 from = target.position();
    engine::Transform* closest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (size_t i = 0; i < _waypoints.size(); ++i) {
        engine::Transform* waypoint = _waypoints[i].get();
        if (waypoint == nullptr) {
            continue;
        }
        const float d = engine::Vector3::Distance(waypoint->position(), from);
        if (d < best) {
            best = d;
            closest = waypoint;
            // Overwritten at each nearer waypoint, so the value left belongs to the closest.
            // Distances of 5, 2 and 3 set it to 1, then 2, and the third leaves it.
            _currentWaypoint = static_cast<int32_t>(i) + 1;
        }
    }
    return closest;
}
