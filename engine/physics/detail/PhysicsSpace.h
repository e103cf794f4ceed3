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
/// (kept after a collider leaves, so that late exits still find it while it lives, also once a
/// newer collider took its slot in the world).
struct PhysicsSpace {
    struct Entry {
        ColliderId id;
        Ref<Collider> collider;
    };

    const Scene* scene = nullptr;
    std::unique_ptr<PhysicsWorld> world;
    /// Index: the handle's generation, which counts the colliders the world made.
    std::vector<Entry> colliders;
    /// While a step's events are being delivered: the list and the event in delivery.
    const std::vector<PhysicsContactEvent>* delivering = nullptr;
    size_t deliveringIndex = 0;
    /// Counts the steps delivered (lets colliders check their listeners once a step).
    uint64_t deliveryRound = 0;

    Collider* ColliderOf(ColliderId id) const {
        if (id.generation() >= colliders.size() || colliders[id.generation()].id != id)
            return nullptr;
        return colliders[id.generation()].collider.get();
    }
    void Add(ColliderId id, Collider& collider) {
        if (colliders.size() <= id.generation())
            colliders.resize(id.generation() + 1);
        colliders[id.generation()] = {id, &collider};
    }
};

}  // namespace engine::detail
