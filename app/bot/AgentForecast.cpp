/*
 * Rolls the neighbour forward along his agent's current path into timed poses, and judges whether
 * he would see a point from a given pose. The agent's speed and the sensor's cone are read when
 * the forecast is built; each Update then replaces the poses, leaving none while he is inactive.
 * Sees changes nothing and borrows the mesh of the routes for its wall test, so the routes must
 * outlive the forecast.
 */
#include "app/bot/AgentForecast.h"

#include <algorithm>
#include <cmath>

#include "app/bot/HouseRoutes.h"
#include "app/bot/Planar.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavMeshPath.h"
#include "game/neighbour/AISensor.h"
#include "game/neighbour/NeighborPrototypeBehaviour.h"

using engine::Vector3;

namespace bot {

namespace {

// Degrees added to the half-angle of his sight cone.
constexpr float kConeMargin = 15.0f;

}  // namespace

AgentForecast::AgentForecast(New_Logic::Entity::AI::NeighborPrototypeBehaviour& neighbour,
                             const HouseRoutes& routes)
    : NeighbourForecast(neighbour.transform()), routes_(routes) {
    agent_ = neighbour.GetComponent<engine::NavMeshAgent>();
    if (agent_)
        SetSpeed(agent_->speed());
    if (auto* sensor = neighbour.GetComponent<New_Logic::Entity::AI::AISensor>()) {
        sightDistance_ = sensor->Distance();
        sightAngle_ = sensor->Angle();
    }
}

void AgentForecast::Update(float time) {
    TimeWalk(time);
    poses_.clear();
    if (!active())
        return;
    const Pose now = Now();
    Vector3 at = now.at;
    Vector3 forward = now.forward;
    // He walks his agent's path at its speed and stands where it ends.
    std::vector<Vector3> corners =
        agent_ && agent_->hasPath() ? agent_->path().corners() : std::vector<Vector3>{};
    size_t next = 0;
    // The small slack keeps the last sample when the summed steps drift just past the horizon.
    for (float t = 0.0f; t <= kHorizon + 1e-3f; t += kStep) {
        poses_.push_back({t, at, forward});
        float step = speed_ * kStep;
        while (step > 0.0f && next < corners.size()) {
            const Vector3 d = Flat(corners[next] - at);
            // One step may pass several corners: with 0.6 m to walk and a corner 0.2 m off, he
            // moves there and spends the other 0.4 m on the next leg. A corner at his feet is used
            // up here too, so no zero vector is normalized below.
            if (d.magnitude() <= step) {
                at = Vector3(corners[next].x, at.y, corners[next].z);
                step -= d.magnitude();
                ++next;
                continue;
            }
            forward = TurnToward(forward, d.normalized(), kStep);
            at = at + d.normalized() * step;
            step = 0.0f;
        }
    }
}

bool AgentForecast::Sees(const Pose& pose, const Vector3& p) const {
    const Vector3 d = Flat(p - pose.at);
    const float distance = d.magnitude();
    if (distance < settings_.keepAway)
        return true;
    if (distance > sightDistance_ + settings_.eyeMargin)
        return false;
    const float cosine = Vector3::Dot(d / std::max(distance, 1e-4f), pose.forward);
    const float half = (sightAngle_ + kConeMargin) * engine::Mathf::Deg2Rad;
    // Cosine rises again past pi, so without the cap a very wide cone would narrow. A half-angle
    // of 45 degrees becomes 60 with the margin, and cosines above 0.5 pass.
    if (cosine < std::cos(std::min(half, 3.1f)))
        return false;
    // Walls block his sensor: along the floor, they stop a slide from him to the player.
    const engine::NavMeshData* mesh = routes_.mesh();
    if (!routes_.hasMesh())
        return true;
    const engine::NavMeshLocation from = mesh->Locate(pose.at);
    // Where he stands off the mesh no slide can be tried, so he is taken to see.
    if (!from.valid())
        return true;
    const engine::NavMeshLocation reached = mesh->MoveAlongSurface(from, p);
    return PlanarDistance(reached.position, p) < 0.6f;
}

}  // namespace bot
