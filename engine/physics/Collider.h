#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsId.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/PhysicsShape.h"

namespace engine {

class Behaviour;
class PhysicsSystem;
class PhysicsWorld;
class Rigidbody;
namespace detail {
struct PhysicsSpace;
class ContactDelivery;
}  // namespace detail

/// Base of every collider. A collider takes part in physics while it is enabled on an active
/// object; it moves with the nearest Rigidbody on its object or above it (one compound body per
/// Rigidbody), or stays static. Its object's layer decides what it meets. A trigger reports
/// overlaps instead of blocking; the flag can be switched at any time.
class Collider : public Component {
    HS_OBJECT(Collider, Component)

    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    /// A change ends the current contacts of the collider; they start again as the other kind.
    void SetTrigger(bool isTrigger);
    /// How the collider grips and bounces; applies to contacts made from the next step on.
    const PhysicsMaterial& material() const { return material_; }
    void SetMaterial(const PhysicsMaterial& material);
    /// The rigid body the collider moves with; null when static (or not in the world).
    Rigidbody* attachedRigidbody() const;
    /// World bounds as (min, max), where the object is now; both its position when the
    /// collider is not in the world.
    void GetBounds(Vector3& min, Vector3& max);

    /// Handle in its world; none while not taking part.
    ColliderId physicsId() const { return id_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTransformParentChanged() override;

    /// The collider's geometry in its object's local space (shape colliders).
    virtual PhysicsShape BuildShape() const = 0;
    /// Adds the collider to `world`, attached to `body` (none: static), and returns its handle.
    virtual ColliderId CreateIn(PhysicsWorld& world, BodyId body);
    /// Tells the world where the object is now.
    virtual void PushPose(PhysicsWorld& world);
    /// Called before every step: picks up geometry that changed outside the collider.
    virtual void CheckGeometry() {}
    /// Subclasses call this when a setter changed the geometry.
    void ShapeChanged();
    PhysicsWorld* world() const;
    /// The collider behind a handle of this collider's world (null when gone).
    Collider* ColliderOf(ColliderId id) const;
    /// Records the transform as pushed, after the collider moved it itself.
    void MarkPoseSynced();
    /// Transform version last pushed.
    uint64_t poseVersion() const { return version_; }

    bool isTrigger_ = false;
    PhysicsMaterial material_;

private:
    friend class PhysicsSystem;
    friend class detail::ContactDelivery;

    using ListenerList = std::vector<Ref<Behaviour>>;

    /// Behaviours on its object or its body's object (those that get its contact callbacks)
    /// may exist; looked at once a delivery round.
    bool MayHaveListeners(uint64_t round);
    /// Those behaviours in component order, own object first; kept until either object's
    /// component list changes. Callers hold the list while its behaviours run.
    const std::shared_ptr<const ListenerList>& Listeners();

    detail::PhysicsSpace* space_ = nullptr;
    ColliderId id_;
    Rigidbody* body_ = nullptr;
    uint64_t version_ = 0;
    int layer_ = 0;
    int slot_ = -1;
    // Signature of the component lists the listener flag was computed from.
    size_t ownCount_ = 0;
    uint64_t ownLast_ = 0;
    const void* listenedBody_ = nullptr;
    size_t bodyCount_ = 0;
    uint64_t bodyLast_ = 0;
    std::shared_ptr<const ListenerList> listenerList_;
    bool listeners_ = true;
    /// What the world was last told about tracking its contacts.
    bool reports_ = true;
    /// Delivery round the flag was last checked in: once a round is enough.
    uint64_t listenersRound_ = 0;
};

}  // namespace engine
