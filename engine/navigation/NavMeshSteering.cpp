/*
 * Walks one agent along a straightened path. Plan fills path_ from the current location to
 * requested_, and Step turns speed into a distance budget, spends it on the corners from corner_
 * onwards and lets the mesh settle where the agent ends up. hasDestination_ records the wish and
 * outlives a failed plan or an arrival, so SetMesh and Follow can plan again; hasPath_ says
 * whether there is a path to walk now.
 */
#include "engine/navigation/NavMeshSteering.h"

#include <cmath>

namespace engine {

namespace {
// A corner closer than this counts as reached.
constexpr float kCornerReach = 1e-3f;
// Below this speed a braking agent is halted outright.
constexpr float kRestSpeed = 1e-3f;

Vector3 Planar(const Vector3& v) {
    return {v.x, 0.0f, v.z};
}
}  // namespace

NavMeshLocation NavMeshSteering::Relocate(const Vector3& point) const {
    return mesh_ != nullptr ? mesh_->Locate(point) : NavMeshLocation{point, 0};
}

void NavMeshSteering::SetMesh(const NavMeshData* mesh) {
    mesh_ = mesh;
    // A location belongs to the mesh it was looked up on, so only the position carries over. If
    // the new mesh has nothing there, the raw position is put back for Plan or Step to retry from.
    const Vector3 at = location_.position;
    location_ = Relocate(at);
    if (!location_.valid())
        location_.position = at;
    if (hasDestination_) {
        Plan();
    } else {
        path_.Clear();
        hasPath_ = false;
    }
}

bool NavMeshSteering::Plan() {
    path_.Clear();
    hasPath_ = false;
    corner_ = 0;
    if (mesh_ == nullptr)
        return false;
    if (!location_.valid())
        location_ = Relocate(location_.position);
    if (!location_.valid())
        return false;
    if (!mesh_->CalculatePath(location_.position, requested_, path_))
        return false;
    hasPath_ = true;
    // Corner 0 is the start itself, so walking aims at corner 1 unless the path has a single
    // corner.
    corner_ = path_.corners().size() > 1 ? 1 : 0;
    return true;
}

bool NavMeshSteering::SetDestination(const Vector3& target) {
    requested_ = target;
    hasDestination_ = true;
    return Plan();
}

void NavMeshSteering::ResetPath() {
    hasDestination_ = false;
    hasPath_ = false;
    path_.Clear();
    corner_ = 0;
}

bool NavMeshSteering::Warp(const Vector3& target) {
    const NavMeshLocation at = Relocate(target);
    if (!at.valid())
        return false;
    // Reached only after a successful lookup, so a miss leaves position, path and speed as they
    // were.
    location_ = at;
    ResetPath();
    speed_ = 0.0f;
    velocity_ = Vector3::zero;
    return true;
}

void NavMeshSteering::Follow(const Vector3& position) {
    const NavMeshLocation at = Relocate(position);
    location_ = at.valid() ? at : NavMeshLocation{position, 0};
    if (hasDestination_)
        Plan();
}

Vector3 NavMeshSteering::destination() const {
    return hasPath_ && !path_.corners().empty() ? path_.corners().back() : requested_;
}

float NavMeshSteering::remainingDistance() const {
    if (!hasPath_)
        return 0.0f;
    const auto& corners = path_.corners();
    if (corner_ >= corners.size())
        return 0.0f;
    // Straight to the corner being approached, then corner to corner: 2 m to it and further
    // segments of 3 m and 4 m give 9.
    float total = Vector3::Distance(location_.position, corners[corner_]);
    for (size_t i = corner_ + 1; i < corners.size(); ++i) {
        total += Vector3::Distance(corners[i - 1], corners[i]);
    }
    return total;
}

void NavMeshSteering::Step(float deltaTime) {
    velocity_ = Vector3::zero;
    if (deltaTime <= 0.0f || mesh_ == nullptr)
        return;
    if (!location_.valid()) {
        location_ = Relocate(location_.position);
        if (!location_.valid())
            return;
    }
    // Speed drops at once but path and corner stay, so clearing the flag resumes the walk from
    // standstill.
    if (stopped_) {
        speed_ = 0.0f;
        return;
    }
    const auto& corners = path_.corners();
    // Height is ignored, so a corner slightly above or below the agent still counts as reached.
    // The last corner is never skipped here, which leaves it to the arrival check at the end.
    while (hasPath_ && corner_ + 1 < corners.size() &&
           Planar(corners[corner_] - location_.position).magnitude() <= kCornerReach) {
        ++corner_;
    }
    const float remaining = remainingDistance();
    const float left = remaining - settings.stoppingDistance;
    // With an acceleration of 8, 1 m left allows sqrt(16) = 4 m/s, capped by the default speed to
    // 3.5, while 0.25 m left allows 2 m/s.
    float wanted = 0.0f;
    if (hasPath_ && left > 0.0f) {
        // Brake so that the halt falls on the stopping distance.
        wanted = Mathf::Min(settings.speed, std::sqrt(2.0f * settings.acceleration * left));
    }
    speed_ = Mathf::MoveTowards(speed_, wanted, settings.acceleration * deltaTime);
    if (speed_ < kRestSpeed && wanted == 0.0f)
        speed_ = 0.0f;
    if (!hasPath_ || speed_ <= 0.0f) {
        // An agent halted farther out by its stopping distance keeps its path.
        if (hasPath_ && remaining <= kCornerReach)
            hasPath_ = false;
        return;
    }

    // Walk the corners: the step may round several of them in one go, never past the stop.
    float budget = Mathf::Min(speed_ * deltaTime, Mathf::Max(left, 0.0f));
    const Vector3 before = location_.position;
    Vector3 target = before;
    Vector3 heading;
    // With a budget of 0.5 and the next corner 0.2 away, the target moves to that corner and the
    // other 0.3 is spent on the following segment.
    while (budget > 0.0f && corner_ < corners.size()) {
        const Vector3 toCorner = corners[corner_] - target;
        const float distance = toCorner.magnitude();
        if (distance > budget) {
            heading = toCorner;
            target += toCorner * (budget / distance);
            break;
        }
        // A zero-length piece must not wipe the direction found before it.
        if (distance > 0.0f)
            heading = toCorner;
        target = corners[corner_];
        budget -= distance;
        if (corner_ + 1 == corners.size())
            break;
        ++corner_;
    }
    const NavMeshLocation moved = mesh_->MoveAlongSurface(location_, target);
    if (moved.valid())
        location_ = moved;
    // Measured from the position the mesh returned, so it can be lower than speed_ when a wall
    // holds the agent back.
    velocity_ = (location_.position - before) / deltaTime;

    const Vector3 facing = Planar(heading);
    // A heading that is almost vertical gives no direction to face, so the rotation is kept.
    if (facing.sqrMagnitude() > 1e-8f) {
        rotation_ = Quaternion::RotateTowards(rotation_, Quaternion::LookRotation(facing),
                                              settings.angularSpeed * deltaTime);
    }
    if (corner_ + 1 == corners.size() &&
        Vector3::Distance(location_.position, corners[corner_]) <= kCornerReach) {
        hasPath_ = false;
        speed_ = 0.0f;
    }
}

}  // namespace engine
