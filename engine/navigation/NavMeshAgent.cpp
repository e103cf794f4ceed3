/*
 * Carries an object's pose between its transform and the steering that walks it over the mesh. A
 * tick first takes in moves made by other code, then copies the tunable fields into the steering,
 * steps it and writes the result back. Both sides share the last written position: a transform
 * that differs from it was moved from outside, and the steering follows it.
 */
#include "engine/navigation/NavMeshAgent.h"

#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavigationSystem.h"

namespace engine {

HS_DEFINE(NavMeshAgent, "NavMeshAgent") {
    c.Field("speed", &NavMeshAgent::speed_)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed_)
        .Field("acceleration", &NavMeshAgent::acceleration_)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance_);
}

namespace {
NavigationSystem& System() {
    return Runtime::Current().GetOrAdd<NavigationSystem>();
}
}  // namespace

void NavMeshAgent::Sync() {
    const Vector3 at = transform()->position();
    // Someone else moved the object (or the agent is new): stand where it was put.
    if (!hasWritten_ || at != written_) {
        if (steering_.mesh() == nullptr)
            steering_.SetMesh(System().MeshAt(at));
        steering_.Follow(at);
        steering_.SetRotation(transform()->rotation());
        // Makes the next Tick write the whole pose, even if the steering has not moved.
        hasWritten_ = false;
    }
    // A mesh may turn up after the agent was placed, so the lookup is repeated until one is found.
    if (steering_.mesh() == nullptr) {
        if (const NavMeshData* mesh = System().MeshAt(at))
            steering_.SetMesh(mesh);
    }
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    Sync();
    return steering_.SetDestination(target);
}

bool NavMeshAgent::Warp(const Vector3& position) {
    if (steering_.mesh() == nullptr)
        steering_.SetMesh(System().MeshAt(position));
    if (!steering_.Warp(position))
        return false;
    transform()->SetPosition(steering_.position());
    // Recorded as the agent's own move, or the next Sync would take the jump for an outside one.
    written_ = steering_.position();
    hasWritten_ = true;
    return true;
}

void NavMeshAgent::PutOnMesh(const NavMeshData* mesh) {
    steering_.SetMesh(mesh);
}

void NavMeshAgent::Tick(float deltaTime) {
    Sync();
    steering_.settings.speed = speed_;
    steering_.settings.angularSpeed = angularSpeed_;
    steering_.settings.acceleration = acceleration_;
    steering_.settings.stoppingDistance = stoppingDistance_;
    steering_.Step(deltaTime);
    if (!steering_.isOnNavMesh())
        return;
    Transform* t = transform();
    if (!hasWritten_ || steering_.position() != written_) {
        t->SetPositionAndRotation(steering_.position(), steering_.rotation());
    } else if (!(t->rotation() == steering_.rotation())) {
        t->SetRotation(steering_.rotation());
    }
    written_ = steering_.position();
    hasWritten_ = true;
}

void NavMeshAgent::OnEnable() {
    // Makes the next Sync read the transform afresh, wherever the object went while disabled.
    hasWritten_ = false;
    System().AddAgent(this);
}

void NavMeshAgent::OnDisable() {
    if (Runtime::exists())
        Runtime::Current().GetOrAdd<NavigationSystem>().RemoveAgent(this);
}

}  // namespace engine
