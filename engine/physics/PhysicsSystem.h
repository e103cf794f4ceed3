#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/physics/PhysicsDebugLine.h"
#include "engine/physics/PhysicsSettings.h"

namespace engine {

class Collider;
class GameObject;
class PhysicsWorld;
class Rigidbody;
class Scene;
namespace detail {
struct PhysicsSpace;
}

/// The runtime's physics: one world per loaded scene (objects of different scenes never meet),
/// stepped at every fixed step after the behaviours' FixedUpdate. Before a step, moved
/// transforms are pushed into the worlds; after it, bodies write their poses back (parents
/// first) and contact callbacks run on the behaviours of the objects involved and of their
/// rigid bodies' objects, enabled or not, as long as those objects are active, in a stable
/// order. A pair that ends because a collider leaves (disabled, deactivated, destroyed) is
/// reported at once to the side that stays.
class PhysicsSystem : public Subsystem {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    /// The current runtime's physics, made on first use.
    static PhysicsSystem& Get();

    const PhysicsSettings& settings() const { return settings_; }
    /// Applies to every world at once.
    void SetSettings(const PhysicsSettings& settings);

    /// Worlds in query order, the active scene's first; valid until the next call.
    const std::vector<detail::PhysicsSpace*>& QuerySpaces();

    /// Pushes every moved transform into the worlds (done before each step and, once per
    /// frame and step, before queries).
    void SyncTransforms();
    /// SyncTransforms unless it already ran in this frame's current phase.
    void SyncIfStale();
    /// Wall-clock seconds SyncIfStale spent pushing transforms outside the step, for queries
    /// made before it: work the step would do otherwise. Benchmarks count it as physics time.
    double syncSecondsOutsideStep() const { return syncSecondsOutsideStep_; }
    /// Outlines of every collider of every world, world space.
    void CollectDebugLines(std::vector<PhysicsDebugLine>& out);

    void FixedStep(float dt) override;
    void OnSceneUnloading(Scene& scene) override;

    // ---- used by the physics components ----
    void Join(Collider& collider);
    void Leave(Collider& collider);
    void Join(Rigidbody& body);
    void Leave(Rigidbody& body);
    /// Re-resolves which body the collider moves with (after re-parenting).
    void Reattach(Collider& collider);

private:
    template <class T>
    static void RemoveSlot(std::vector<T*>& list, T& item);
    detail::PhysicsSpace& SpaceFor(const GameObject& object);
    Rigidbody* FindBody(const Collider& collider, const detail::PhysicsSpace& space,
                        const Rigidbody* leaving) const;
    void Attach(Collider& collider, Rigidbody* body);
    void SyncBody(Rigidbody& body);
    void SyncCollider(Collider& collider);
    void WriteBack(detail::PhysicsSpace& space);
    /// Pushes the pending MovePosition / MoveRotation of a body into its world.
    void ApplyMoves(Rigidbody& body);
    void DropSpace(detail::PhysicsSpace& space);

    PhysicsSettings settings_;
    std::vector<std::unique_ptr<detail::PhysicsSpace>> spaces_;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<detail::PhysicsSpace*> querySpaces_;
    int64_t syncedFrame_ = -1;
    double syncedFixedTime_ = -1;
    double syncSecondsOutsideStep_ = 0;
    bool stepping_ = false;
};

}  // namespace engine
