#pragma once

#include "engine/core/Behaviour.h"
#include "engine/navigation/NavMeshSteering.h"

namespace engine {

/// Walks its object over the navigation mesh to a destination: plans the path, accelerates to
/// `speed`, brakes to halt at the stopping distance, turns at `angularSpeed` and keeps to the
/// ground. Moved once a frame; code that moves the object itself puts the agent there.
class NavMeshAgent : public Behaviour {
    HS_OBJECT(NavMeshAgent, Behaviour)

    /// Plans a path to `target` (the nearest mesh point when it is off the mesh); false when
    /// no path could be made. Works while stopped; the agent walks once released.
    bool SetDestination(const Vector3& target);
    Vector3 destination() const { return steering_.destination(); }
    /// A stopped agent stands still (velocity zero) and keeps its path.
    bool isStopped() const { return steering_.isStopped(); }
    void SetStopped(bool stopped) { steering_.SetStopped(stopped); }
    bool hasPath() const { return steering_.hasPath(); }
    NavMeshPathStatus pathStatus() const { return steering_.pathStatus(); }
    /// Metres left along the path; 0 without one.
    float remainingDistance() const { return steering_.remainingDistance(); }
    const NavMeshPath& path() const { return steering_.path(); }
    void ResetPath() { steering_.ResetPath(); }
    /// Jumps to the mesh point nearest `position`, dropping the path; false when off the mesh.
    bool Warp(const Vector3& position);
    bool isOnNavMesh() const { return steering_.isOnNavMesh(); }
    /// Metres per second moved in the last frame.
    Vector3 velocity() const { return steering_.velocity(); }

    /// Top speed in metres per second, >= 0.
    float speed() const { return speed_; }
    void SetSpeed(float v) { speed_ = Mathf::Max(v, 0.0f); }
    /// Turn rate in degrees per second, >= 0.
    float angularSpeed() const { return angularSpeed_; }
    void SetAngularSpeed(float v) { angularSpeed_ = Mathf::Max(v, 0.0f); }
    /// Speed change in metres per second squared, >= 0.
    float acceleration() const { return acceleration_; }
    void SetAcceleration(float v) { acceleration_ = Mathf::Max(v, 0.0f); }
    /// Halt this many metres before the end of the path, >= 0.
    float stoppingDistance() const { return stoppingDistance_; }
    void SetStoppingDistance(float v) { stoppingDistance_ = Mathf::Max(v, 0.0f); }

    void OnEnable() override;
    void OnDisable() override;

    // Driven by the NavigationSystem.
    void Tick(float deltaTime);
    void PutOnMesh(const NavMeshData* mesh);
    const NavMeshSteering& steering() const { return steering_; }

private:
    void Sync();

    float speed_ = 3.5f;
    float angularSpeed_ = 120.0f;
    float acceleration_ = 8.0f;
    float stoppingDistance_ = 0.0f;
    NavMeshSteering steering_;
    Vector3 written_;
    bool hasWritten_ = false;
};

}  // namespace engine
