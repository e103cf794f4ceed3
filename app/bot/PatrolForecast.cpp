/*
 * Foresees the neighbour by playing his patrol forward. The constructor reads waypoints, stops,
 * speed and sight once. Each Update first brings the tracked waypoint and stop into line with
 * where he really is, then refines his measured pace, and last steps a copy of that state through
 * the horizon; the order matters because the last step starts from what the first two leave
 * behind.
 */
#include "app/bot/PatrolForecast.h"

#include <algorithm>
#include <cmath>

#include "app/bot/Planar.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/neighbour/EnemyEye.h"
#include "game/neighbour/EnemyMover.h"
#include "game/neighbour/EnemyMoverLogic.h"

using engine::Vector3;

namespace bot {

PatrolForecast::PatrolForecast(Quillfence::Enemies::EnemyMoverLogic& logic)
    : NeighbourForecast(logic.transform()) {
    engine::Transform* self = logic.transform();
    body_ = logic.GetComponent<engine::Rigidbody>();
    path_ = logic.path();
    stops_.assign(logic.indexesOfStops().begin(), logic.indexesOfStops().end());
    stopTime_ = logic.timeOfStop();
    reachWaypoint_ = logic.minDistance();
    if (auto* mover = logic.GetComponent<EnemyMover>())
        SetSpeed(mover->speed());

    // The eye's volumes in his own frame; a volume of another shape counts as its bounds.
    auto* eye = logic.GetComponentInChildren<Quillfence::Enemies::EnemyEye>(true);
    // Without an eye the sight stays empty, and Sees then goes by the keep-away distance alone.
    if (eye == nullptr)
        return;
    std::vector<SightBox> boxes;
    for (engine::Collider* c : eye->GetComponents<engine::Collider>()) {
        if (!c->isTrigger())
            continue;
        const engine::Transform* t = c->transform();
        const Vector3 scale = t->lossyScale();
        SightBox box;
        if (auto* b = dynamic_cast<engine::BoxCollider*>(c)) {
            box.centre = self->InverseTransformPoint(t->TransformPoint(b->center()));
            // Half the scaled size: 2 m at scale 1.5 gives 1.5. Height is left at zero because
            // Sees compares only x and z.
            box.half = {std::abs(b->size().x * scale.x) * 0.5f, 0.0f,
                        std::abs(b->size().z * scale.z) * 0.5f};
        } else if (auto* sphere = dynamic_cast<engine::SphereCollider*>(c)) {
            // The largest axis scale sets the radius, and the sphere is kept as the square around
            // it.
            const float r = sphere->radius() *
                            std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
            box.centre = self->InverseTransformPoint(t->TransformPoint(sphere->center()));
            box.half = {r, 0.0f, r};
        } else {
            // Another shape: a square as wide as its object's scale.
            const float r = std::max(std::abs(scale.x), std::abs(scale.z)) * 0.5f;
            box.centre = self->InverseTransformPoint(t->position());
            box.half = {r, 0.0f, r};
        }
        boxes.push_back(box);
    }
    SetSight(std::move(boxes));
}

void PatrolForecast::Update(float time) {
    TrackPatrol(time);
    TimeWalk(time);
    Foresee(time);
}

bool PatrolForecast::IsStop(int index) const {
    return std::find(stops_.begin(), stops_.end(), index) != stops_.end();
}

void PatrolForecast::TrackPatrol(float time) {
    if (!active() || path_.empty())
        return;
    const int n = static_cast<int>(path_.size());
    pathIndex_ = std::clamp(pathIndex_, 0, n - 1);
    const Vector3 at = neighbour_->position();
    if (stopUntil_ >= 0.0f) {
        // The index stays put during a stop; once it ends he sets out for waypoint 0, whichever
        // one he stopped at.
        if (time >= stopUntil_) {
            stopUntil_ = -1.0f;
            pathIndex_ = 0;
        }
        return;
    }
    const engine::Transform* target = path_[pathIndex_].get();
    // Foresee uses the same 5 cm of slack, so both agree on when a waypoint is reached: with a
    // reach of 0.5 m, from 0.55 m.
    if (target != nullptr && PlanarDistance(at, target->position()) <= reachWaypoint_ + 0.05f) {
        if (IsStop(pathIndex_))
            stopUntil_ = time + stopTime_;
        else
            pathIndex_ = (pathIndex_ + 1) % n;
        return;
    }
    // Walking somewhere else than the tracked waypoint: take the one he is heading for.
    const Vector3 v = body_ ? Flat(body_->velocity()) : Vector3::zero;
    // Only a clear walk counts: above half his pace and more than 60 degrees (cosine 0.5) off the
    // way to the tracked waypoint.
    if (target != nullptr && v.magnitude() > 0.5f * speed_ &&
        Vector3::Dot(v.normalized(), Flat(target->position() - at).normalized()) < 0.5f) {
        // Starting at 0.5 admits only waypoints within 60 degrees of his course; if none
        // qualifies, the index stays.
        float best = 0.5f;
        for (int i = 0; i < n; ++i) {
            const engine::Transform* w = path_[i].get();
            if (w == nullptr || PlanarDistance(at, w->position()) < 0.3f)
                continue;
            const float d = Vector3::Dot(v.normalized(), Flat(w->position() - at).normalized());
            if (d > best) {
                best = d;
                pathIndex_ = i;
            }
        }
    }
}

void PatrolForecast::Foresee(float time) {
    poses_.clear();
    if (!active())
        return;
    Pose now = Now();
    Vector3 at = now.at;
    Vector3 forward = now.forward;
    // Local copies: the steps below must not disturb the tracked patrol.
    int index = pathIndex_;
    float stopLeft = stopUntil_ >= 0.0f ? stopUntil_ - time : 0.0f;
    const int n = static_cast<int>(path_.size());
    // The small tolerance keeps the pose at 6 s despite rounding in the sum, which makes 31 poses
    // with the one at zero.
    for (float t = 0.0f; t <= kHorizon + 1e-3f; t += kStep) {
        poses_.push_back({t, at, forward});
        if (n == 0)
            continue;
        if (stopLeft > 0.0f) {
            // Stops end on whole steps: 0.5 s left runs 0.3, 0.1, -0.1, so he stands for three
            // steps before making for waypoint 0.
            stopLeft -= kStep;
            if (stopLeft <= 0.0f)
                index = 0;
            continue;
        }
        const engine::Transform* target = path_[index].get();
        if (target == nullptr)
            continue;
        const Vector3 d = Flat(target->position() - at);
        // Arriving uses up a step without moving, whether he stops here or turns to the next
        // waypoint.
        if (d.magnitude() <= reachWaypoint_ + 0.05f) {
            if (IsStop(index))
                stopLeft = stopTime_;
            else
                index = (index + 1) % n;
            continue;
        }
        const Vector3 heading = d.normalized();
        // Capped at the distance left so that a step cannot overshoot the waypoint. He moves
        // straight along the heading while his facing lags behind.
        at = at + heading * std::min(speed_ * kStep, d.magnitude());
        forward = TurnToward(forward, heading, kStep);
    }
}

}  // namespace bot
