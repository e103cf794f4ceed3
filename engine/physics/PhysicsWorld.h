#pragma once
#include <memory>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/ControllerMoveResult.h"
#include "engine/physics/ControllerShape.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/PhysicsBodyDesc.h"
#include "engine/physics/PhysicsColliderDesc.h"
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
/// A call given a handle whose body, collider or controller is gone throws
/// std::invalid_argument, even when a newer one took its slot.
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
    BodyId CreateBody(const PhysicsBodyDesc& desc, const Vector3& position,
                      const Quaternion& rotation, void* user = nullptr);
    /// Its colliders stay, as static colliders, until attached elsewhere or destroyed.
    void DestroyBody(BodyId body);
    void* bodyUser(BodyId body) const;

    /// Kilograms (> 0; smaller values are raised to 1e-7).
    void SetMass(BodyId body, float mass);
    /// Linear and angular damping per second (>= 0; negative values count as 0), see
    /// PhysicsBodyDesc.
    void SetDrag(BodyId body, float drag, float angularDrag);
    void SetUseGravity(BodyId body, bool useGravity);
    /// Switching to kinematic stops the body; switching back lets it fall from rest.
    void SetKinematic(BodyId body, bool isKinematic);
    /// Also clears the velocity along the frozen axes.
    void SetConstraints(BodyId body, RigidbodyConstraints constraints);

    /// Pose of the body's scene object.
    Vector3 bodyPosition(BodyId body) const;
    Quaternion bodyRotation(BodyId body) const;
    Vector3 worldCenterOfMass(BodyId body) const;
    /// Teleports (no velocity is derived from the jump) and wakes the body.
    void SetBodyPose(BodyId body, const Vector3& position, const Quaternion& rotation);
    /// Reaches the pose during the next step: a kinematic body sweeps there with the matching
    /// velocity (and pushes what is in the way), a dynamic one is placed there.
    void MoveBody(BodyId body, const Vector3& position, const Quaternion& rotation);

    /// Velocity of the centre of mass, metres per second.
    Vector3 velocity(BodyId body) const;
    /// Ignored for kinematic bodies; frozen axes stay zero.
    void SetVelocity(BodyId body, const Vector3& velocity);
    /// Degrees per second about each world axis.
    Vector3 angularVelocity(BodyId body) const;
    /// Ignored for kinematic bodies; frozen axes stay zero.
    void SetAngularVelocity(BodyId body, const Vector3& degreesPerSecond);

    /// World vector read by `mode` (newtons, newton-seconds, metres per second or metres per
    /// second squared). Ignored for kinematic bodies; wakes the body.
    void AddForce(BodyId body, const Vector3& force, ForceMode mode);
    /// As AddForce, at a world point: off the centre of mass it also turns the body.
    void AddForceAtPosition(BodyId body, const Vector3& force, const Vector3& worldPoint,
                            ForceMode mode);
    /// A blast at `center`: bodies within `radius` of it (measured to the nearest point of their
    /// bounds; radius 0 reaches everywhere) are pushed away from it with `strength` falling off
    /// linearly to 0 at the radius, along the line from a point `upwardsModifier` below the
    /// centre to the body's centre of mass (so they are lifted), applied at that nearest point.
    void AddExplosionForce(BodyId body, float strength, const Vector3& center, float radius,
                           float upwardsModifier, ForceMode mode);

    bool IsSleeping(BodyId body) const;
    void Sleep(BodyId body);
    void WakeUp(BodyId body);

    /// Bodies that moved in the last step, in creation order.
    const std::vector<BodyId>& movedBodies() const;

    // ---- colliders ----
    /// A collider as described; attached to `desc.body` when given, else static.
    ColliderId CreateCollider(const PhysicsColliderDesc& desc);
    /// Ends its contacts: their exits go to `endedPairs` when given, else they lead the next
    /// step's events.
    void DestroyCollider(ColliderId collider,
                         std::vector<PhysicsContactEvent>* endedPairs = nullptr);

    void SetColliderShape(ColliderId collider, const PhysicsShape& shape);
    /// Pose of its scene object; a change of its place relative to its body moves it on the body.
    void SetColliderPose(ColliderId collider, const Vector3& position, const Quaternion& rotation,
                         const Vector3& scale);
    void SetColliderLayer(ColliderId collider, int layer);
    /// Values out of range are clamped (see PhysicsMaterial); contacts made from the next step
    /// on use it.
    void SetColliderMaterial(ColliderId collider, const PhysicsMaterial& material);
    void SetColliderTrigger(ColliderId collider, bool isTrigger);
    /// Whether the collider's contacts become events (true at creation). Pairs where neither
    /// side reports are not tracked: turning it on during a contact starts with an enter.
    void SetColliderReports(ColliderId collider, bool reports);
    /// Attaches it to `body`, or makes it static for none.
    void AttachCollider(ColliderId collider, BodyId body);
    /// World bounds of the collider as (min, max).
    void GetColliderBounds(ColliderId collider, Vector3& min, Vector3& max);

    // ---- character controllers ----
    /// An upright capsule centred at `center` that moves only by MoveController and counts as a
    /// kinematic body for contacts.
    ControllerId CreateController(const ControllerShape& shape, const Vector3& center, int layer,
                                  bool isTrigger);
    /// The collider it is for contacts, queries and the collider calls (destroying it ends
    /// the controller).
    ColliderId controllerCollider(ControllerId controller) const;
    void SetControllerShape(ControllerId controller, const ControllerShape& shape);
    const ControllerShape& controllerShape(ControllerId controller) const;
    /// Teleports the capsule.
    void SetControllerCenter(ControllerId controller, const Vector3& center);
    Vector3 controllerCenter(ControllerId controller) const;
    /// Moves by `delta`, sliding along what it meets, climbing ledges up to the step offset and
    /// slopes up to the slope limit, never pushing anything. Solids of layers that collide with
    /// the controller's layer block it; triggers never do.
    ControllerMoveResult MoveController(ControllerId controller, const Vector3& delta);

    // ---- simulation ----
    /// Advances by `dt` seconds (> 0) and refreshes the contact events.
    void Step(float dt);
    const std::vector<PhysicsContactEvent>& contactEvents() const;
    const std::vector<PhysicsContact>& contactPoints() const;

    // ---- queries (layer masks select the colliders' layers) ----
    /// Colliders overlapping the sphere, appended to `out` in creation order; returns how many.
    int OverlapSphere(const Vector3& center, float radius, uint32_t layerMask, bool hitTriggers,
                      std::vector<ColliderId>& out);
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
