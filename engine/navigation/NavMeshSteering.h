#pragma once

#include <cstddef>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavMeshPath.h"

namespace engine {

/// Motion limits of an agent walking a navigation mesh.
struct NavMeshSteeringSettings {
    /// Top speed in metres per second, >= 0.
    float speed = 3.5f;
    /// Turn rate in degrees per second, >= 0.
    float angularSpeed = 120.0f;
    /// Speed change in metres per second squared, >= 0 (0 never starts moving).
    float acceleration = 8.0f;
    /// The agent halts once the path's remaining length is at most this many metres, >= 0.
    float stoppingDistance = 0.0f;
};

/// The walking logic of one agent, free of scene objects: follows the straightened path on a
/// mesh, accelerates and brakes to stop at the stopping distance, slides along walls, keeps the
/// ground height and turns toward where it goes.
class NavMeshSteering {
public:
    NavMeshSteeringSettings settings;

    /// Puts the agent on `mesh` (null: no mesh). The position snaps to the new mesh and a
    /// destination in force is planned again, so re-baking during play keeps the agent walking.
    void SetMesh(const NavMeshData* mesh);
    const NavMeshData* mesh() const { return mesh_; }

    /// Plans a path to `target`; false when no path could be made (then there is no path).
    bool SetDestination(const Vector3& target);
    /// Drops the path; the agent brakes to a halt.
    void ResetPath();
    /// Jumps to the mesh point nearest `target`, dropping the path. False when it is off the mesh.
    bool Warp(const Vector3& target);
    /// Moves the agent to where its object was put by other code (snapped to the mesh).
    void Follow(const Vector3& position);

    /// Advances by `deltaTime` seconds.
    void Step(float deltaTime);

    void SetStopped(bool stopped) { stopped_ = stopped; }
    bool isStopped() const { return stopped_; }
    bool hasPath() const { return hasPath_; }
    NavMeshPathStatus pathStatus() const { return path_.status(); }
    const NavMeshPath& path() const { return path_; }
    /// The point the path ends at, or the requested destination when there is no path.
    Vector3 destination() const;
    /// Metres left along the path; 0 without one.
    float remainingDistance() const;
    /// Metres per second actually moved in the last step.
    const Vector3& velocity() const { return velocity_; }
    const Vector3& position() const { return location_.position; }
    const Quaternion& rotation() const { return rotation_; }
    void SetRotation(const Quaternion& rotation) { rotation_ = rotation; }
    bool isOnNavMesh() const { return mesh_ != nullptr && location_.valid(); }

private:
    bool Plan();
    NavMeshLocation Relocate(const Vector3& point) const;

    const NavMeshData* mesh_ = nullptr;
    NavMeshLocation location_;
    Vector3 requested_;
    bool hasDestination_ = false;
    NavMeshPath path_;
    size_t corner_ = 0;
    bool hasPath_ = false;
    bool stopped_ = false;
    float speed_ = 0.0f;
    Vector3 velocity_;
    Quaternion rotation_;
};

}  // namespace engine
