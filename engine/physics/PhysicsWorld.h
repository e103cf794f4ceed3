#pragma once
#include <memory>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/ControllerMoveResult.h"
#include "engine/physics/ControllerShape.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/PhysicsBodyDesc.h"
#include "engine/physics/PhysicsContactEvent.h"
#include "engine/physics/PhysicsDebugLine.h"
#include "engine/physics/PhysicsId.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/PhysicsQueryHit.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsShape.h"

namespace engine {

/// One simulated space on Bullet, addressed by handles: rigid bodies, colliders (static, or
/// attached to a body and moving with it), character controllers, contact tracking and queries.
/// Knows nothing of scene objects; the components translate. Poses given here are those of the
/// scene objects (a body's centre of mass is kept internally). Structural changes are batched
/// and applied before the next step or query. Deterministic: the same calls in the same order
/// give bit-identical results.
class PhysicsWorld {
public:
    explicit PhysicsWorld(const PhysicsSettings& settings = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    const PhysicsSettings& settings() const;
    /// New gravity, solver and sleep settings apply at once; a new layer matrix re-filters
    /// every pair from the next step on.
    void SetSettings(const PhysicsSettings& settings);

    // ---- bodies ----
    PhysicsId CreateBody(const PhysicsBodyDesc& desc, const Vector3& position,
                         const Quaternion& rotation, void* user = nullptr);
    /// Its colliders stay, as static colliders, until attached elsewhere or destroyed.
    void DestroyBody(PhysicsId body);
    void* bodyUser(PhysicsId body) const;

    void SetMass(PhysicsId body, float mass);
    void SetDrag(PhysicsId body, float drag, float angularDrag);
    void SetUseGravity(PhysicsId body, bool useGravity);
    /// Switching to kinematic stops the body; switching back lets it fall from rest.
    void SetKinematic(PhysicsId body, bool isKinematic);
    /// Also clears the velocity along the frozen axes.
    void SetConstraints(PhysicsId body, RigidbodyConstraints constraints);

    /// Pose of the body's scene object.
    Vector3 bodyPosition(PhysicsId body) const;
    Quaternion bodyRotation(PhysicsId body) const;
    Vector3 worldCenterOfMass(PhysicsId body) const;
    /// Teleports (no velocity is derived from the jump) and wakes the body.
    void SetBodyPose(PhysicsId body, const Vector3& position, const Quaternion& rotation);
    /// Reaches the pose during the next step: a kinematic body sweeps there with the matching
    /// velocity (and pushes what is in the way), a dynamic one is placed there.
    void MoveBody(PhysicsId body, const Vector3& position, const Quaternion& rotation);

    /// Velocity of the centre of mass, metres per second.
    Vector3 velocity(PhysicsId body) const;
    /// Ignored for kinematic bodies; frozen axes stay zero.
    void SetVelocity(PhysicsId body, const Vector3& velocity);
    /// Radians per second about each world axis.
    Vector3 angularVelocity(PhysicsId body) const;
    void SetAngularVelocity(PhysicsId body, const Vector3& radiansPerSecond);

    /// Ignored for kinematic bodies; wakes the body.
    void AddForce(PhysicsId body, const Vector3& force, ForceMode mode);
    void AddForceAtPosition(PhysicsId body, const Vector3& force, const Vector3& worldPoint,
                            ForceMode mode);
    /// A blast at `center`: bodies within `radius` of it (measured to the nearest point of their
    /// bounds; radius 0 reaches everywhere) are pushed away from it with `strength` falling off
    /// linearly to 0 at the radius, along the line from a point `upwardsModifier` below the
    /// centre to the body's centre of mass (so they are lifted), applied at that nearest point.
    void AddExplosionForce(PhysicsId body, float strength, const Vector3& center, float radius,
                           float upwardsModifier, ForceMode mode);

    bool IsSleeping(PhysicsId body) const;
    void Sleep(PhysicsId body);
    void WakeUp(PhysicsId body);

    /// Bodies that moved in the last step, in handle order.
    const std::vector<PhysicsId>& movedBodies() const;

    // ---- colliders ----
    /// A collider whose scene object has the given world pose and lossy scale; attached to
    /// `body` (0: static).
    PhysicsId CreateCollider(const PhysicsShape& shape, const Vector3& position,
                             const Quaternion& rotation, const Vector3& scale, int layer,
                             bool isTrigger, PhysicsId body);
    /// Ends its contacts: their exits go to `endedPairs` when given, else they lead the next
    /// step's events.
    void DestroyCollider(PhysicsId collider,
                         std::vector<PhysicsContactEvent>* endedPairs = nullptr);

    void SetColliderShape(PhysicsId collider, const PhysicsShape& shape);
    /// Pose of its scene object; a change of its place relative to its body moves it on the body.
    void SetColliderPose(PhysicsId collider, const Vector3& position, const Quaternion& rotation,
                         const Vector3& scale);
    void SetColliderLayer(PhysicsId collider, int layer);
    /// Values out of range are clamped (see PhysicsMaterial); contacts made from the next step
    /// on use it.
    void SetColliderMaterial(PhysicsId collider, const PhysicsMaterial& material);
    void SetColliderTrigger(PhysicsId collider, bool isTrigger);
    /// Whether the collider's contacts become events (true at creation). Pairs where neither
    /// side reports are not tracked: turning it on during a contact starts with an enter.
    void SetColliderReports(PhysicsId collider, bool reports);
    void AttachCollider(PhysicsId collider, PhysicsId body);
    /// World bounds of the collider as (min, max).
    void GetColliderBounds(PhysicsId collider, Vector3& min, Vector3& max);

    // ---- character controllers ----
    /// An upright capsule centred at `center` that moves only by MoveController and counts as a
    /// kinematic body for contacts. Its handle is a collider handle.
    PhysicsId CreateController(const ControllerShape& shape, const Vector3& center, int layer,
                               bool isTrigger);
    void SetControllerShape(PhysicsId controller, const ControllerShape& shape);
    const ControllerShape& controllerShape(PhysicsId controller) const;
    /// Teleports the capsule.
    void SetControllerCenter(PhysicsId controller, const Vector3& center);
    Vector3 controllerCenter(PhysicsId controller) const;
    /// Moves by `delta`, sliding along what it meets, climbing ledges up to the step offset and
    /// slopes up to the slope limit, never pushing anything. Solids of layers that collide with
    /// the controller's layer block it; triggers never do.
    ControllerMoveResult MoveController(PhysicsId controller, const Vector3& delta);

    // ---- simulation ----
    /// Advances by `dt` seconds (> 0) and refreshes the contact events.
    void Step(float dt);
    const std::vector<PhysicsContactEvent>& contactEvents() const;
    const std::vector<PhysicsContact>& contactPoints() const;

    // ---- queries (layer masks select the colliders' layers) ----
    /// Colliders overlapping the sphere, appended to `out` in handle order; returns how many.
    int OverlapSphere(const Vector3& center, float radius, uint32_t layerMask, bool hitTriggers,
                      std::vector<PhysicsId>& out);
    /// Nearest hit along the ray within maxDistance; colliders the ray starts inside are missed.
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                 uint32_t layerMask, bool hitTriggers, PhysicsQueryHit* hit);
    /// Nearest hit of a sphere swept along the direction within maxDistance.
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                    float maxDistance, uint32_t layerMask, bool hitTriggers, PhysicsQueryHit* hit);

    /// Outlines of every collider in world space (solid static grey, dynamic awake green,
    /// asleep blue, kinematic and controllers cyan, triggers yellow).
    void CollectDebugLines(std::vector<PhysicsDebugLine>& out);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
