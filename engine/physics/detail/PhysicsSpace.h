#pragma once
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsContactEvent.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
class Scene;
}

namespace engine::detail {

/// The physics of one loaded scene: its world and the collider behind each collider handle
/// (kept after a collider leaves, so that late exits still find it while it lives).
struct PhysicsSpace {
    const Scene* scene = nullptr;
    std::unique_ptr<PhysicsWorld> world;
    std::vector<Ref<Collider>> colliders;
    /// While a step's events are being delivered: the list and the event in delivery.
    const std::vector<PhysicsContactEvent>* delivering = nullptr;
    size_t deliveringIndex = 0;
    /// Counts the steps delivered (lets colliders check their listeners once a step).
    uint64_t deliveryRound = 0;

    Collider* ColliderOf(PhysicsId id) const {
        return id < colliders.size() ? colliders[id].get() : nullptr;
    }
};

}  // namespace engine::detail
