/*
 * Merges two key-ordered lists, the pairs remembered from the last update and the touches of the
 * current step, into one event list. Exits queued by RemoveCollider come first, then the merge
 * writes exits, enters and stays in key order, and the new pairs replace the old ones for the next
 * call. The single forward pass relies on both lists being sorted by key.
 */
#include "engine/physics/detail/ContactTracker.h"

#include <algorithm>

namespace engine::detail {
namespace {

using Kind = PhysicsContactEvent::Kind;

template <class Pair>
PhysicsContactEvent Exit(const Pair& p) {
    PhysicsContactEvent e;
    e.kind = p.trigger ? Kind::TriggerExit : Kind::CollisionExit;
    e.a = p.a;
    e.b = p.b;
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
        for (; old < pairs_.size() && pairs_[old].key() < key; ++old)
            events.push_back(Exit(pairs_[old]));
        // Indexed by the trigger flag. If a pair was solid and now touches only as a trigger,
        // was[0] is set and touching(false) fails, so CollisionExit is pushed here; was[1] stays
        // false, so the loop below pushes TriggerEnter.
        bool was[2] = {false, false};
        for (size_t o = old; o < pairs_.size() && pairs_[o].key() == key; ++o) {
            was[pairs_[o].trigger] = true;
            if (!touching(pairs_[o].trigger))
                events.push_back(Exit(pairs_[o]));
        }
        while (old < pairs_.size() && pairs_[old].key() == key)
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
            // Touches arrive sorted, so appending keeps next_ in the order the next merge needs.
            next_.push_back({touch.a, touch.b, touch.trigger});
        }
    }
    for (; old < pairs_.size(); ++old)
        events.push_back(Exit(pairs_[old]));
    pairs_.swap(next_);
}

// Pairs are erased once their exits are written, so the next Update does not report those exits
// again. remove_if keeps the rest in order, which leaves pairs_ sorted.
void ContactTracker::RemoveCollider(ColliderId collider, std::vector<PhysicsContactEvent>* out) {
    auto gone = [collider](const Pair& p) { return p.a == collider || p.b == collider; };
    std::vector<PhysicsContactEvent>& exits = out != nullptr ? *out : pendingExits_;
    for (const Pair& p : pairs_)
        if (gone(p))
            exits.push_back(Exit(p));
    pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(), gone), pairs_.end());
}

}  // namespace engine::detail
