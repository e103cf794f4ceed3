#pragma once
#include <cstdint>
#include <vector>

#include "engine/physics/PhysicsContactEvent.h"
#include "engine/physics/PhysicsId.h"

namespace engine::detail {

/// Turns the set of touching collider pairs of each step into enter / stay / exit events in a
/// stable order, and remembers pairs across steps.
class ContactTracker {
public:
    /// One touching pair found this step (a < b), with its points in the step's point list.
    struct Touch {
        ColliderId a;
        ColliderId b;
        bool trigger = false;
        uint32_t firstContact = 0;
        uint32_t contactCount = 0;
        Vector3 relativeVelocity;

        /// Creation order of the pair.
        uint64_t key() const { return Key(a, b); }
    };

    /// Compares `touches` (sorted by key, then trigger; one entry per pair and kind) with the
    /// last step's pairs and writes the events of this step.
    void Update(const std::vector<Touch>& touches, std::vector<PhysicsContactEvent>& events);
    /// Ends every pair of `collider`: their exits go to `out` when given, else they lead the
    /// next Update's events.
    void RemoveCollider(ColliderId collider, std::vector<PhysicsContactEvent>* out = nullptr);
    /// Pairs currently touching.
    size_t pairCount() const { return pairs_.size(); }

    /// Orders pairs as their colliders were made (generations are unique within a world).
    static uint64_t Key(ColliderId a, ColliderId b) {
        return (uint64_t(a.generation()) << 32) | b.generation();
    }

private:
    struct Pair {
        ColliderId a;
        ColliderId b;
        bool trigger;
        uint64_t key() const { return Key(a, b); }
    };
    std::vector<Pair> pairs_;  // sorted by (key, trigger)
    std::vector<Pair> next_;
    std::vector<PhysicsContactEvent> pendingExits_;
};

}  // namespace engine::detail
