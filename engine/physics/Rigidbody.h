#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/PhysicsId.h"
#include "engine/physics/RigidbodyConstraints.h"

namespace engine {

class Collider;
class PhysicsSystem;
class PhysicsWorld;
namespace detail {
struct PhysicsSpace;
}

/// Puts its object under physics: the colliders on it and on its children (down to the next
/// Rigidbody) form one body that gravity, forces and contacts move, and whose pose is written
/// back to the transform after each step. Kinematic bodies follow their transform (or
/// MovePosition) and push dynamic ones without being pushed. Velocities and forces only act
/// while the object is active.
class Rigidbody : public Component {
    HS_OBJECT(Rigidbody, Component)

    Rigidbody();
    ~Rigidbody() override;

    /// Kilograms (> 0).
    float mass() const { return mass_; }
    void SetMass(float mass);
    /// Linear damping per second (>= 0).
    float drag() const { return drag_; }
    void SetDrag(float drag);
    /// Angular damping per second (>= 0).
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float angularDrag);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity);
    bool isKinematic() const { return isKinematic_; }
    /// Becoming kinematic stops the body; becoming dynamic lets it fall from rest.
    void SetKinematic(bool isKinematic);
    RigidbodyConstraints constraints() const { return constraints_; }
    /// Frozen axes also lose their velocity.
    void SetConstraints(RigidbodyConstraints constraints);

    /// Metres per second.
    Vector3 velocity() const;
    /// Ignored while kinematic; frozen axes stay zero.
    void SetVelocity(const Vector3& velocity);
    /// Degrees per second about each world axis.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& degreesPerSecond);

    /// Pose of the body (that of its object).
    Vector3 position() const;
    Quaternion rotation() const;
    /// Teleports body and transform.
    void SetPosition(const Vector3& position);
    void SetRotation(const Quaternion& rotation);
    /// Reaches the position during the next step: kinematic bodies sweep there with the
    /// matching velocity, pushing what is in the way.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);
    Vector3 worldCenterOfMass() const;

    /// Ignored while kinematic or inactive; wakes the body.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& position,
                            ForceMode mode = ForceMode::Force);
    /// A blast of `explosionForce` at `explosionPosition`: reaches the body when its bounds come
    /// within `explosionRadius` (0: any distance), falls off linearly to nothing at the radius,
    /// pushes from a point `upwardsModifier` below the centre (so it lifts) and is applied at
    /// the nearest point of the body's bounds.
    void AddExplosionForce(float explosionForce, const Vector3& explosionPosition,
                           float explosionRadius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    /// Handle in its world; none while not taking part.
    BodyId physicsId() const { return id_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsSystem;
    PhysicsWorld* world() const;

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;

    detail::PhysicsSpace* space_ = nullptr;
    BodyId id_;
    uint64_t version_ = 0;
    int slot_ = -1;
    /// Moved by MovePosition / MoveRotation this step: its pose is written back.
    bool writeBack_ = false;
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    Vector3 movePosition_;
    Quaternion moveRotation_;
    /// Colliders on the same object and attached to it: their poses follow the body's writes.
    std::vector<Collider*> ownColliders_;
};

}  // namespace engine
