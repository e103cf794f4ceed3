#pragma once
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/PhysicsContactEvent.h"

namespace engine {
class Behaviour;
class Collider;
}  // namespace engine

namespace engine::detail {

struct PhysicsSpace;

/// Calls the contact callbacks of behaviours for a world's events: on the objects of both
/// colliders and on the objects of their rigid bodies, side a before side b, events in order.
/// Callbacks may deactivate or destroy anything; what is gone by its turn is skipped.
class ContactDelivery {
public:
    /// Events of a step (with their points).
    static void Deliver(PhysicsSpace& space, const std::vector<PhysicsContactEvent>& events,
                        const std::vector<PhysicsContact>& points);
    /// Exits of pairs that ended because one of their colliders left the world; only the side
    /// that stays hears them.
    static void DeliverEnded(PhysicsSpace& space, const std::vector<PhysicsContactEvent>& ended);
    /// The behaviours that hear the contacts of `self`, held while their callbacks run.
    static std::shared_ptr<const std::vector<Ref<Behaviour>>> ListenersOf(Collider& self);

private:
    static void DeliverOne(PhysicsSpace& space, const PhysicsContactEvent& e,
                           const PhysicsContact* points, bool ended);
};

}  // namespace engine::detail
