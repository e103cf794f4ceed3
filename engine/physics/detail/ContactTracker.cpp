/*
 * Merges this step's sorted touches with the sorted pairs kept from the last step in a single
 * pass, so a pair is classed as begun, continued or ended without any lookup table. Update leaves
 * the new pair set in pairs_ for the next call. RemoveCollider takes pairs out between updates and
 * either hands their exits to the caller or parks them in pendingExits_, which Update empties
 * first.
 */
#include "engine/physics/detail/ContactTracker.h"

#include <algorithm>

namespace engine::detail {
namespace {

using Kind = PhysicsContactEvent::Kind;

// Unpacks both handles from the key: 0x0000000300000007 gives a = 3 and b = 7. An ended pair has
// no touch, so the contact fields keep their defaults.
PhysicsContactEvent Exit(uint64_t key, bool trigger) {
    PhysicsContactEvent e;
    e.kind = trigger ? Kind::TriggerExit : Kind::CollisionExit;
    e.a = static_cast<PhysicsId>(key >> 32);
    e.b = static_cast<PhysicsId>(key & 0xffffffffu);
    return e;
}

}  // namespace

void ContactTracker::Update(const std::vector<Touch>& touches,
                            std::vector<PhysicsContactEvent>& events) {
    events.clear();
    events.insert(events.end(), pendingExits_.begin(), pendingExits_.end());
    pendingExits_.clear();

    next_.clear();
    next_.reserve(touches.size());
    size_t old = 0;
    for (size_t t = 0; t < touches.size();) {
        const uint64_t key = touches[t].key();
        size_t last = t;
        while (last < touches.size() && touches[last].key() == key)
            ++last;
        auto touching = [&](bool trigger) {
            for (size_t i = t; i < last; ++i)
                if (touches[i].trigger == trigger)
                    return true;
            return false;
        };
        // Pairs that ended sort before this one; a pair of the same colliders that changed
        // kind ends before the new kind begins.
        for (; old < pairs_.size() && pairs_[old].key < key; ++old)
            events.push_back(Exit(pairs_[old].key, pairs_[old].trigger));
        // Indexed by the trigger flag, which tracks solid and trigger pairs of the same colliders
        // apart. A pair that turns from solid to trigger gets CollisionExit here and TriggerEnter
        // below.
        bool was[2] = {false, false};
        for (size_t o = old; o < pairs_.size() && pairs_[o].key == key; ++o) {
            was[pairs_[o].trigger] = true;
            if (!touching(pairs_[o].trigger))
                events.push_back(Exit(key, pairs_[o].trigger));
        }
        while (old < pairs_.size() && pairs_[old].key == key)
            ++old;
        for (; t < last; ++t) {
            const Touch& touch = touches[t];
            const bool continued = was[touch.trigger];
            PhysicsContactEvent e;
            if (touch.trigger)
                e.kind = continued ? Kind::TriggerStay : Kind::TriggerEnter;
            else
                e.kind = continued ? Kind::CollisionStay : Kind::CollisionEnter;
            e.a = touch.a;
            e.b = touch.b;
            e.firstContact = touch.firstContact;
            e.contactCount = touch.contactCount;
            e.relativeVelocity = touch.relativeVelocity;
            events.push_back(e);
            next_.push_back({key, touch.trigger});
        }
    }
    for (; old < pairs_.size(); ++old)
        events.push_back(Exit(pairs_[old].key, pairs_[old].trigger));
    // next_ was filled in touch order, so it is already sorted as the next merge needs; swapping
    // also keeps both buffers' capacity.
    pairs_.swap(next_);
}

// The pairs are forgotten at once, so a collider that touches again in the next Update gets an
// enter, not a stay.
void ContactTracker::RemoveCollider(PhysicsId collider, std::vector<PhysicsContactEvent>* out) {
    auto gone = [collider](const Pair& p) {
        return static_cast<PhysicsId>(p.key >> 32) == collider ||
               static_cast<PhysicsId>(p.key & 0xffffffffu) == collider;
    };
    std::vector<PhysicsContactEvent>& exits = out != nullptr ? *out : pendingExits_;
    for (const Pair& p : pairs_)
        if (gone(p))
            exits.push_back(Exit(p.key, p.trigger));
    pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(), gone), pairs_.end());
}

}  // namespace engine::detail
