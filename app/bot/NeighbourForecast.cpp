/*
 * Judges points and timed walks against a list of future poses of the neighbour. The base leaves
 * that list empty; subclasses refill it in Update and supply his speed and sight boxes.
 * RouteIsSafe asks Exposed about points sampled along a walk, and Exposed tries Sees on the poses
 * near that moment. With no poses, nothing is exposed and a route counts as safe.
 */
#include "app/bot/NeighbourForecast.h"

#include <algorithm>
#include <cmath>

#include "app/bot/HidingPlaces.h"
#include "app/bot/Planar.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

using engine::Vector3;

namespace bot {

Vector3 TurnToward(const Vector3& from, const Vector3& to, float dt) {
    const float a = std::atan2(from.x, from.z);
    const float b = std::atan2(to.x, to.z);
    // Wrapping to half a turn either way picks the short side: from 170 to -170 degrees the raw
    // -340 becomes +20, and 0.2 s closes about 33 % of it.
    float delta = std::remainder(b - a, 6.2831853f);
    const float yaw = a + delta * (1.0f - std::exp(-2.0f * dt));
    return {std::sin(yaw), 0.0f, std::cos(yaw)};
}

NeighbourForecast::NeighbourForecast(engine::Transform* neighbour) : neighbour_(neighbour) {}

NeighbourForecast::~NeighbourForecast() = default;

void NeighbourForecast::Update(float) {
    poses_.clear();
}

bool NeighbourForecast::active() const {
    return neighbour_ && neighbour_->gameObject()->activeInHierarchy();
}

Vector3 NeighbourForecast::position() const {
    return neighbour_->position();
}

NeighbourForecast::Pose NeighbourForecast::Now() const {
    Vector3 forward = Flat(neighbour_->forward());
    // Looking straight up or down leaves no direction on the floor; Sees needs a unit vector, so
    // +z stands in.
    forward = forward.magnitude() > 1e-3f ? forward.normalized() : Vector3(0, 0, 1);
    return {0.0f, neighbour_->position(), forward};
}

void NeighbourForecast::SetSpeed(float speed) {
    speed_ = speed;
    settingsSpeed_ = speed;
}

void NeighbourForecast::SetSight(std::vector<SightBox> boxes) {
    sight_ = std::move(boxes);
    sightReach_ = 0.0f;
    for (const SightBox& box : sight_)
        sightReach_ = std::max(sightReach_, Flat(box.centre).magnitude() + box.half.magnitude());
}

bool NeighbourForecast::Sees(const Pose& pose, const Vector3& p) const {
    const Vector3 d = Flat(p - pose.at);
    if (d.magnitude() < settings_.keepAway)
        return true;
    if (d.magnitude() > sightReach_ + settings_.eyeMargin)
        return false;
    // Forward turned a quarter on the floor, (0,0,1) giving (1,0,0); x and z are then the point in
    // his frame at that pose.
    const Vector3 right(pose.forward.z, 0.0f, -pose.forward.x);
    const float x = Vector3::Dot(d, right);
    const float z = Vector3::Dot(d, pose.forward);
    for (const SightBox& box : sight_)
        if (std::abs(x - box.centre.x) <= box.half.x + settings_.eyeMargin &&
            std::abs(z - box.centre.z) <= box.half.z + settings_.eyeMargin)
            return true;
    return false;
}

bool NeighbourForecast::Exposed(const Vector3& p, float from, float to) const {
    // The slack on both sides lets even a single instant meet a pose, since poses stand 0.2 s
    // apart.
    for (const Pose& pose : poses_)
        if (pose.time >= from - 0.2f && pose.time <= to + 0.2f && Sees(pose, p))
            return true;
    return false;
}

bool NeighbourForecast::RouteIsSafe(const std::vector<Vector3>& route, float stay, float speed,
                                    const HidingPlaces& hiding) const {
    if (poses_.empty())
        return true;
    float travelled = 0.0f;
    for (size_t i = 1; i < route.size(); ++i) {
        const float leg = PlanarDistance(route[i - 1], route[i]);
        for (float s = 0.0f; s < leg; s += 0.5f) {
            const float t = (travelled + s) / speed;
            // Past the horizon there are no poses to test against, so the rest of the walk and the
            // stay pass.
            if (t > kHorizon)
                return true;
            const Vector3 at = Vector3::Lerp(route[i - 1], route[i], s / leg);
            if (!hiding.InZone(at) && Exposed(at, t - 0.3f, t + 0.5f))
                return false;
        }
        travelled += leg;
    }
    const float arrival = travelled / speed;
    return !Exposed(route.back(), arrival, arrival + stay);
}

void NeighbourForecast::TimeWalk(float time) {
    // Over a quarter second at least: frames and physics steps do not keep step, so single
    // frames would show him still on one and leaping on the next.
    constexpr float kWindow = 0.25f;
    // How long he must have been seen walking before the measure replaces his settings.
    constexpr float kTrustAfter = 1.0f;
    if (!active())
        return;
    const Vector3 at = neighbour_->position();
    // The first call, or a clock that ran back, only sets a new starting mark.
    if (timedSince_ < 0.0f || time < timedSince_) {
        timedFrom_ = at;
        timedSince_ = time;
        return;
    }
    const float elapsed = time - timedSince_;
    if (elapsed < kWindow)
        return;
    const float speed = PlanarDistance(at, timedFrom_) / elapsed;
    // Standing, or thrown farther than any walk (a push, a reload): neither times his walk.
    if (speed > 0.2f && speed < 2.0f * settingsSpeed_) {
        // The fastest window counts, as a turn or a halt inside one shortens the straight
        // distance: 0.5 m in 0.25 s is 2 m/s.
        walkedSpeed_ = std::max(walkedSpeed_, speed);
        timedWalking_ += elapsed;
        if (timedWalking_ >= kTrustAfter)
            speed_ = walkedSpeed_;
    }
    // The mark moves on after rejected windows too, so a leap spoils just one.
    timedFrom_ = at;
    timedSince_ = time;
}

}  // namespace bot
